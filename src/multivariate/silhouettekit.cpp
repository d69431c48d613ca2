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

SilhouettePages::SilhouettePages(ui::AnalysisForm& form) : m_form(form)
{
    m_box = m_grc.build(form, {.caption = "Silhouette", .bitmap = QSize(368, 334), .minimum = QSize(200, 200)});
    const ui::SidePage& plot = m_grc.side();
    m_labels = plot.add(ui::checkBox("Row labels", "ylabelsCheck", plot.page));
    QObject::connect(m_labels, &QCheckBox::toggled, &form, [this] { plotSilhouette(); });
    m_settings = m_grc.addSettingsButton();
    m_grid = form.addGridPage("Silh. table", "silhouetteGrid");
}

SilhouettePages::~SilhouettePages() = default;

void SilhouettePages::showWidths(silhouette::Result widths, TarrayI c, int nc,
                                 std::shared_ptr<const numlib::Tmyarray> rec)
{
    m_widths = std::move(widths);
    m_c = std::move(c);
    m_nc = nc;
    m_record = std::move(rec);
    plotSilhouette();
}

void SilhouettePages::plotSilhouette()
{
    if (!m_record)
        return;
    if (m_grc.beginDrawing([this] { plotSilhouette(); })) {
        m_grc->axes = true;
        m_grc->discretecolorscheme = 1;
    }
    const int n = m_record->numrows;
    const std::vector<silhouette::TableRow> rows = silhouette::buildplot(
        *m_grc, m_widths.sil, m_c, n, m_nc, m_record->rownames, m_record->rowcolors, m_labels->isChecked());
    m_grid->beginUpdate();
    m_grid->clearCells();
    m_grid->setSize(3, n + 1);
    m_grid->setCell(0, 0, "Item");
    m_grid->setCell(1, 0, "Cluster");
    m_grid->setCell(2, 0, "Silhouette");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r) + 1;
        m_grid->setCell(0, row, constrainedkit::entryOf(m_record->rownames, rows[r].item - 1));
        m_grid->setCell(1, row, std::to_string(rows[r].cluster));
        m_grid->setCell(2, row, numlib::num(rows[r].width, 5));
    }
    m_grid->endUpdate();
    graph::autoscale(*m_grc, true, false);
    graph::drawgraph(*m_grc);
}

void fillClusters(ui::ResultGrid* grid, const numlib::Tmyarray& rec, const TarrayI& c)
{
    const int n = rec.numrows;
    ui::refill(*grid, 2, n + 1, [&] {
        grid->setCell(0, 0, "Item");
        grid->setCell(1, 0, "Cluster");
        for (int i = 1; i <= n; ++i) {
            grid->setCell(0, i, constrainedkit::entryOf(rec.rownames, i - 1));
            grid->setCell(1, i, std::to_string(c[static_cast<std::size_t>(i)]));
        }
    });
}

PartitionForm::PartitionForm(QWidget* owner, const QString& caption, const char* gridName) : ui::AnalysisForm(owner)
{
    m_grid = ui::named(new ui::ResultGrid(this), gridName);
    m_main = addSidePage(caption, m_grid);
    m_main.add(new QLabel("Number of clusters:", m_main.page));
    groupSpin = m_main.add(ui::spinBox("groupSpin", 1, 10, 2, m_main.page));
    registerComputeControl(groupSpin);
}

PartitionForm::~PartitionForm() = default;

QLabel* PartitionForm::addResultLabel(const char* caption, const char* name)
{
    m_main.add(new QLabel(caption, m_main.page));
    QLabel* label = m_main.add(ui::named(new QLabel(m_main.page), name));
    registerResultWidgets({label});
    return label;
}

void PartitionForm::addSilhouettePages()
{
    m_silhouette = std::make_unique<SilhouettePages>(*this);
}

void PartitionForm::adopt(std::shared_ptr<const numlib::Tmyarray> record)
{
    m_record = std::move(record);
    const QSignalBlocker block(groupSpin);
    groupSpin->setMaximum(m_record->numrows);
}

void PartitionForm::showPartition(const TarrayI& c, int nc, double deviation, const silhouette::Result& widths)
{
    fillClusters(m_grid, *m_record, c);
    wgssLabel->setText(QString::fromStdString(numlib::num(deviation, 5)));
    silLabel->setText(QString::fromStdString(numlib::num(widths.average, 5)));
    m_silhouette->showWidths(widths, c, nc, m_record);
}

} // namespace multivariate::silhouettekit
