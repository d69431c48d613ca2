// The replay driver run by CTest: every fuzz target over its committed corpus,
// then a fixed number of mutations of the corpus drawn from a fixed seed (bit
// flips, truncations, inserted separators, digits and huge numbers), within a
// few seconds per target. A crash or sanitizer report ends the run; the
// driver prints each input before running it when ORVO_FUZZ_VERBOSE is set.
// Arguments: [target name ...] to run only those.

#include "fuzzregistry.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kMutations = 4000;
// The clock covers the corpus runs too, so a slow corpus leaves less time for mutations; whichever
// limit is reached first ends them.
constexpr double kSecondsPerTarget = 3.0;

// Returns an empty list when the directory is missing, because the error code makes the iterator
// an end iterator instead of throwing.
std::vector<std::string> loadCorpus(const std::string& name)
{
    std::vector<std::string> inputs;
    const fs::path dir = fs::path(ORVO_FUZZ_CORPUS) / name;
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    // Directory order is unspecified, and main picks inputs by index, so sorting keeps the seeded
    // draws on the same files.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        inputs.push_back(s.str());
    }
    return inputs;
}

std::string mutate(std::string s, std::mt19937& rng)
{
    // The pieces are inserted as C strings, so one with a NUL byte inside would be cut short
    // there.
    static const char* kPieces[] = {"\t",          "\n",
                                    "\r\n",        " ",
                                    "\"",          "<",
                                    ">",           "(",
                                    ")",           ":",
                                    ".",           ",",
                                    ";",           "=",
                                    "0",           "7",
                                    "-1",          "99999999999999999999",
                                    "1e400",       "2147483647",
                                    "-2147483648", "\xef\xbb\xbf",
                                    "\xff\xfe",    "\xc3",
                                    "#NEXUS",      "<tree 1 = ",
                                    "<image 3>",   "<colwidths ",
                                    "<polygon ",   "<decimals>",
                                    "_12x",        "'"};
    // Plain modulo on mt19937 gives the same numbers with every standard library, which the
    // distribution classes do not promise. A size of 0 draws nothing and gives 0.
    auto pick = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng() % n); };
    const int steps = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < steps; ++k) {
        switch (rng() % 6) {
        case 0: // bit flip
            if (!s.empty())
                s[pick(s.size())] ^= static_cast<char>(1u << (rng() % 8));
            break;
        case 1: // truncation
            s.resize(pick(s.size() + 1));
            break;
        case 2:
        case 3: { // an inserted piece
            const char* piece = kPieces[pick(std::size(kPieces))];
            s.insert(pick(s.size() + 1), piece);
            break;
        }
        case 4: // a repeated stretch
            if (!s.empty()) {
                const std::size_t at = pick(s.size());
                // Capped at the end of the string: at position 8 of 10 bytes, a drawn length of 16
                // becomes 2.
                const std::size_t len = std::min<std::size_t>(1 + pick(16), s.size() - at);
                const std::string part = s.substr(at, len);
                // Counting r down to 0 inserts the part one to eight times; a draw of 2 gives
                // three insertions, four copies in all.
                for (int r = static_cast<int>(rng() % 8); r >= 0; --r)
                    s.insert(at, part);
            }
            break;
        default: // a removed stretch
            if (!s.empty()) {
                const std::size_t at = pick(s.size());
                s.erase(at, 1 + pick(8));
            }
            break;
        }
    }
    return s;
}

void run(const orvofuzz::Target& t, const std::string& input, bool verbose)
{
    if (verbose) {
        std::fprintf(stderr, "%s: %zu bytes\n", t.name.c_str(), input.size());
        // Flushed before the target runs, so that the input's line survives a crash.
        std::fflush(stderr);
    }
    t.function(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

} // namespace

int main(int argc, char** argv)
{
    // Only the presence of the variable counts; even the value 0 turns the printing on.
    const bool verbose = std::getenv("ORVO_FUZZ_VERBOSE") != nullptr;
    std::vector<std::string> only(argv + 1, argv + argc);
    int ran = 0;
    for (const auto& t : orvofuzz::targets()) {
        if (!only.empty() && std::find(only.begin(), only.end(), t.name) == only.end())
            continue;
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::string> corpus = loadCorpus(t.name);
        for (const auto& input : corpus)
            run(t, input, verbose);
        // The draws below take a remainder by corpus.size(), which must not be 0; an empty string
        // gives mutate something to build on.
        if (corpus.empty())
            corpus.emplace_back();
        // Seeded afresh for each target, so a target run alone sees the same mutations as in a
        // full run, up to the time limit.
        std::mt19937 rng(20261214u);
        int mutations = 0;
        for (; mutations < kMutations; ++mutations) {
            // Checked only between runs, so one long run is not cut off.
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > kSecondsPerTarget)
                break;
            run(t, mutate(corpus[rng() % corpus.size()], rng), verbose);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s: %zu corpus inputs, %d mutations, %.2f s\n", t.name.c_str(), corpus.size(), mutations, seconds);
        ++ran;
    }
    // Names that match no target at all must fail the test instead of passing with nothing run.
    if (ran == 0) {
        std::fprintf(stderr, "no fuzz target ran\n");
        return 1;
    }
    return 0;
}
