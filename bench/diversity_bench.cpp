// The bootstrap of the alpha diversity indices: "Boot, percentiles" with 9999
// replicates on all 50 plots of t(BCI), as tests/reference/bench_diversity.R
// draws the same replicates with rmultinom and computes the indices in R.

#include "bcidata.h"
#include "diversity/diversity.h"
#include "numlib/random.h"

#include <benchmark/benchmark.h>

namespace {

namespace alpha = diversity::alpha;

alpha::Input bciSamples()
{
    alpha::Input input;
    for (const auto& v : divtest::bciColumns())
        input.samples.push_back(alpha::columnsample(v, static_cast<std::int32_t>(v.size()) - 1));
    return input;
}

void BM_BootstrapPercentilesBci(benchmark::State& state)
{
    const alpha::Input input = bciSamples();
    alpha::Options options;
    options.ciType = alpha::CiType::BootPercentiles;
    options.bootN = static_cast<std::int32_t>(state.range(0));
    numlib::setrandomseed(-2);
    for (auto _ : state)
        benchmark::DoNotOptimize(alpha::compute(input, options));
}
BENCHMARK(BM_BootstrapPercentilesBci)->Arg(9999)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
