#pragma once
// A plotting window for the graph window tests: a top-level owner whose
// layout holds only a plot box, and its graph with the preferences window.

#include "graph/ui/graphhandle.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/plotbox.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace graphtest {

struct PlotWindow {
    std::unique_ptr<QWidget> owner;
    graph::PlotBox* box = nullptr;
    graph::grcontextP grc;

    // A shown window whose plot box is w x h, with a new empty graph.
    PlotWindow(int w, int h)
    {
        graph::registerGraphWindows();
        owner = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(owner.get());
        layout->setContentsMargins(0, 0, 0, 0);
        box = new graph::PlotBox(owner.get());
        layout->addWidget(box);
        owner->resize(w, h);
        owner->show();
        QApplication::processEvents();
        grc = graph::newgraph(nullptr, box, owner.get());
    }
    ~PlotWindow() { graph::freegraph(grc); }

    graph::TgraphprefForm* pref() const { return qobject_cast<graph::TgraphprefForm*>(grc->prefForm.data()); }
    QImage& bitmap() const { return *grc->bitmap; }
};

} // namespace graphtest
