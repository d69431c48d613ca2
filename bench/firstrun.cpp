// One computation in a fresh process, timed as a user meets it: the first
// run of the process, with its first touch of fresh memory. Prints seconds.
//   firstrun euclidean <file>   Euclidean distances (one half) of the 2000 x 50 doubles in
//                               <file> (column by column, as numlib_bench writes
//                               numlib_bench_dist.bin)
//   firstrun open <file>        opening a tab-separated text file: reading,
//                               decoding, splitting and the import into a sheet
//                               copy that the document takes over with its undo entry
//   firstrun eigen <file> <n>   eigenvalues and vectors of the symmetric n x n
//                               doubles in <file> (column by column)
//   firstrun fft <file>         the complex transform of the 2^20 complex values
//                               in <file> (real and imaginary parts alternating)
// tests/reference/firstrun.sh runs these interleaved with the SciPy and pandas
// peers (tests/reference/firstrun_peers.py).

#include "opentext.h"

#include "base/parallel.h"
#include "base/textcodec.h"
#include "numlib/distances.h"
#include "numlib/eigen.h"
#include "numlib/fourier.h"
#include "shell/document/document.h"
#include "shell/formats/filereaders.h"
#include "shell/formats/textimport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

int euclidean(const char* path)
{
    constexpr int kRows = 2000, kCols = 50;
    std::vector<double> raw(static_cast<std::size_t>(kRows) * kCols);
    std::FILE* f = std::fopen(path, "rb");
    if (!f || std::fread(raw.data(), sizeof(double), raw.size(), f) != raw.size()) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    std::fclose(f);
    TarrayDD a(kRows + 1, kCols + 1);
    for (int j = 1; j <= kCols; ++j)
        for (int i = 1; i <= kRows; ++i)
            a[i][j] = raw[static_cast<std::size_t>(j - 1) * kRows + static_cast<std::size_t>(i - 1)];
    const auto t0 = Clock::now();
    numlib::SymmetricDistances d;
    int err = 0;
    numlib::euclideandist(a, d, kRows, kCols, err);
    const double t = seconds(t0);
    std::printf("%.4f\n", t);
    return err != 0 || d(kRows, 1) <= 0.0;
}

int open(const char* path)
{
    const auto t0 = Clock::now();
    auto doc = std::make_unique<shell::Document>();
    std::optional<shell::SheetSnapshot> result = benchdata::importTextFile(path, *doc);
    if (!result)
        return 1;
    {
        const shell::SheetUpdate update(doc->sheet);
        doc->sheet.restore(*result);
    }
    result.reset();
    doc->doundo = true;
    doc->undosave(false);
    const double t = seconds(t0);
    std::printf("%.4f\n", t);
    return doc->sheet.rowCount() < 3;
}

// The doubles of a file, or empty when it cannot be read.
std::vector<double> readDoubles(const char* path, std::size_t count)
{
    std::vector<double> raw(count);
    std::FILE* f = std::fopen(path, "rb");
    const bool ok = f && std::fread(raw.data(), sizeof(double), raw.size(), f) == raw.size();
    if (f)
        std::fclose(f);
    if (!ok)
        raw.clear();
    return raw;
}

int eigen(const char* path, int n)
{
    const std::vector<double> raw = readDoubles(path, static_cast<std::size_t>(n) * n);
    if (raw.empty()) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    TarrayDD a(n + 1, n + 1);
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i)
            a[i][j] = raw[static_cast<std::size_t>(j - 1) * n + static_cast<std::size_t>(i - 1)];
    const auto t0 = Clock::now();
    TarrayDD v(n + 1, n + 1);
    TarrayE d;
    int iterations = 0;
    numlib::eigensym(a, n, d, v, iterations, true);
    std::printf("%.4f\n", seconds(t0));
    return iterations != 0;
}

int fft(const char* path)
{
    constexpr int kN = 1 << 20;
    const std::vector<double> raw = readDoubles(path, 2 * static_cast<std::size_t>(kN));
    if (raw.empty()) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    const auto t0 = Clock::now();
    TarrayE d(raw); // the peers give the transform in new memory
    numlib::fftcomplex(d, kN, true);
    std::printf("%.4f\n", seconds(t0));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    base::setParallelThreads(1); // one thread against the peer's one
    if (argc == 3 && std::strcmp(argv[1], "euclidean") == 0)
        return euclidean(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "open") == 0)
        return open(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "eigen") == 0)
        return eigen(argv[2], std::atoi(argv[3]));
    if (argc == 3 && std::strcmp(argv[1], "fft") == 0)
        return fft(argv[2]);
    std::fprintf(stderr, "usage: firstrun euclidean|open|fft <file> | eigen <file> <n>\n");
    return 2;
}
