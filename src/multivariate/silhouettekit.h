#pragma once
// The frame of the partitioning windows, with the silhouette tabs they
// share, and the table of a partition's clusters.

#include "graph/ui/plotwindow.h"
#include "multivariate/silhouette.h"
#include "numlib/records.h"

#include <memory>

namespace multivariate::silhouettekit {

// The table of a partition: "Item" and "Cluster", the rows' names and
// their clusters c[1..n] of the rows of rec.
void fillClusters(ui::ResultGrid* grid, const numlib::Tmyarray& rec, const TarrayI& c);

// The frame of the partitioning windows that cluster a chosen number of
// rows: the table of the rows' clusters on a side page with "Number of
// clusters:" groupSpin at the top of its column, the labels of the figures
// under it, and after the window's own pages the silhouette tabs,
// "Silhouette" (the bar plot with "Row labels" and "Graph settings") and
// "Silh. table".
class PartitionKit : public graph::PlotWindow {
    Q_OBJECT
public:
    ~PartitionKit() override;

protected:
    // The table `gridName` on the side page `caption`, and groupSpin (1 to
    // 10, 2), a control of the window's runs.
    PartitionKit(QWidget* owner, const QString& caption, const char* gridName);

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
    // The widths of the partition shown, drawn and listed in their table.
    void plotSilhouette();

    QCheckBox* m_labels = nullptr;
    ui::ResultGrid* m_widthsGrid = nullptr;
    silhouette::Result m_widths;
    TarrayI m_c;
    int m_nc = 0;
};

} // namespace multivariate::silhouettekit
