// Whole-process timings of clustering and ordination routines on tables in
// binary files (rows of little-endian doubles), one case per run so that the
// peak resident size belongs to that case alone; the peers run on the same
// files (tests/reference/bench_clustering.R and bench_clustering.py):
//   clustering_timing gen FILE ROWS COLS GROUPS SEED   normal clusters around GROUPS centres
//   clustering_timing dbscan FILE ROWS COLS EPS MINPTS   the window's run (Euclidean); on
//                                                  2-D tables from `gen FILE ROWS 2 5 1` the
//                                                  settings eps 0.3 MinPts 4 and, dense with
//                                                  about ten times the neighbours, eps 1.2
//                                                  MinPts 10 (tests/reference/bench_dbscan.sh
//                                                  runs both against the peer)
//   clustering_timing dbscan-matrix FILE ROWS COLS EPS MINPTS   the same on the distance matrix
//   clustering_timing upgma FILE ROWS COLS          UPGMA tree on Euclidean distances
//   clustering_timing umap FILE ROWS COLS ITERATIONS   UMAP, 15 neighbours, min dist 0.2, spectral start
//   clustering_timing umap-steps FILE ROWS COLS ITERATIONS   UMAP's gradient steps alone (their cost)
//   clustering_timing kmeans FILE ROWS COLS K      Lloyd from rows 1..K
//   clustering_timing euclidean FILE ROWS COLS     the Euclidean distances of the rows (the half)
//   clustering_timing pca FILE ROWS COLS           principal components (var-covar), as the
//                                                  window computes them
//   clustering_timing anosim FILE ROWS COLS GROUPS N   one-way ANOSIM (with its pairwise tests),
//   clustering_timing permanova FILE ROWS COLS GROUPS N   PERMANOVA: Bray-Curtis of the
//                                                  absolute values, rows labelled 1..GROUPS in turn
//   clustering_timing anosim2 FILE ROWS COLS LA LB N    two-way ANOSIM and
//   clustering_timing permanova2 FILE ROWS COLS LA LB N   two-way PERMANOVA, the same distances;
//                                                  row i has A level 1 + (i - 1) % LA and B level
//                                                  1 + (i - 1) / LA % LB
//   clustering_timing anosim2norep FILE ROWS COLS LA LB N INDEX   two-way ANOSIM without
//                                                  replicates (ROWS = LA LB, the same levels) by
//                                                  "mahalanobis" on the values or "raupcrick" on
//                                                  their presences (values above 0.5)
//   clustering_timing indval FILE ROWS COLS GROUPS N   indicator values of the absolute values
//   clustering_timing silhouette FILE ROWS COLS GROUPS   silhouettes of rows labelled 1..GROUPS
//                                                  in turn, Euclidean distances
//   clustering_timing mantel FILE ROWS COLS N      Mantel test of the Euclidean distances of
//                                                  the first half of the columns against the rest
// Add THREADS as the last argument to use that many threads (default 1).
// Prints the seconds taken, a check figure and the peak resident size.

#include "binarytable.h"
#include "timingline.h"

#include "base/parallel.h"
#include "multivariate/anosim.h"
#include "multivariate/cluster.h"
#include "multivariate/dbscan.h"
#include "multivariate/indval.h"
#include "multivariate/kmeans.h"
#include "multivariate/mantel.h"
#include "multivariate/pca.h"
#include "multivariate/permanova.h"
#include "multivariate/silhouette.h"
#include "multivariate/twowayanosim.h"
#include "multivariate/twowayanosimnorep.h"
#include "multivariate/twowaypermanova.h"
#include "multivariate/umap.h"
#include "numlib/distances.h"
#include "numlib/indexdist.h"
#include "numlib/random.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

void writeTable(const char* file, int rows, int cols, int groups, unsigned seed)
{
    std::mt19937_64 gen(seed);
    std::normal_distribution<double> normal;
    std::vector<double> centre(static_cast<std::size_t>(groups * cols));
    for (double& v : centre)
        v = 4 * normal(gen);
    std::FILE* f = std::fopen(file, "wb");
    for (int i = 0; i < rows; ++i)
        for (int k = 0; k < cols; ++k) {
            const double v = centre[static_cast<std::size_t>((i % groups) * cols + k)] + normal(gen);
            std::fwrite(&v, sizeof v, 1, f);
        }
    std::fclose(f);
}

