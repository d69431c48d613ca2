/*
 * Shows one basket entry, or the objects of all entries together, in a graph that belongs to this
 * window. execute stores the index, drops the old graph and lets columnsPlot build a new one from
 * the basket. The basket's entries are only read, so editing the graph here leaves them as they
 * were.
 */
#include "graph/ui/basketmergeform.h"

#include "graph/ui/basketform.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/plotbox.h"
#include "ui/controls.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>

namespace graph {

TbasketmergeForm::TbasketmergeForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setObjectName("basketmergeForm");
    Panel1 = bottomPanel();
    Panel1->setObjectName("Panel1");
    helpButton()->hide();
    setCopyAction([this] { copyBitmap(); });
    QPushButton* settings = addSettingsButton("Graph settings", "graphsetButton", [this] { openSettings(); });
    // Close, Copy, Graph settings, Print.
    bottomLayout()->removeWidget(settings);
    // removeWidget takes the button out of the layout but not from its parent, so it can be put
    // back just before Print.
    bottomLayout()->insertWidget(bottomLayout()->indexOf(printButton()), settings);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    PaintBox1 = ui::named(new PlotBox(client()), "PaintBox1");
    // The 392 pixels here and the 148 of Panel2 add up to the window's width of 540.
    PaintBox1->resizeBitmap(QSize(392, 360));
    row->addWidget(PaintBox1, 1);
    Panel2 = ui::named(new QWidget(client()), "Panel2");
    Panel2->setFixedWidth(148);
    row->addWidget(Panel2);
    client()->layout()->setContentsMargins(0, 0, 0, 0);
    static_cast<QBoxLayout*>(client()->layout())->addLayout(row, 1);
    describe(description);
}

TbasketmergeForm::~TbasketmergeForm()
{
    // Runs while PaintBox1 still exists, as child widgets go later in the base destructor, so the
    // handle can detach itself from it.
    freegraph(grc);
}

void TbasketmergeForm::execute(int index)
{
    // indx must be set before columnsPlot reads it. Freeing the graph first makes columnsPlot
    // start from default settings and a new preferences window; called by itself, it empties and
    // reuses the present graph.
    indx = index;
    freegraph(grc);
    columnsPlot();
    show();
}

void TbasketmergeForm::columnsPlot()
{
    if (grc)
        cleargraph(*grc);
    else
        grc = newgraph(nullptr, PaintBox1, this);
    // The owning basket comes first; the program's current basket is the fallback when the parent
    // is some other widget.
    auto* owner = qobject_cast<TbasketForm*>(parentWidget());
    const TbasketForm* basket = owner != nullptr ? owner : basketForm();
    // Gives entries something to refer to when there is no basket at all.
    static const std::vector<std::unique_ptr<grcontext>> kNone;
    const auto& entries = basket != nullptr ? basket->basket() : kNone;
    if (indx == -1) {
        for (const auto& entry : entries)
            appendobjects(*grc, entry->grobjects);
    } else if (indx >= 0 && indx < static_cast<int>(entries.size())) {
        const grcontext& e = *entries[static_cast<std::size_t>(indx)];
        appendobjects(*grc, e.grobjects);
        // A single entry brings its own ranges and drawing sizes. They must be in place before
        // setscale and drawgraph; merged entries contribute objects alone.
        grc->xscalestart = e.xscalestart;
        grc->yscalestart = e.yscalestart;
        grc->ellipselevel = e.ellipselevel;
        grc->symbolsize = e.symbolsize;
        grc->xscaleend = e.xscaleend;
        grc->yscaleend = e.yscaleend;
        grc->penwidth = e.penwidth;
    }
    // An index beyond the basket shows an empty graph.
    setscale(*grc);
    // Entries can have quite different ranges, so the merged view is fitted to all objects, after
    // they have been added. A single entry keeps the ranges it was stored with.
    if (indx == -1)
        autoscale(*grc, true, true);
    drawgraph(*grc);
    PaintBox1->update();
}

void TbasketmergeForm::copyBitmap()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(PaintBox1->image());
}

void TbasketmergeForm::openSettings()
{
    if (grc)
        opengraphsettings(*grc);
}

} // namespace graph
