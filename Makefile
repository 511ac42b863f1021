# The two commands of the README: `make run` and `make test`. Both install what the build needs first.
JOBS    ?= $(shell nproc)
CMAKE   ?= cmake
GEN     := -G Ninja
COMMON  := -DCSCLIENT_WERROR=ON

.PHONY: all deps run test test-release test-sanitize bench fuzz format clean

all: test

deps:
	@scripts/install-deps.sh

# Optimised build and the whole suite, then the same under AddressSanitizer + UBSan.
test: deps
	@$(MAKE) --no-print-directory test-release
	@$(MAKE) --no-print-directory test-sanitize

test-release:
	$(CMAKE) -S . -B build/release $(GEN) $(COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	$(CMAKE) --build build/release -j $(JOBS)
	ctest --test-dir build/release --output-on-failure -j $(JOBS)

test-sanitize:
	$(CMAKE) -S . -B build/sanitize $(GEN) $(COMMON) -DCMAKE_BUILD_TYPE=Debug -DCSCLIENT_SANITIZE=ON
	$(CMAKE) --build build/sanitize -j $(JOBS)
	ctest --test-dir build/sanitize --output-on-failure -j $(JOBS)

bench: deps
	$(CMAKE) -S . -B build/bench $(GEN) $(COMMON) -DCMAKE_BUILD_TYPE=Release
	$(CMAKE) --build build/bench -j $(JOBS)
	@for b in build/bench/bench/*_bench; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

# libFuzzer targets (clang, AddressSanitizer + UBSan), each run for FUZZ_SECONDS. New inputs are kept in
# build/fuzz/corpus/<name>, crashing ones in build/fuzz/artifacts; the seeds stay in tests/fuzz/seeds.
# UBSan's function-type check is left out: with coverage instrumentation clang 14 cannot assemble
# coroutines under it ("Cannot represent a difference across sections").
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := csv xml frame msg pathmap tables templates httpheaders prefs localization matchframes \
                streamframing releasegzip relaylist json download
FUZZ_FLAGS   := -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function \
                -fno-sanitize-recover=all -fno-omit-frame-pointer

fuzz: deps
	$(CMAKE) -S . -B build/fuzz $(GEN) $(COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_COMPILER=clang++ -DCSCLIENT_FUZZ=ON "-DCMAKE_CXX_FLAGS=$(FUZZ_FLAGS)"
	$(CMAKE) --build build/fuzz -j $(JOBS) --target $(addsuffix _fuzz,$(FUZZ_TARGETS))
	@mkdir -p build/fuzz/artifacts
	@for t in $(FUZZ_TARGETS); do \
		mkdir -p build/fuzz/corpus/$$t; \
		echo "== $${t}_fuzz ($(FUZZ_SECONDS) s)"; \
		build/fuzz/tests/fuzz/$${t}_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
			-dict=tests/fuzz/$$t.dict -artifact_prefix=build/fuzz/artifacts/$$t- \
			build/fuzz/corpus/$$t tests/fuzz/seeds/$$t || exit 1; \
	done

# The client: with a display, an offline team match in a 1280x720 window, played with mouse and keyboard;
# without one (it says so), the robots' offline team match headless, with its result table. Options go
# in ARGS, e.g. make run ARGS="--seed 7 --robots 6" (the robots' match); make run ARGS=--help lists them.
ARGS ?=
run: deps
	@$(CMAKE) -S . -B build/release $(GEN) $(COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
	@$(CMAKE) --build build/release -j $(JOBS) --target csclient
	@build/release/app/csclient $(ARGS)

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
