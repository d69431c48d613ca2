#include "multivariate/silhouettekit.h"

#include "graph/ui/imageplotbox.h"
#include "multivariate/constrainedkit.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/gridfill.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QPushButton>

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

} // namespace multivariate::silhouettekit
