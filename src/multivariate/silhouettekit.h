#pragma once
// The silhouette tabs both partitioning windows share: "Silhouette" (the bar
// plot with "Row labels" and "Graph settings") and "Silh. table".

#include "graph/ui/plotpage.h"
#include "multivariate/silhouette.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>

namespace multivariate::silhouettekit {

// The table of a partition: "Item" and "Cluster", the rows' names and
// their clusters c[1..n] of the rows of rec.
void fillClusters(ui::ResultGrid* grid, const numlib::Tmyarray& rec, const TarrayI& c);

class SilhouettePages {
public:
    // Adds the two tabs to `form`.
    explicit SilhouettePages(ui::AnalysisForm& form);
    ~SilhouettePages();

    // The widths of a partition c[1..n] into nc clusters of the rows of rec;
    // draws them and fills the table.
    void showWidths(silhouette::Result widths, TarrayI c, int nc, std::shared_ptr<const numlib::Tmyarray> rec);
    void plotSilhouette();
    graph::GraphHandle* graph() const { return m_grc.get(); }

private:
    ui::AnalysisForm& m_form;
    graph::ImagePlotBox* m_box = nullptr;
    QCheckBox* m_labels = nullptr;
    QPushButton* m_settings = nullptr;
    ui::ResultGrid* m_grid = nullptr;
    graph::PlotPage m_grc;
    silhouette::Result m_widths;
    TarrayI m_c;
    int m_nc = 0;
    std::shared_ptr<const numlib::Tmyarray> m_record;
};

} // namespace multivariate::silhouettekit
