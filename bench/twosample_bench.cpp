// Timings of the two-sample and paired tests' loops, each alone, at the sizes
// of tests/reference/bench_twosample.R (which times the same resampling in R):
// every count 9999 on two samples of 5000, Anderson-Darling's 999
// permutations on two samples of 1999, the paired report on 10,000 pairs
// (99,999 Monte Carlo replicates), and the exact enumerations at 13 + 13
// values and 22 pairs.

#include "base/platformrandom.h"
#include "numlib/random.h"
#include "univariate/twosample.h"
#include "univariate/twosamplepaired.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

namespace ts = univariate::twosample;
namespace tp = univariate::twosamplepaired;

// Every benchmark builds its samples once, outside the timed loop, and hands once a lambda that
// runs one test and formats its report, so the time covers the statistics and the text together.
// This count goes into the resampling options of the benchmarks on samples of 5000; the exact
// cases pass 0 instead, and adtest and the paired compute take no count from here.
constexpr int kCount = 9999;

// Positive values with ties (one decimal), shifted a little in the second sample.
ts::Twosample twosamples(int n)
{
    // The vectors are 1-based: slot 0 is a filler, so value i sits at index i and each vector
    // holds n + 1 elements.
    ts::Twosample s;
    s.vec1.assign(1, 0.0);
    s.vec2.assign(1, 0.0);
    for (int i = 1; i <= n; ++i) {
        // Rounding to whole tenths makes the ties: the sine term can take at most 61 values, from
        // -3.0 to 3.0. For i = 1, 30 sin(0.7) = 19.33 rounds to 19 and gives 11.9; the second
        // sample gets 30 cos(1.3) = 8.02, rounded to 8, and so 11.0.
        s.vec1.push_back(10.0 + std::round(10.0 * std::sin(i * 0.7) * 3.0) / 10.0);
        s.vec2.push_back(10.2 + std::round(10.0 * std::cos(i * 1.3) * 3.0) / 10.0);
    }
    s.N1 = s.N2 = n;
    s.valid1 = s.valid2 = n;
    s.name1 = "x";
    s.name2 = "y";
    return s;
}

// Puts both random sources back to a fixed state, along with the spare normal kept beside the
// first, so that a result doesn't depend on which benchmarks ran before.
void seed()
{
    numlib::setrandomseed(-2);
    numlib::resetnormalspare(0);
    base::platformRandom().setSeed(1u);
}

// One run holding both generators, as the window's task does.
template <typename Run>
void once(benchmark::State& state, Run run)
{
    for (auto _ : state) {
        // Seeding inside the loop makes every iteration replay the same draws; its small cost is
        // part of the measured time.
        seed();
        // The lease lives to the end of the loop body and so spans the whole of run().
        numlib::RandomLease lease;
        benchmark::DoNotOptimize(run());
    }
}

