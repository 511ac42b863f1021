// Cost of the Fix64 operations, in ns per operation, against plain integer and double references.

#include "math/Fix64.h"
#include "math/Fix64Literal.h"

#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

constexpr std::size_t kBatch = 1024;

template <typename T>
struct Inputs {
    std::array<T, kBatch> a{};
    std::array<T, kBatch> b{};
};

// Values in [-range, range] with no zeros, so that divisions and roots stay on their main path.
Inputs<Fix64> MakeFix64(double range, bool positive = false) {
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> dist(positive ? 0.001 : -range, range);
    Inputs<Fix64> in;
    for (std::size_t i = 0; i < kBatch; ++i) {
        in.a[i] = Fix64::FromDouble(dist(rng));
        in.b[i] = Fix64::FromDouble(dist(rng));
        if (in.b[i] == Fix64::Zero) {
            in.b[i] = Fix64::One;
        }
    }
    return in;
}

Inputs<double> AsDoubles(const Inputs<Fix64>& in) {
    Inputs<double> out;
    for (std::size_t i = 0; i < kBatch; ++i) {
        out.a[i] = in.a[i].AsDouble();
        out.b[i] = in.b[i].AsDouble();
    }
    return out;
}

void PerOp(benchmark::State& state) {
    // Seconds per operation, printed with an SI prefix ("3.2n" is 3.2 ns).
    state.counters["per_op"] =
        benchmark::Counter(static_cast<double>(kBatch),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Results are folded into one word so that the loop measures the operation, not a store per result.
std::uint64_t Bits(Fix64 v) {
    return static_cast<std::uint64_t>(v.RawValue());
}
std::uint64_t Bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}
std::uint64_t Bits(std::int64_t v) {
    return static_cast<std::uint64_t>(v);
}

template <typename T, typename Op>
void RunBinary(benchmark::State& state, const Inputs<T>& in, Op op) {
    for (auto _ : state) {
        std::uint64_t fold = 0;
        for (std::size_t i = 0; i < kBatch; ++i) {
            fold ^= Bits(op(in.a[i], in.b[i]));
        }
        benchmark::DoNotOptimize(fold);
    }
    PerOp(state);
}

template <typename T, typename Op>
void RunUnary(benchmark::State& state, const Inputs<T>& in, Op op) {
    for (auto _ : state) {
        std::uint64_t fold = 0;
        for (std::size_t i = 0; i < kBatch; ++i) {
            fold ^= Bits(op(in.a[i]));
        }
        benchmark::DoNotOptimize(fold);
    }
    PerOp(state);
}

const Inputs<Fix64>& Wide() {
    static const Inputs<Fix64> in = MakeFix64(1000.0);
    return in;
}
const Inputs<Fix64>& Unit() {
    static const Inputs<Fix64> in = MakeFix64(1.0);
    return in;
}
const Inputs<Fix64>& Positive() {
    static const Inputs<Fix64> in = MakeFix64(1000.0, true);
    return in;
}
// Within a few thousand raw steps of One: the squared lengths of unit vectors and their roots.
const Inputs<Fix64>& NearOne() {
    static const Inputs<Fix64> in = [] {
        std::mt19937_64 rng(54321);
        std::uniform_int_distribution<std::int64_t> dist(-4000, 4000);
        Inputs<Fix64> made;
        for (std::size_t i = 0; i < kBatch; ++i) {
            made.a[i] = Fix64::FromRaw(Fix64::ONE + dist(rng));
            made.b[i] = Fix64::FromRaw(Fix64::ONE + dist(rng));
        }
        return made;
    }();
    return in;
}

// --- references ----------------------------------------------------------------------------------
void BM_Int64MulShift(benchmark::State& state) {
    Inputs<std::int64_t> in;
    for (std::size_t i = 0; i < kBatch; ++i) {
        in.a[i] = Wide().a[i].RawValue();
        in.b[i] = Wide().b[i].RawValue() >> 16;
    }
    RunBinary(state, in, [](std::int64_t a, std::int64_t b) { return (a * b) >> 16; });
}
void BM_DoubleAdd(benchmark::State& s) {
    RunBinary(s, AsDoubles(Wide()), [](double a, double b) { return a + b; });
}
void BM_DoubleMul(benchmark::State& s) {
    RunBinary(s, AsDoubles(Wide()), [](double a, double b) { return a * b; });
}
void BM_DoubleDiv(benchmark::State& s) {
    RunBinary(s, AsDoubles(Wide()), [](double a, double b) { return a / b; });
}
void BM_DoubleSqrt(benchmark::State& s) {
    RunUnary(s, AsDoubles(Positive()), [](double a) { return std::sqrt(a); });
}
void BM_DoubleSin(benchmark::State& s) {
    RunUnary(s, AsDoubles(Wide()), [](double a) { return std::sin(a); });
}
void BM_DoubleCos(benchmark::State& s) {
    RunUnary(s, AsDoubles(Wide()), [](double a) { return std::cos(a); });
}
void BM_DoubleTan(benchmark::State& s) {
    RunUnary(s, AsDoubles(Wide()), [](double a) { return std::tan(a); });
}
void BM_DoubleAcos(benchmark::State& s) {
    RunUnary(s, AsDoubles(Unit()), [](double a) { return std::acos(a); });
}
void BM_DoubleAtan2(benchmark::State& s) {
    RunBinary(s, AsDoubles(Wide()), [](double a, double b) { return std::atan2(a, b); });
}

// --- Fix64 ---------------------------------------------------------------------------------------
void BM_Fix64Add(benchmark::State& s) {
    RunBinary(s, Wide(), [](Fix64 a, Fix64 b) { return a + b; });
}
void BM_Fix64Mul(benchmark::State& s) {
    RunBinary(s, Wide(), [](Fix64 a, Fix64 b) { return a * b; });
}
void BM_Fix64Div(benchmark::State& s) {
    RunBinary(s, Wide(), [](Fix64 a, Fix64 b) { return a / b; });
}
void BM_Fix64DivStepByStep(benchmark::State& s) {
    RunBinary(s, Wide(), [](Fix64 a, Fix64 b) { return fix64_literal::Divide(a.RawValue(), b.RawValue()); });
}
void BM_Fix64Sqrt(benchmark::State& s) {
    RunUnary(s, Positive(), [](Fix64 a) { return Fix64::Sqrt(a); });
}
void BM_Fix64SqrtNearOne(benchmark::State& s) {
    RunUnary(s, NearOne(), [](Fix64 a) { return Fix64::Sqrt(a); });
}
void BM_Fix64OneOverNearOne(benchmark::State& s) {
    RunUnary(s, NearOne(), [](Fix64 a) { return Fix64::OneOver(a); });
}
// The same reciprocals through the division, for comparison.
void BM_Fix64DivideOneNearOne(benchmark::State& s) {
    RunUnary(s, NearOne(), [](Fix64 a) { return Fix64::One / a; });
}
void BM_Fix64SqrtStepByStep(benchmark::State& s) {
    RunUnary(s, Positive(), [](Fix64 a) { return fix64_literal::Sqrt(a.RawValue()); });
}
void BM_Fix64Sin(benchmark::State& s) {
    RunUnary(s, Wide(), [](Fix64 a) { return Fix64::Sin(a); });
}
void BM_Fix64Cos(benchmark::State& s) {
    RunUnary(s, Wide(), [](Fix64 a) { return Fix64::Cos(a); });
}
void BM_Fix64FastSin(benchmark::State& s) {
    RunUnary(s, Wide(), [](Fix64 a) { return Fix64::FastSin(a); });
}
void BM_Fix64Tan(benchmark::State& s) {
    RunUnary(s, Wide(), [](Fix64 a) { return Fix64::Tan(a); });
}
void BM_Fix64Acos(benchmark::State& s) {
    RunUnary(s, Unit(), [](Fix64 a) { return Fix64::Acos(a); });
}
void BM_Fix64Atan2(benchmark::State& s) {
    RunBinary(s, Wide(), [](Fix64 a, Fix64 b) { return Fix64::Atan2(a, b); });
}

} // namespace

