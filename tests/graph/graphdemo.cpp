// Shows the sample graph in a plot box that redraws on resize, for a look at
// the bitmap. With an output folder as argument it also writes sample.svg,
// sample.pdf and sample.png there (drawn at the window's size), then resizes
// the window to 640 x 420 and writes sample_resized.png.

#include "graph/ui/graphhandle.h"
#include "graph/ui/plotbox.h"
#include "samplegraph.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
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
        QTimer::singleShot(200, [&] {
            for (const auto& [name, format] : {std::pair{"/sample.svg", graph::ExportFormat::Svg},
                                               std::pair{"/sample.pdf", graph::ExportFormat::Pdf}}) {
                if (const auto error = graph::exportgraph(*grc, dir + name, format))
                    std::fprintf(stderr, "%s\n", error->c_str());
            }
            box->image().save(QString::fromStdString(dir + "/sample.png"));
            window.resize(640, 420);
        });
        QTimer::singleShot(600, [&] { box->image().save(QString::fromStdString(dir + "/sample_resized.png")); });
    }
    return app.exec();
}
