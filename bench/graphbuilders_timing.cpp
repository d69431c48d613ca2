// Times the heavy graph builders, one case per run so that the peak resident
// size belongs to that case alone:
//   graphbuilders_timing mst N       addmst on N random points (Kruskal up to
//                                    10,000 points, Prim above)
//   graphbuilders_timing contours    addcontours on a 500 x 500 surface at 20 levels
//   graphbuilders_timing tps         addtpsgrid with 100 landmarks on a 50 x 50 lattice
// Prints the seconds taken, the objects added and the peak resident size.

#include "graph/core/contours.h"
#include "graph/core/groupoverlays.h"
#include "graph/core/tpsgrid.h"

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

using namespace graph;

int main(int argc, char** argv)
{
    const std::string what = argc > 1 ? argv[1] : "";
    std::mt19937_64 gen(12345);
    std::uniform_real_distribution<double> u(0, 1000);
    grcontext g;
    const auto t0 = std::chrono::steady_clock::now();
    if (what == "mst" && argc > 2) {
        const int n = std::atoi(argv[2]);
        TarrayE x(static_cast<std::size_t>(n) + 1), y(static_cast<std::size_t>(n) + 1);
        for (int i = 1; i <= n; ++i) {
            x[static_cast<std::size_t>(i)] = u(gen);
            y[static_cast<std::size_t>(i)] = u(gen);
        }
        addmst(g, x, y, n, TarrayDD(), false, false);
    } else if (what == "contours") {
        constexpr int N = 500;
        TarrayDD m(N + 1, N + 1);
        for (int i = 1; i <= N; ++i)
            for (int j = 1; j <= N; ++j)
                m[i][j] = std::sin(i / 37.0) * std::cos(j / 23.0) + 0.3 * std::sin((i + 2 * j) / 11.0);
        addcontours(g, m, 0, 0, 1, 1, false, TarrayE(), TarrayE(), 20, MISSING, MISSING, kBlack);
    } else if (what == "tps") {
        constexpr int n = 100;
        TarrayE sx(n + 1), sy(n + 1), tx(n + 1), ty(n + 1);
        std::normal_distribution<double> e(0, 5);
        for (int i = 1; i <= n; ++i) {
            sx[i] = u(gen);
            sy[i] = u(gen);
            tx[i] = sx[i] + e(gen);
            ty[i] = sy[i] + e(gen);
        }
        addtpsgrid(g, sx, sy, tx, ty, n, true, 0, 0, 1000, 1000, 50);
    } else {
        std::fprintf(stderr, "usage: %s mst N | contours | tps\n", argv[0]);
        return 2;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("%s%s%s: %.3f s, %zu objects, peak %.1f MB\n", what.c_str(), argc > 2 ? " " : "",
                argc > 2 ? argv[2] : "", seconds, g.grobjects.size(), ru.ru_maxrss / 1024.0);
    return 0;
}