BENCHMARK(BM_Int64MulShift);
BENCHMARK(BM_DoubleAdd);
BENCHMARK(BM_DoubleMul);
BENCHMARK(BM_DoubleDiv);
BENCHMARK(BM_DoubleSqrt);
BENCHMARK(BM_DoubleSin);
BENCHMARK(BM_DoubleCos);
BENCHMARK(BM_DoubleTan);
BENCHMARK(BM_DoubleAcos);
BENCHMARK(BM_DoubleAtan2);
BENCHMARK(BM_Fix64Add);
BENCHMARK(BM_Fix64Mul);
BENCHMARK(BM_Fix64Div);
BENCHMARK(BM_Fix64DivStepByStep);
BENCHMARK(BM_Fix64Sqrt);
BENCHMARK(BM_Fix64SqrtNearOne);
BENCHMARK(BM_Fix64OneOverNearOne);
BENCHMARK(BM_Fix64DivideOneNearOne);
BENCHMARK(BM_Fix64SqrtStepByStep);
BENCHMARK(BM_Fix64Sin);
BENCHMARK(BM_Fix64Cos);
BENCHMARK(BM_Fix64FastSin);
BENCHMARK(BM_Fix64Tan);
BENCHMARK(BM_Fix64Acos);
BENCHMARK(BM_Fix64Atan2);
