/*
 * Shows one tree of the document's collection at a time and deletes trees from it. Opening the
 * window, a notice from the document and both delete handlers run readCollection first, which fits
 * the controls to the collection, and then treePlot; the spin box and the two check boxes go
 * straight to treePlot. There buildTree refills the graph from the selected tree before it is
 * drawn. Layout coordinates are written into the document's own tree nodes, so every build lays
 * the tree out afresh.
 */
#include "multivariate/treecollform.h"

#include "base/format.h"
#include "graph/core/scaling.h"
#include "graph/core/texts.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/treedraw.h"
#include "ui/controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

namespace td = multivariate::treedraw;

namespace {

constexpr std::uint32_t kLabelBlack = 0xff000000u;

std::string lengthLabel(double x)
{
    return base::formatGeneral(x, 3);
}

} // namespace

TtreecollForm::TtreecollForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    const ui::SidePage trees = addPlot({.caption = "Trees", .bitmap = QSize(392, 343)});
    trees.add(new QLabel("Number of trees:", trees.page));
    numtreesLabel = trees.add(ui::named(new QLabel("0", trees.page), "numtreesLabel"));
    trees.add(new QLabel("View tree no.:", trees.page));
    treeSpin = trees.add(ui::named(new QSpinBox(trees.page), "treeSpin"));
    treeSpin->setRange(1, 1);
    treeSpin->setValue(1);
    branchCheck = trees.add(ui::checkBox("Branch lengths", "branchCheck", trees.page));
    phyloCheck = trees.add(ui::checkBox("Phylogram", "phyloCheck", trees.page));
    deleteoneButton = trees.add(ui::pushButton("Delete from collection", "deleteoneButton", trees.page));
    deleteallButton = trees.add(ui::pushButton("Clear collection", "deleteallButton", trees.page));
    grc.addSettingsButton("graphsetButton1");
    auto* consensus = new QWidget(this);
    TabControl1()->addTab(consensus, "Consensus");
    TabControl1()->setTabEnabled(1, false);
    TabControl1()->setCurrentIndex(0);

    // Connected after the range and value are set, so that setting them up does not draw.
    connect(treeSpin, &QSpinBox::valueChanged, this, [this] { treePlot(); });
    connect(branchCheck, &QCheckBox::toggled, this, [this] { treePlot(); });
    connect(phyloCheck, &QCheckBox::toggled, this, [this] { treePlot(); });
    connect(deleteoneButton, &QPushButton::clicked, this, &TtreecollForm::deleteoneButtonClick);
    connect(deleteallButton, &QPushButton::clicked, this, &TtreecollForm::deleteallButtonClick);
}

TtreecollForm::~TtreecollForm() = default;

numlib::Forest* TtreecollForm::forest() const
{
    return m_doc ? m_doc->mainForest.get() : nullptr;
}

void TtreecollForm::execute()
{
    readCollection();
    {
        // Without the blocker a changed value would draw here and again below; with the value
        // already 1 no signal would come at all, hence the explicit treePlot.
        const QSignalBlocker block(treeSpin);
        treeSpin->setValue(1);
    }
    treePlot();
    QWidget::show();
}

void TtreecollForm::readCollection()
{
    const int n = m_doc ? static_cast<int>(m_doc->treeCount()) : 0;
    numtreesLabel->setText(QString::number(n));
    {
        const QSignalBlocker block(treeSpin);
        // An empty collection keeps the range 1..1. Shrinking the range can clamp the value and
        // fire valueChanged, so it is blocked and the callers plot once they have settled the
        // value.
        treeSpin->setRange(1, std::max(n, 1));
    }
    for (QWidget* w :
         {static_cast<QWidget*>(treeSpin), static_cast<QWidget*>(branchCheck), static_cast<QWidget*>(phyloCheck),
          static_cast<QWidget*>(deleteoneButton), static_cast<QWidget*>(deleteallButton)})
        w->setEnabled(n > 0);
}

void TtreecollForm::treesChanged()
{
    // A delete handler sets the flag around its change to the document, because it reads the
    // collection and chooses the next tree itself.
    if (m_ownChange)
        return;
    readCollection();
    treePlot();
}

