/*
 * Shared base of partition windows: it builds the cluster grid, the result labels and the
 * silhouette pages, and fills them from a partition. A caller sets up the labels and pages first,
 * then calls adopt() with the record, then showPartition(). The widths and clusters are kept, so
 * plotSilhouette() can redraw without computing them again.
 */
#include "multivariate/silhouettekit.h"

#include "graph/ui/imageplotbox.h"
#include "multivariate/constrainedkit.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/gridfill.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace multivariate::silhouettekit {

void fillClusters(ui::ResultGrid* grid, const numlib::Tmyarray& rec, const TarrayI& c)
{
    const int n = rec.numrows;
    ui::refill(*grid, 2, n + 1, [&] {
        grid->setCell(0, 0, "Item");
        grid->setCell(1, 0, "Cluster");
        for (int i = 1; i <= n; ++i) {
            // Names are 0-based while items and clusters are 1-based; grid row 0 holds the
            // headings.
            grid->setCell(0, i, constrainedkit::entryOf(rec.rownames, i - 1));
            grid->setCell(1, i, std::to_string(c[static_cast<std::size_t>(i)]));
        }
    });
}

PartitionKit::PartitionKit(QWidget* owner, const QString& caption, const char* gridName) : graph::PlotWindow(owner)
{
    m_grid = ui::named(new ui::ResultGrid(this), gridName);
    m_main = addSidePage(caption, m_grid);
    m_main.add(new QLabel("Number of clusters:", m_main.page));
    groupSpin = m_main.add(ui::spinBox("groupSpin", 1, 10, 2, m_main.page));
    registerComputeControl(groupSpin);
}

PartitionKit::~PartitionKit() = default;

QLabel* PartitionKit::addResultLabel(const char* caption, const char* name)
{
    m_main.add(new QLabel(caption, m_main.page));
    QLabel* label = m_main.add(ui::named(new QLabel(m_main.page), name));
    registerResultWidgets({label});
    return label;
}

// Must run before a partition is shown, because plotSilhouette() uses the check box and the table
// grid created here.
void PartitionKit::addSilhouettePages()
{
    const ui::SidePage plot = addPlot({.caption = "Silhouette", .bitmap = QSize(368, 334), .minimum = QSize(200, 200)});
    m_labels = plot.add(ui::checkBox("Row labels", "ylabelsCheck", plot.page));
    connect(m_labels, &QCheckBox::toggled, this, [this] { plotSilhouette(); });
    addSettingsButton();
    m_widthsGrid = addGridPage("Silh. table", "silhouetteGrid");
}

void PartitionKit::adopt(std::shared_ptr<const numlib::Tmyarray> record)
{
    m_record = std::move(record);
    // Lowering the maximum can force the spin box to a smaller value; the blocker keeps that from
    // being signalled as a choice by the user.
    const QSignalBlocker block(groupSpin);
    // There cannot be more non-empty clusters than rows.
    groupSpin->setMaximum(m_record->numrows);
}

// Needs the record from adopt(), and wgssLabel and silLabel already created, since all three are
// used without a check.
void PartitionKit::showPartition(const TarrayI& c, int nc, double deviation, const silhouette::Result& widths)
{
    fillClusters(m_grid, *m_record, c);
    wgssLabel->setText(QString::fromStdString(numlib::num(deviation, 5)));
    silLabel->setText(QString::fromStdString(numlib::num(widths.average, 5)));
    // The widths, clusters and their number must be stored before plotting, which reads them from
    // the members.
    m_widths = widths;
    m_c = c;
    m_nc = nc;
    plotSilhouette();
}

void PartitionKit::plotSilhouette()
{
    // The check box can be toggled before any record has been adopted.
    if (!m_record)
        return;
    if (grc.beginDrawing([this] { plotSilhouette(); })) {
        // Set only when beginDrawing() returns true; on other redraws these settings are left as
        // they are.
        grc->axes = true;
        grc->discretecolorscheme = 1;
    }
    const int n = m_record->numrows;
    // The returned rows follow the bars from top to bottom, so the table below matches the plot
    // line by line.
    const std::vector<silhouette::TableRow> rows = silhouette::buildPlot(
        *grc, m_widths.sil, m_c, n, m_nc, m_record->rownames, m_record->rowcolors, m_labels->isChecked());
    m_widthsGrid->beginUpdate();
    m_widthsGrid->clearCells();
    // One row per item plus the headings; each item belongs to one cluster and so yields one row.
    m_widthsGrid->setSize(3, n + 1);
    m_widthsGrid->setCell(0, 0, "Item");
    m_widthsGrid->setCell(1, 0, "Cluster");
    m_widthsGrid->setCell(2, 0, "Silhouette");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r) + 1;
        m_widthsGrid->setCell(0, row, constrainedkit::entryOf(m_record->rownames, rows[r].item - 1));
        m_widthsGrid->setCell(1, row, std::to_string(rows[r].cluster));
        m_widthsGrid->setCell(2, row, numlib::num(rows[r].width, 5));
    }
    m_widthsGrid->endUpdate();
    // Scaling follows buildPlot(), once the bars it has to fit are in the graph, and precedes the
    // drawing.
    graph::autoscale(*grc, true, false);
    graph::drawgraph(*grc);
}

} // namespace multivariate::silhouettekit