void BM_tBootstrap(benchmark::State& state)
{
    const ts::Twosample s = twosamples(5000);
    once(state, [&] { return ts::report(ts::ttests(s, {.bootN = kCount, .permN = 0})); });
}
void BM_tPermutation(benchmark::State& state)
{
    const ts::Twosample s = twosamples(5000);
    // A single bootstrap replicate keeps that part negligible beside the 9999 permutations.
    once(state, [&] { return ts::report(ts::ttests(s, {.bootN = 1, .permN = kCount})); });
}
void BM_FPermutation(benchmark::State& state)
{
    const ts::Twosample s = twosamples(5000);
    once(state, [&] { return ts::report(ts::Ftests(s, {.FpermN = kCount})); });
}
void BM_MannWhitney(benchmark::State& state)
{
    const ts::Twosample s = twosamples(5000);
    once(state, [&] { return ts::report(ts::manntests(s, {.mannpermN = kCount})); });
}
void BM_KolmogorovSmirnov(benchmark::State& state)
{
    const ts::Twosample s = twosamples(5000);
    once(state, [&] {
        // The test gets its own mutable copy, so s stays the same for every iteration; the copying
        // is timed too.
        ts::Twosample copy = s;
        return ts::report(ts::kstests(copy, {.kspermN = kCount}));
    });
}
void BM_CVBootstrap(benchmark::State& state)
{
    const ts::Twosample s = twosamples(5000);
    once(state, [&] { return ts::report(ts::cvartests(s, {.CVbootN = kCount})); });
}
void BM_AndersonDarling1999(benchmark::State& state)
{
    const ts::Twosample s = twosamples(1999);
    once(state, [&] { return ts::report(ts::adtest(s)); });
}
// The window's main task at every count 9999, the reports in its order.
void BM_MainTask(benchmark::State& state)
{
    const ts::Twosample s = twosamples(5000);
    once(state, [&] {
        // All seven reports share this one copy and one seeding, so their order matters: a change
        // that one test makes to w, or the draws it uses up, carries over to the next.
        ts::Twosample w = s;
        // The six counts are positional; while they are all equal their order is immaterial, but a
        // differing one must follow the member order of Options.
        const ts::Options o{kCount, kCount, kCount, kCount, kCount, kCount};
        std::string r = ts::report(ts::ttests(w, o));
        r += ts::report(ts::Ftests(w, o));
        r += ts::report(ts::manntests(w, o));
        r += ts::report(ts::kstests(w, o));
        r += ts::report(ts::adtest(w));
        r += ts::report(ts::eppstest(w));
        r += ts::report(ts::cvartests(w, o));
        return r;
    });
}
void BM_Paired10000(benchmark::State& state)
{
    const ts::Twosample s = twosamples(10000);
    once(state, [&] {
        tp::Paired p;
        p.vec1 = s.vec1;
        p.vec2 = s.vec2;
        // Must not exceed the size given to twosamples, since the loop below reads both vectors up
        // to index N.
        p.N = 10000;
        p.vec.assign(1, 0.0);
        p.vec0.assign(1, 0.0);
        for (int i = 1; i <= p.N; ++i) {
            p.vec.push_back(p.vec1[i] - p.vec2[i]);
            // vec keeps every difference, while vec0 keeps only the nonzero ones. The first pair,
            // 11.9 and 11.0, goes into both.
            if (p.vec.back() != 0.0)
                p.vec0.push_back(p.vec.back());
        }
        // The filler in slot 0 is not counted: 20 elements in vec0 would mean 19 nonzero
        // differences.
        p.N0 = static_cast<int>(p.vec0.size()) - 1;
        return tp::report(tp::compute(p));
    });
}
// The exact enumerations: C(26, 13) subsets, 2^22 sign patterns.
void BM_ExactT13(benchmark::State& state)
{
    const ts::Twosample s = twosamples(13);
    // With permN at 0 the 26 values are split in every possible way, 26! / (13! 13!) = 10,400,600
    // subsets, so raising the sample size by even a few values multiplies the run time.
    once(state, [&] { return ts::report(ts::ttests(s, {.bootN = 1, .permN = 0})); });
}
void BM_ExactF13(benchmark::State& state)
{
    const ts::Twosample s = twosamples(13);
    once(state, [&] { return ts::report(ts::Ftests(s, {.FpermN = 0})); });
}
void BM_ExactMannWhitney13(benchmark::State& state)
{
    const ts::Twosample s = twosamples(13);
    once(state, [&] { return ts::report(ts::manntests(s, {.mannpermN = 0})); });
}
void BM_ExactPaired22(benchmark::State& state)
{
    const ts::Twosample s = twosamples(22);
    once(state, [&] {
        tp::Paired p;
        p.vec1 = s.vec1;
        p.vec2 = s.vec2;
        // Each further pair doubles the sign patterns; 22 pairs already give 4,194,304.
        p.N = 22;
        p.vec.assign(1, 0.0);
        p.vec0.assign(1, 0.0);
        for (int i = 1; i <= p.N; ++i) {
            p.vec.push_back(p.vec1[i] - p.vec2[i]);
            if (p.vec.back() != 0.0)
                p.vec0.push_back(p.vec.back());
        }
        p.N0 = static_cast<int>(p.vec0.size()) - 1;
        return tp::report(tp::compute(p));
    });
}

BENCHMARK(BM_tBootstrap)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_tPermutation)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FPermutation)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MannWhitney)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_KolmogorovSmirnov)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CVBootstrap)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AndersonDarling1999)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MainTask)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Paired10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExactT13)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExactF13)->Unit(benchmark::kMillisecond)->Iterations(1);
// No fixed iteration count here, so the library repeats the run until its minimum time is reached;
// the reseeding in once keeps the repeats alike.
BENCHMARK(BM_ExactMannWhitney13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactPaired22)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
