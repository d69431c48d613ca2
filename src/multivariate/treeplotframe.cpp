/*
 * Builds the scrollable paint box with its options column and sizes the bitmap to the number of
 * leaves. A window calls addScrolledTree once for the frame, and sizeOneWayTree or sizeTreeBitmap
 * when a tree is to be shown; the first only works out a size and passes it to the second.
 */
#include "multivariate/treeplotframe.h"

#include "graph/ui/graphhandle.h"
#include "graph/ui/imageplotbox.h"
#include "graph/ui/plotpage.h"
#include "numlib/distances.h"
#include "ui/analysisform.h"
#include "ui/controls.h"
#include "ui/dialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace multivariate::treeplot {

ScrolledTree addScrolledTree(ui::AnalysisForm* form, graph::PlotPage& page, int panelWidth)
{
    ScrolledTree t;
    QWidget* client = form->client();
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // The client's layout must be a QVBoxLayout, as the cast is not checked.
    static_cast<QVBoxLayout*>(client->layout())->addLayout(row, 1);
    t.scroll = ui::named(new QScrollArea(client), "ScrollBox1");
    // The scroll area must leave the paint box at the size sizeTreeBitmap gives it, or a long tree
    // would be squeezed into the view.
    t.scroll->setWidgetResizable(false);
    t.scroll->setBackgroundRole(QPalette::Base);
    t.paint = page.build(*form, {.bitmap = QSize(391, 380), .scroll = t.scroll});
    t.paint->setResizeHandler([](const QSize&) {});
    row->addWidget(t.scroll, 1);
    form->setPageSource(client, t.paint, t.paint);
    t.panel = new QWidget(client);
    t.panel->setFixedWidth(panelWidth);
    t.column = new QVBoxLayout(t.panel);
    t.column->setContentsMargins(4, 0, 0, 0);
    row->addWidget(t.panel);
    return t;
}

QComboBox* addIndexCombo(const ScrolledTree& tree)
{
    tree.column->addWidget(new QLabel("Similarity index", tree.panel));
    QComboBox* combo = ui::comboBox("corrCombo", numlib::kDistanceNames, tree.panel);
    combo->setMaxVisibleItems(25);
    tree.column->addWidget(combo);
    return combo;
}

void sizeTreeBitmap(graph::GraphHandle& g, graph::ImagePlotBox* paint, QSize size, int M, int bigRows)
{
    // The division is in integers, so the font shrinks in whole steps: 1000 leaves keep 11, 1120
    // give 10. From 4320 on the result would be 0 or less, which the next test raises to 1.
    if (M > bigRows)
        g.fontsize = static_cast<float>(11 - (M - 800) / 320);
    if (g.fontsize < 1)
        g.fontsize = 1;
    if (!paint->allocateBitmap(size)) {
        ui::Dialogs::error("Not enough memory for this computation");
        return;
    }
    paint->resize((QSizeF(size) * paint->displayScale()).toSize());
    graph::setscale(g);
    graph::drawgraph(g);
    paint->update();
}

void sizeOneWayTree(graph::GraphHandle& g, graph::ImagePlotBox* paint, QSize view, bool flipped, int M, int bigRows)
{
    double w = view.width();
    double h = view.height();
    double& along = flipped ? h : w;
    // Fifty leaves need 600, so a view of 400 is stretched and one of 900 is kept. The other side
    // stays at the view's size.
    along = M > bigRows ? 8100 : std::max(along, 10.0 * M + 100);
    sizeTreeBitmap(g, paint, QSize(static_cast<int>(w), static_cast<int>(h)), M, bigRows);
}

bool passesShownTreeOn(const ui::AnalysisForm& form, const char* question)
{
    return !form.isStale() || ui::Dialogs::confirm(QString::fromUtf8(question));
}

} // namespace multivariate::treeplot
