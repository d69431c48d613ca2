// Whole-process timings of non-metric MDS, detrended correspondence analysis
// and Ripley's K on tables in binary files (rows of little-endian doubles),
// one case per run; the peer runs on the same files
// (tests/reference/bench_ordination.R):
//   ordination_timing counts FILE ROWS COLS SEED   Poisson counts along one gradient
//   ordination_timing points FILE N SEED           N uniform points in the unit square
//   ordination_timing nmds FILE ROWS COLS          the window's analysis: Bray-Curtis, two
//                                                  dimensions, 11 runs (starts drawn with seed 1)
//   ordination_timing dca FILE ROWS COLS           detrending by 26 segments, four axes
//   ordination_timing ripley FILE N [all]          the data's K (100 distances, isotropic
//                                                  edge correction), no envelope; "all": on
//                                                  every core
// One thread unless told. Prints the seconds taken, a check figure and the peak resident size.

#include "binarytable.h"
#include "timingline.h"

#include "base/parallel.h"
#include "base/platformrandom.h"
#include "geometry/ripley.h"
#include "multivariate/detrend.h"
#include "multivariate/nmds.h"
#include "numlib/distances.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

void writeValues(const char* file, int rows, int cols, unsigned seed, bool counts)
{
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> uniform;
    std::FILE* f = std::fopen(file, "wb");
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            double v = uniform(gen);
            if (counts) {
                // Each column peaks at its own place along the rows.
                const double mean = 3 * std::exp(-std::pow(i / double(rows) - j / double(cols), 2) / 0.02);
                std::poisson_distribution<int> poisson(mean + 0.05);
                v = poisson(gen);
            }
            std::fwrite(&v, sizeof v, 1, f);
        }
    std::fclose(f);
}

// Spearman's correlation of a and b (average ranks for ties).
double spearman(const std::vector<double>& a, const std::vector<double>& b)
{
    const auto ranks = [](const std::vector<double>& v) {
        std::vector<std::size_t> order(v.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) { return v[i] < v[j]; });
        std::vector<double> r(v.size());
        for (std::size_t i = 0; i < order.size();) {
            std::size_t j = i;
            while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]])
                ++j;
            for (std::size_t k = i; k <= j; ++k)
                r[order[k]] = (static_cast<double>(i + j) / 2) + 1;
            i = j + 1;
        }
        return r;
    };
    const std::vector<double> ra = ranks(a), rb = ranks(b);
    const double mean = (static_cast<double>(a.size()) + 1) / 2;
    double c = 0, va = 0, vb = 0;
    for (std::size_t i = 0; i < ra.size(); ++i) {
        c += (ra[i] - mean) * (rb[i] - mean);
        va += (ra[i] - mean) * (ra[i] - mean);
        vb += (rb[i] - mean) * (rb[i] - mean);
    }
    return c / std::sqrt(va * vb);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "counts" && argc == 6) {
        writeValues(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), static_cast<unsigned>(std::atoi(argv[5])), true);
        return 0;
    }
    if (what == "points" && argc == 5) {
        writeValues(argv[2], std::atoi(argv[3]), 2, static_cast<unsigned>(std::atoi(argv[4])), false);
        return 0;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: see the head of ordination_timing.cpp\n");
        return 2;
    }
    const bool allCores = what == "ripley" && argc > 4 && std::string(argv[4]) == "all";
    if (!allCores)
        base::setParallelThreads(1);
    const int rows = std::atoi(argv[3]);
    const int cols = what == "ripley" ? 2 : argc > 4 ? std::atoi(argv[4]) : 0;
    const TarrayDD a = benchdata::readTable(argv[2], rows, cols);
    const auto t0 = std::chrono::steady_clock::now();
    double check = 0;
    if (what == "nmds") {
        namespace nm = multivariate::nmds;
        nm::Input in;
        in.arr = a;
        in.M = rows;
        in.N = cols;
        base::platformRandom().setSeed(1);
        in.starts = nm::drawstarts(rows, 2, nm::kRuns);
        nm::Options o;
        o.index = numlib::kBrayCurtis;
        const nm::Result r = nm::compute(in, o);
        check = r.stress;
        std::vector<double> fitted, given;
        for (int p = 1; p <= rows; ++p)
            for (int q = p + 1; q <= rows; ++q) {
                const double dx = r.vec[1][static_cast<std::size_t>(p)] - r.vec[1][static_cast<std::size_t>(q)];
                const double dy = r.vec[2][static_cast<std::size_t>(p)] - r.vec[2][static_cast<std::size_t>(q)];
                fitted.push_back(std::sqrt(dx * dx + dy * dy));
                given.push_back(r.carr(p, q));
            }
        std::printf("best run %d, %d iterations%s, spearman %.4f, ", r.bestRun, r.iterations, r.capped ? " (cap)" : "",
                    spearman(fitted, given));
    } else if (what == "dca") {
        multivariate::detrend::Input in{a, rows, cols};
        const auto r = multivariate::detrend::compute(in, {});
        check = r.eig[1];
    } else if (what == "ripley") {
        TarrayE x(static_cast<std::size_t>(rows) + 1, 0.0), y(static_cast<std::size_t>(rows) + 1, 0.0);
        for (int i = 1; i <= rows; ++i) {
            x[static_cast<std::size_t>(i)] = a[i][1];
            y[static_cast<std::size_t>(i)] = a[i][2];
        }
        const auto s = geometry::ripley::setup(x, y, rows);
        const auto& p = s.pattern;
        TarrayE kd;
        geometry::ripley::computeripley(p.vec1, p.vec2, kd, p.dist, p.N, p.A, p.minx, p.maxx, p.miny, p.maxy);
        check = kd[geometry::ripley::BINS];
    } else {
        std::fprintf(stderr, "unknown case %s\n", what.c_str());
        return 2;
    }
    benchdata::printTimingLine(what, rows, cols, t0, check);
    return 0;
}
