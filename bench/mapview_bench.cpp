// The map view's rebuild and one render of 10,000 point markers (8 distinct
// symbols and colours) on the map widget, offscreen, at 1000 x 700 pixels
// and zoom 2 with the offline base layer. Goal: under 0.5 s together.

#include "geometry/fncmaps.h"
#include "geometry/mapcanvas.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

// Builds the one QApplication on the first call and returns that same object afterwards, since
// widgets need it to exist before they are constructed.
QApplication& application()
{
    // QApplication keeps references to argc and argv, so they are static to stay valid as long as
    // it does.
    static int argc = 1;
    static char name[] = "geometry_bench";
    static char* argv[] = {name, nullptr};
    // Qt reads the platform when the application is constructed, so this must come first; a value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

numlib::Tmyarray markerRows(int n)
{
    constexpr std::array<const char*, 8> symbols = {"Dot",     "Square", "Fill square", "Plus",
                                                    "Diamond", "X",      "O",           "Star"};
    constexpr std::array<std::uint32_t, 8> colours = {0xFF000000, 0xFFFF0000, 0xFF00A000, 0xFF0000FF,
                                                      0xFFFF8000, 0xFF800080, 0xFF008080, 0xFF808000};
    numlib::Tmyarray a;
    a.numrows = n;
    a.numcolumns = 2;
    setlength(a.arr, n + 1, 3);
    setlength(a.rowcolors, n + 1);
    setlength(a.group1nums, n + 1);
    for (int i = 1; i <= n; ++i) {
        a.arr[i][1] = -60 + 120.0 * ((i * 7919) % n) / n;
        // With n = 10000, row 1 gets 104729 % 10000 = 4729, so -180 + 360 * 0.4729 = -9.756. The
        // int product overflows from i = 20506.
        a.arr[i][2] = -180 + 360.0 * ((i * 104729) % n) / n;
        a.rownames.push_back(std::to_string(i));
        // Symbol and colour share the index i % 8, which gives 8 pairings rather than 64.
        a.rowsymbols.emplace_back(symbols[static_cast<std::size_t>(i % 8)]);
        a.rowcolors[static_cast<std::size_t>(i)] = colours[static_cast<std::size_t>(i % 8)];
        a.group1nums[static_cast<std::size_t>(i)] = 1;
    }
    a.numgroups1 = 1;
    return a;
}

void mapReplotAndRender(benchmark::State& state)
{
    application();
    const numlib::Tmyarray rows = markerRows(static_cast<int>(state.range(0)));
    QImage image(1000, 700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // A new canvas and state in each pass make the timing cover a full rebuild.
        geometry::MapCanvas canvas;
        canvas.resize(image.size());
        geometry::fncmaps::MapState mapState;
        geometry::fncmaps::replot(canvas, mapState, &rows, true, geometry::fncmaps::Options{});
        QPainter p(&image);
        canvas.render(p);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
        // Assigned, not summed, so the last pass is what gets reported.
        state.counters["markers"] = static_cast<double>(canvas.markers().size());
        state.counters["icons"] = canvas.iconRenders();
    }
}

} // namespace

BENCHMARK(mapReplotAndRender)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
