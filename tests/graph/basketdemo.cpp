// Shows the graph windows for a look: "prefs" the preferences window of the
// showcase graph beside its plot, "basket" the basket holding three graphs,
// "merged" the merged view of two of them, "show" the view of one (a manual
// check, not run by CTest).

#include "common/testdata.h"
#include "graph/core/scaling.h"
#include "graph/ui/basketform.h"
#include "graph/ui/basketmergeform.h"
#include "graph/ui/graphhandle.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/plotbox.h"
#include "gallery.h"
#include "samplegraph.h"

#include <QApplication>
#include <QListWidget>
#include <QVBoxLayout>

#include <string>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "prefs";
    graph::registerGraphWindows();
    graph::TbasketForm basket;

    QWidget window;
    window.setWindowTitle("Plot");
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* box = new graph::PlotBox(&window);
    layout->addWidget(box);
    window.resize(560, 440);
    window.move(0, 0);
    window.show();
    app.processEvents();
    graph::grcontextP grc = graph::newgraph(nullptr, box, &window);

    // Three graphs into the basket: the showcase, a gallery panel, the sample.
    graphtest::buildshowcasegraph(*grc, box->width(), box->height());
    grc->name = "Two groups";
    graph::drawgraph(*grc);
    basket.add(*grc);
    graph::cleargraph(*grc);
    graphtest::buildgallerypanel(*grc, 4, box->width(), box->height(), ORVO_TEST_DATA);
    grc->name = "Rose diagram";
    graph::setscale(*grc);
    graph::drawgraph(*grc);
    basket.add(*grc);
    graph::cleargraph(*grc);
    graphtest::buildsamplegraph(*grc);
    grc->name = "Symbols and arrows";
    graph::setscale(*grc);
    graph::drawgraph(*grc);
    basket.add(*grc);
    graph::cleargraph(*grc);
    graphtest::buildshowcasegraph(*grc, box->width(), box->height());
    graph::drawgraph(*grc);

    if (mode == "prefs") {
        graph::opengraphsettings(*grc);
        grc->prefForm->move(570, 0);
    } else if (mode == "basket") {
        basket.move(0, 0);
        basket.show();
        basket.BitmapSelector1->item(1)->setSelected(true);
        basket.raise();
    } else if (mode == "merged") {
        // Two of them merged: the rose goes, then "Show merged".
        basket.move(600, 0);
        basket.show();
        basket.BitmapSelector1->item(1)->setSelected(true);
        basket.deleteButtonClick();
        basket.mergeButtonClick();
        if (auto* view = basket.findChild<graph::TbasketmergeForm*>())
            view->move(0, 0);
    } else {
        basket.move(600, 0);
        basket.show();
        basket.BitmapSelector1->item(0)->setSelected(true);
        basket.showButtonClick();
        if (auto* view = basket.findChild<graph::TbasketmergeForm*>())
            view->move(0, 0);
    }
    return app.exec();
}
