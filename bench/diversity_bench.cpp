// The bootstrap of the alpha diversity indices: "Boot, percentiles" with 9999
// replicates on all 50 plots of t(BCI), as tests/reference/bench_diversity.R
// draws the same replicates with rmultinom and computes the indices in R.

#include "diversity/diversity.h"
#include "numlib/random.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace alpha = diversity::alpha;

alpha::Input bciSamples()
{
    std::ifstream in(ORVO_TEST_DATA "/diversity/bci.csv");
    std::string line;
    std::getline(in, line);
    std::vector<TarrayE> cols;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string cell;
        std::getline(row, cell, ',');
        for (std::size_t c = 0; std::getline(row, cell, ','); ++c) {
            if (cols.size() <= c)
                cols.emplace_back(1, 0.0);
            cols[c].push_back(std::stod(cell));
        }
    }
    alpha::Input input;
    for (const auto& v : cols)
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
