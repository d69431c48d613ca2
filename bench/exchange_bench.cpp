// Timings of the exchange-format readers: a generated matrix of sequences
// read from FASTA and from an interleaved NEXUS file into a fresh sheet, at
// two sizes, so that the growth with the number of cells shows.

#include "shell/formats/matrixfiles.h"
#include "shell/formats/nexusfile.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Builds a repeatable pseudo-random DNA matrix, writes it out as FASTA or as interleaved NEXUS
// text, and times the reader that parses it. Both text builders call sequences, so at one size the
// two readers meet the same letters. The text is made before the timed loop and each pass reads it
// into a new draft, so the timing covers the draft and the parse but not the generation.
std::vector<std::string> sequences(int taxa, int sites)
{
    std::vector<std::string> out(static_cast<std::size_t>(taxa), std::string(static_cast<std::size_t>(sites), 'A'));
    unsigned x = 2026;
    for (auto& s : out)
        for (char& ch : s) {
            // Unsigned arithmetic wraps, which gives the modulus. The letter comes from bits 16
            // and 17 because the lowest two bits of such a generator repeat every four steps.
            x = x * 1103515245u + 12345u;
            ch = "ACGT"[(x >> 16) & 3];
        }
    return out;
}

std::string fastaText(int taxa, int sites)
{
    std::string out;
    int n = 0;
    for (const auto& s : sequences(taxa, sites)) {
        out += ">taxon" + std::to_string(++n) + "\n";
        // substr stops at the end of the string, so 10000 sites give 166 full lines and a last one
        // of 40.
        for (std::size_t i = 0; i < s.size(); i += 60)
            out += s.substr(i, 60) + "\n";
    }
    return out;
}

std::string nexusText(int taxa, int sites)
{
    const auto seqs = sequences(taxa, sites);
    std::string out = "#NEXUS\nBEGIN DATA;\n  DIMENSIONS NTAX=" + std::to_string(taxa) +
                      " NCHAR=" + std::to_string(sites) +
                      ";\n  FORMAT DATATYPE=DNA MISSING=? GAP=- INTERLEAVE=YES;\n  MATRIX\n";
    // 10000 sites give 125 blocks, each naming every taxon again.
    for (int i = 0; i < sites; i += 80) {
        for (int t = 0; t < taxa; ++t)
            out += "    taxon" + std::to_string(t + 1) + "   " +
                   seqs[static_cast<std::size_t>(t)].substr(static_cast<std::size_t>(i), 80) + "\n";
        out += "\n";
    }
    return out + ";\nEND;\n";
}

void BM_ReadFasta(benchmark::State& state)
{
    const std::string text = fastaText(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        shell::DocumentDraft draft;
        const auto r = shell::matrixfiles::readfastafile(text, draft, {});
        benchmark::DoNotOptimize(r.status);
    }
    state.counters["cells"] = static_cast<double>(state.range(0) * state.range(1));
}

void BM_ReadNexus(benchmark::State& state)
{
    const std::string text = nexusText(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        shell::DocumentDraft draft;
        const auto r = shell::nexus::ReadNexusFile(text, draft, {});
        benchmark::DoNotOptimize(r.status);
    }
    state.counters["cells"] = static_cast<double>(state.range(0) * state.range(1));
}

} // namespace

// Only the taxa double, from 1.25 to 2.5 to 5 million cells, so a reader of linear cost should
// double its time at each step.
BENCHMARK(BM_ReadFasta)->Args({125, 10000})->Args({250, 10000})->Args({500, 10000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNexus)->Args({125, 10000})->Args({250, 10000})->Args({500, 10000})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
