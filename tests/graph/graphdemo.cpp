// Shows the sample graph in a plot box that redraws on resize, for a look at
// the bitmap. With an output folder as argument it also writes sample.svg,
// sample.pdf and sample.png there (drawn at the window's size), then resizes
// the window to 640 x 420 and writes sample_resized.png. With "gallery" as the
// second argument it shows the gallery panels in a grid of plot boxes and
// writes panel<k>.svg, .pdf and .png of each; "gallery2" shows the second page.

#include "common/testdata.h"
#include "graph/ui/graphhandle.h"
#include "graph/ui/plotbox.h"
#include "gallery.h"
#include "samplegraph.h"

#include <QApplication>
#include <QGridLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <string>
#include <vector>

namespace {

int gallery(QApplication& app, const std::string& dir, int first)
{
    constexpr int kW = 480, kH = 400;
    QWidget window;
    window.setWindowTitle("Graph engine gallery");
    auto* grid = new QGridLayout(&window);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    std::vector<graph::grcontextP> graphs;
    for (int k = first; k < first + graphtest::kGalleryPage; ++k) {
        auto* box = new graph::PlotBox(&window);
        box->setObjectName(QString("PaintBox%1").arg(k + 1));
        box->setFixedSize(kW, kH);
        grid->addWidget(box, (k - first) / 3, (k - first) % 3);
        graphs.push_back(graph::newgraph(nullptr, box, &window));
        graphtest::buildgallerypanel(*graphs.back(), k, kW, kH, ORVO_TEST_DATA);
    }
    window.show();
    QTimer::singleShot(300, [&] {
        for (int k = first; k < first + graphtest::kGalleryPage; ++k) {
            graph::GraphHandle& g = *graphs[static_cast<std::size_t>(k - first)];
            const std::string stem = dir + "/panel" + std::to_string(k);
            for (const auto& [ext, format] :
                 {std::pair{".svg", graph::ExportFormat::Svg}, std::pair{".pdf", graph::ExportFormat::Pdf}})
                if (const auto error = graph::exportgraph(g, stem + ext, format))
                    std::fprintf(stderr, "%s\n", error->c_str());
            g.paintbox->image().save(QString::fromStdString(stem + ".png"));
        }
    });
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc > 2 && std::string(argv[2]) == "gallery")
        return gallery(app, argv[1], 0);
    if (argc > 2 && std::string(argv[2]) == "gallery2")
        return gallery(app, argv[1], graphtest::kGalleryPage);
    QWidget window;
    window.setWindowTitle("Graph engine sample");
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* box = new graph::PlotBox(&window);
    box->setObjectName("PaintBox1");
    layout->addWidget(box);
    graph::grcontextP grc = graph::newgraph(nullptr, box, &window);
    // A second argument "showcase" shows the graph with axes, legend, colour
    // scale, ellipses, colour circles and texts at 640 x 480.
    const bool showcase = argc > 2 && std::string(argv[2]) == "showcase";
    if (showcase) {
        graphtest::buildshowcasegraph(*grc, 640, 480);
        window.resize(640, 480);
    } else {
        graphtest::buildsamplegraph(*grc);
        window.resize(graphtest::kSampleWidth, graphtest::kSampleHeight);
    }
    window.show();
    if (argc > 1) {
        const std::string dir = argv[1];
        // The folder by value: the timers fire after this block has ended.
        QTimer::singleShot(200, [&, dir] {
            for (const auto& [name, format] : {std::pair{"/sample.svg", graph::ExportFormat::Svg},
                                               std::pair{"/sample.pdf", graph::ExportFormat::Pdf}}) {
                if (const auto error = graph::exportgraph(*grc, dir + name, format))
                    std::fprintf(stderr, "%s\n", error->c_str());
            }
            box->image().save(QString::fromStdString(dir + "/sample.png"));
            window.resize(640, 420);
        });
        QTimer::singleShot(600, [box, dir] { box->image().save(QString::fromStdString(dir + "/sample_resized.png")); });
    }
    return app.exec();
}
