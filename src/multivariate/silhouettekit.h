#pragma once
// The silhouette tabs both partitioning windows share: "Silhouette" (the bar
// plot with "Row labels" and "Graph settings") and "Silh. table"; the frame
// of those windows.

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

// The frame of the partitioning windows that cluster a chosen number of
// rows: the table of the rows' clusters on a side page with "Number of
// clusters:" groupSpin at the top of its column, the labels of the figures
// under it, and the silhouette tabs after the window's own.
class PartitionForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    ~PartitionForm() override;

    graph::GraphHandle* graph() const { return m_silhouette->graph(); }

protected:
    // The table `gridName` on the side page `caption`, and groupSpin (1 to
    // 10, 2), a control of the window's runs.
    PartitionForm(QWidget* owner, const QString& caption, const char* gridName);

    // "caption" and the label `name` under it in the column, emptied with
    // the results.
    QLabel* addResultLabel(const char* caption, const char* name);
    // The silhouette tabs; once the window's own pages are there.
    void addSilhouettePages();
    // A run's selection becomes the window's; groupSpin goes up to its rows
    // without starting a run.
    void adopt(std::shared_ptr<const numlib::Tmyarray> record);
    // The clusters c[1..n] of the rows held in the table, `deviation` in
    // wgssLabel, the average width in silLabel, and the widths drawn.
    void showPartition(const TarrayI& c, int nc, double deviation, const silhouette::Result& widths);

    ui::ResultGrid* m_grid = nullptr;
    ui::SidePage m_main;
    QSpinBox* groupSpin = nullptr;
    QLabel* wgssLabel = nullptr;
    QLabel* silLabel = nullptr;
    std::shared_ptr<const numlib::Tmyarray> m_record;

private:
    std::unique_ptr<SilhouettePages> m_silhouette;
};

} // namespace multivariate::silhouettekit
