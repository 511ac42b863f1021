#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the client need.
# Idempotent: packages already present are skipped, so a warm machine returns at once.
set -euo pipefail

packages=(
  # toolchain
  cmake ninja-build g++ ccache pkg-config
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # fuzzing (make fuzz): clang with libFuzzer
  clang libclang-rt-14-dev
  # physics, serialisation, compression, data formats
  libbox2d-dev libprotobuf-dev libprotoc-dev protobuf-compiler zlib1g-dev nlohmann-json3-dev libpugixml-dev
  # crypto, regex, networking, HTTP
  libssl-dev libre2-dev libasio-dev libcurl4-openssl-dev libcpp-httplib-dev
  # text formatting and tweening
  libfmt-dev libtweeny-dev
  # window, input, audio, text
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-wqy-microhei
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=()
if ((EUID != 0)); then
  if command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
  else
    echo "install-deps: missing packages and not root (no sudo): ${missing[*]}" >&2
    exit 1
  fi
fi

export DEBIAN_FRONTEND=noninteractive
# A fresh machine has empty package lists; refresh them once before installing.
if ! "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  "${sudo[@]}" apt-get update
  "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