void TtreecollForm::treePlot()
{
    // The presets are applied only when grc is first set up; later redraws leave these options as
    // they are.
    if (!grc && grc.beginDrawing([this] { buildTree(); })) {
        grc->axes = false;
        grc->frame = false;
        grc->fixedlabels = true;
        grc->vertfontrotation = 45;
    }
    buildTree();
    graph::drawgraph(*grc);
}

void TtreecollForm::buildTree()
{
    graph::cleargraph(*grc);
    numlib::Forest* f = forest();
    // The spin box counts from 1, the forest from 0. The graph is already cleared, so without a
    // tree to show it stays empty.
    const int k = treeSpin->value() - 1;
    if (!f || k < 0 || k >= static_cast<int>(f->size()) || !(*f)[static_cast<std::size_t>(k)]->root)
        return;
    graph::setscale(*grc);
    numlib::nodeT& root = *(*f)[static_cast<std::size_t>(k)]->root;
    const std::int32_t M = td::countleaves(root);
    std::int32_t clevel = 0;
    td::set_node_xy(root, clevel);
    const bool lengths = branchCheck->isChecked();
    if (!phyloCheck->isChecked()) {
        td::plotree(*grc, root, [lengths](graph::grcontext& g, const numlib::nodeT& n, bool right) {
            if (lengths)
                graph::addtext(g, right ? n.x - 0.4 : n.x + 0.3, n.y - 0.1, 2, td::kTreeBlue,
                               lengthLabel(n.branchlength), true);
        });
    } else {
        td::plot_phylo(
            *grc, root,
            [lengths](graph::grcontext& g, const numlib::nodeT& n, bool) {
                // The label sits halfway down the vertical line: a node at depth 7 with branch
                // length 4 is labelled at 5. A leaf with no branch length gets none.
                if (lengths && (n.left || n.branchlength > 0))
                    graph::addtext(g, n.x + 0.2, n.y - n.branchlength / 2, 2, td::kTreeBlue,
                                   lengthLabel(n.branchlength), true);
            },
            [](graph::grcontext& g, const numlib::nodeT& n, bool) {
                graph::addtextrot(g, n.x, n.y, 1, 0, kLabelBlack, n.leafname);
            });
    }
    graph::autoscale(*grc, true, false);
    // Set after autoscale so that these limits stand: five leaves at x = 1 to 5 give an axis from
    // 0 to 6, one unit free on either side.
    grc->xscalestart = 0;
    grc->xscaleend = M + 1;
    graph::setscale(*grc);
    if (!phyloCheck->isChecked()) {
        std::vector<const numlib::nodeT*> leaves;
        td::leavesInOrder(root, leaves);
        // Leaf i + 1 in this walk has x = i + 1, since set_node_xy numbers the leaves in the same
        // left-to-right order.
        for (std::size_t i = 0; i < leaves.size(); ++i)
            graph::addtoplabel(*grc, static_cast<double>(i + 1), M, 10, kLabelBlack, leaves[i]->leafname);
    }
}

void TtreecollForm::deleteoneButtonClick()
{
    if (!m_doc || m_doc->treeCount() == 0)
        return;
    // Read before the removal, because readCollection may clamp it. Deleting tree 3 then shows
    // tree 2; deleting tree 1 shows the new first tree.
    const int value = treeSpin->value();
    m_ownChange = true;
    m_doc->removeTree(static_cast<std::size_t>(value - 1));
    m_ownChange = false;
    m_doc->dirtyflag = true;
    readCollection();
    {
        const QSignalBlocker block(treeSpin);
        if (value > 1)
            treeSpin->setValue(value - 1);
    }
    treePlot();
}

void TtreecollForm::deleteallButtonClick()
{
    if (!m_doc)
        return;
    m_ownChange = true;
    m_doc->clearTrees();
    m_ownChange = false;
    m_doc->dirtyflag = true;
    readCollection();
    {
        const QSignalBlocker block(treeSpin);
        treeSpin->setValue(1);
    }
    treePlot();
}