// The two-way design of the timing cases: row i has A level 1 + (i - 1) % la
// and B level 1 + (i - 1) / la % lb.
multivariate::distperm::TwoWayData twoWay(const TarrayDD& a, int rows, int cols, int la, int lb, int index)
{
    multivariate::distperm::TwoWayData in;
    in.data.arr = a;
    in.data.n = rows;
    in.data.ncols = cols;
    in.data.index = index;
    in.numgroups = 2;
    in.a.assign(static_cast<std::size_t>(rows) + 1, 0);
    in.b.assign(static_cast<std::size_t>(rows) + 1, 0);
    for (int i = 1; i <= rows; ++i) {
        in.a[static_cast<std::size_t>(i)] = 1 + (i - 1) % la;
        in.b[static_cast<std::size_t>(i)] = 1 + (i - 1) / la % lb;
    }
    in.na = la;
    in.nb = lb;
    return in;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "gen" && argc == 7) {
        writeTable(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                   static_cast<unsigned>(std::atoi(argv[6])));
        return 0;
    }
    if (argc < 5) {
        std::fprintf(stderr, "usage: see the head of clustering_timing.cpp\n");
        return 2;
    }
    const int rows = std::atoi(argv[3]);
    const int cols = std::atoi(argv[4]);
    const bool twoArgs = what == "dbscan" || what == "dbscan-matrix";
    const bool sevenArgs = twoArgs || what == "anosim" || what == "permanova" || what == "indval";
    const bool eightArgs = what == "anosim2" || what == "permanova2";
    const int extra = what == "anosim2norep" ? 9
                      : eightArgs            ? 8
                      : sevenArgs            ? 7
                                             : (what.rfind("upgma", 0) == 0 ? 5 : 6);
    base::setParallelThreads(argc > extra ? std::atoi(argv[extra]) : 1);
    const TarrayDD a = benchdata::readTable(argv[2], rows, cols);
    const auto t0 = std::chrono::steady_clock::now();
    double check = 0;
    if (what == "dbscan" && argc >= 7) {
        const auto r =
            multivariate::dbscan::computeCoordinates(a, rows, cols, false, std::atof(argv[5]), std::atoi(argv[6]));
        check = r.clusters + r.noise / 1e6;
    } else if (what == "dbscan-matrix" && argc >= 7) {
        TarrayDD c;
        int err = 0;
        numlib::euclideandist(a, c, rows, cols, err);
        const auto r = multivariate::dbscan::compute(c, rows, std::atof(argv[5]), std::atoi(argv[6]));
        check = r.clusters + r.noise / 1e6;
    } else if (what == "upgma") {
        multivariate::cluster::Input in;
        in.arr = a;
        in.M = rows;
        in.N = cols;
        multivariate::cluster::Options o;
        o.method = multivariate::cluster::Method::Upgma;
        o.index = numlib::kEuclidean;
        const auto r = multivariate::cluster::compute(in, o);
        check = r.coph;
    } else if (what == "upgma-copy" || what == "upgma-inplace") {
        // The tree alone on the similarity matrix, copied into the linkages
        // or worked on in place, then the cophenetic correlation.
        namespace cl = multivariate::cluster;
        TarrayDD c;
        int err = 0;
        numlib::simbyindex(numlib::kEuclidean, a, c, rows, cols, err);
        cl::Tree t = cl::makeLeaves(rows, 0, {});
        if (what == "upgma-copy")
            cl::pairGroup(c, t, cl::Method::Upgma, cl::Constraint::None);
        else
            cl::pairGroupInPlace(c, t, cl::Method::Upgma, cl::Constraint::None, true);
        const auto mid = std::chrono::steady_clock::now();
        bool defined = false;
        check = cl::cophenetic(c, t, rows, defined);
        std::printf("tree %.3f s, ", std::chrono::duration<double>(mid - t0).count());
    } else if ((what == "anosim" || what == "permanova") && argc >= 7) {
        // Bray-Curtis on |values|, rows labelled 1, 2, .., GROUPS in turn, N permutations.
        const int groups = std::atoi(argv[5]);
        multivariate::distperm::Data data;
        data.arr = a;
        for (int i = 1; i <= rows; ++i)
            for (int k = 1; k <= cols; ++k)
                data.arr[i][k] = std::fabs(a[i][k]);
        data.n = rows;
        data.ncols = cols;
        data.index = numlib::kBrayCurtis;
        TarrayI labels(static_cast<std::size_t>(rows) + 1, 0);
        for (int i = 1; i <= rows; ++i)
            labels[static_cast<std::size_t>(i)] = 1 + (i - 1) % groups;
        numlib::setrandomseed(-1);
        if (what == "anosim") {
            multivariate::anosim::Input in{data, labels, groups};
            check = multivariate::anosim::compute(in, {std::atoi(argv[6])}).p;
        } else {
            multivariate::permanova::Input in{data, labels, groups};
            check = multivariate::permanova::compute(in, {std::atoi(argv[6]), false}).p;
        }
    } else if ((what == "anosim2" || what == "permanova2") && argc >= 8) {
        multivariate::distperm::TwoWayData in =
            twoWay(a, rows, cols, std::atoi(argv[5]), std::atoi(argv[6]), numlib::kBrayCurtis);
        for (int i = 1; i <= rows; ++i)
            for (int k = 1; k <= cols; ++k)
                in.data.arr[i][k] = std::fabs(a[i][k]);
        numlib::setrandomseed(-1);
        if (what == "anosim2") {
            const auto r = multivariate::twowayanosim::compute(in, {std::atoi(argv[7])});
            check = r.A.p + r.B.p / 1e3;
        } else {
            const auto r = multivariate::twowaypermanova::compute(in, {std::atoi(argv[7])});
            check = r.pa + r.pb / 1e3 + r.pab / 1e6;
        }
    } else if (what == "anosim2norep" && argc >= 9) {
        const bool raupcrick = std::string(argv[8]) == "raupcrick";
        multivariate::distperm::TwoWayData in = twoWay(a, rows, cols, std::atoi(argv[5]), std::atoi(argv[6]),
                                                       raupcrick ? numlib::kRaupCrick : numlib::kMahalanobis);
        if (raupcrick)
            for (int i = 1; i <= rows; ++i)
                for (int k = 1; k <= cols; ++k)
                    in.data.arr[i][k] = a[i][k] > 0.5 ? 1 : 0;
        numlib::setrandomseed(-1);
        const auto r = multivariate::twowayanosimnorep::compute(in, {std::atoi(argv[7])});
        check = r.pA + r.pB / 1e3 + numlib::randomuniform() / 1e6;
    } else if (what == "indval" && argc >= 7) {
        const int groups = std::atoi(argv[5]);
        multivariate::indval::Input in;
        in.x = a;
        for (int i = 1; i <= rows; ++i)
            for (int k = 1; k <= cols; ++k)
                in.x[i][k] = std::fabs(a[i][k]);
        in.n = rows;
        in.N = cols;
        in.g = groups;
        in.labels.assign(static_cast<std::size_t>(rows) + 1, 0);
        for (int i = 1; i <= rows; ++i)
            in.labels[static_cast<std::size_t>(i)] = 1 + (i - 1) % groups;
        numlib::setrandomseed(-1);
        const auto r = multivariate::indval::compute(in, {std::atoi(argv[6])});
        check = r.p[1][1];
    } else if (what == "silhouette" && argc >= 6) {
        const int groups = std::atoi(argv[5]);
        TarrayI c(static_cast<std::size_t>(rows) + 1, 0);
        for (int i = 1; i <= rows; ++i)
            c[static_cast<std::size_t>(i)] = 1 + (i - 1) % groups;
        const auto r = multivariate::silhouette::compute(c, rows, groups, [&](std::int32_t i, std::int32_t j) {
            double s = 0;
            for (int k = 1; k <= cols; ++k)
                s += (a[i][k] - a[j][k]) * (a[i][k] - a[j][k]);
            return std::sqrt(s);
        });
        check = r.average;
    } else if (what == "mantel" && argc >= 6) {
        multivariate::mantel::Input in;
        in.M = rows;
        const int half = cols / 2;
        for (int b = 0; b < 2; ++b) {
            multivariate::mantel::Block block;
            block.N = b == 0 ? half : cols - half;
            block.index = 0;
            block.data.setlength(rows + 1, block.N + 1);
            for (int i = 1; i <= rows; ++i)
                for (int k = 1; k <= block.N; ++k)
                    block.data[i][k] = a[i][b * half + k];
            in.blocks.push_back(block);
        }
        numlib::setrandomseed(-1);
        const auto r = multivariate::mantel::compute(in, {std::atoi(argv[5])});
        check = r.R + r.p / 1e3;
    } else if (what == "umap" && argc >= 6) {
        multivariate::umap::Input in;
        in.arr = a;
        in.M = rows;
        in.N = cols;
        multivariate::umap::Options o;
        o.umap = true;
        o.embedN = multivariate::umap::proposeEmbed(rows);
        o.umapN = 15;
        o.iterations = std::atoi(argv[5]);
        const auto r = multivariate::umap::compute(in, o);
        check = r.y[1][1];
    } else if (what == "umap-steps" && argc >= 6) {
        // The gradient steps alone, from the first two columns as the start:
        // their time per step does not hang on where the points are.
        namespace um = multivariate::umap;
        TarrayDD d;
        int err = 0;
        numlib::distbyindex(numlib::kEuclidean, a, d, rows, cols, err);
        TarrayE rho(static_cast<std::size_t>(rows) + 1, 2147483647.0);
        for (int i = 1; i <= rows; ++i)
            for (int j = 1; j <= rows; ++j) {
                d[i][j] *= d[i][j];
                if (j != i)
                    rho[static_cast<std::size_t>(i)] = std::min(rho[static_cast<std::size_t>(i)], d[i][j]);
            }
        um::Memberships P = um::memberships(d, rho, um::bandwidths(d, rho, rows, 15), rows);
        const double kept = static_cast<double>(P.size()) / rows;
        d = TarrayDD();
        double ca = 0, cb = 0;
        um::find_ab(ca, cb, 0.2);
        um::Gradient gradient(std::move(P), rows, ca, cb);
        TarrayDD y(rows + 1, 3), G(rows + 1, 3);
        for (int i = 1; i <= rows; ++i)
            for (int k = 1; k <= 2; ++k)
                y[i][k] = a[i][k];
        const auto t1 = std::chrono::steady_clock::now();
        const int steps = std::atoi(argv[5]);
        for (int it = 1; it <= steps; ++it) {
            check = gradient.evaluateWithCost(y, G);
            for (int i = 1; i <= rows; ++i)
                for (int k = 1; k <= 2; ++k)
                    y[i][k] -= G[i][k];
        }
        std::printf("%.1f memberships kept per row, %.3f s per step, ", kept,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count() / steps);
    } else if (what == "kmeans" && argc >= 6) {
        const int k = std::atoi(argv[5]);
        std::vector<std::int32_t> start(static_cast<std::size_t>(k) + 1);
        for (int l = 1; l <= k; ++l)
            start[static_cast<std::size_t>(l)] = l;
        const auto r = multivariate::kmeans::lloyd(a, rows, cols, start);
        check = r.wgss;
        if (std::getenv("ORVO_KMEANS_BITS")) {
            // The clusters and passes, to compare two builds.
            std::uint64_t h = 1469598103934665603ull;
            for (const std::int32_t c : r.c)
                h = (h ^ static_cast<std::uint64_t>(c)) * 1099511628211ull;
            std::printf("clusters %016llx, %d passes, WGSS %a\n", static_cast<unsigned long long>(h), r.passes, r.wgss);
        }
    } else if (what == "euclidean") {
        numlib::SymmetricDistances d;
        int err = 0;
        numlib::euclideandist(a, d, rows, cols, err);
        check = d(rows, 1) + d(1, 2);
    } else if (what == "pca") {
        multivariate::pca::Input in;
        in.arr = a;
        in.M = rows;
        in.N = cols;
        const auto r = multivariate::pca::compute(in, {});
        check = r.d[1];
        if (std::getenv("ORVO_PCA_BITS")) {
            // Every eigenvalue and loading to the bit, to compare two builds.
            for (int k = 1; k <= cols; ++k)
                std::printf("%a ", r.d[static_cast<std::size_t>(k)]);
            for (int j = 1; j <= cols; ++j)
                for (int k = 1; k <= cols; ++k)
                    std::printf("%a ", r.V[j][k]);
            std::printf("\n");
        }
    } else {
        std::fprintf(stderr, "unknown case %s\n", what.c_str());
        return 2;
    }
    benchdata::printTimingLine(what, rows, cols, t0, check);
    return 0;
}
