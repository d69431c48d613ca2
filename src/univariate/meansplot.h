#pragma once
// The "Graph of means" page of the two-way ANOVA windows: the plot, "Flip
// axes", the "Factor order" radios and "Graph settings". The radios and the
// check box redraw from the means last given; nothing here recomputes.

#include "graph/ui/plotpage.h"
#include "univariate/meansgraph.h"
#include "ui/widgetsfwd.h"

#include <QObject>

namespace ui {
class AnalysisForm;
}

namespace univariate {

class MeansPlot : public QObject {
    Q_OBJECT
public:
    // Adds the page to the window's tabs.
    MeansPlot(ui::AnalysisForm* window, const QString& caption);
    ~MeansPlot() override;

    QWidget* page() const { return m_page; }
    // The means the next drawing shows.
    void setMeans(meansgraph::MeansTable means)
    {
        m_means = std::move(means);
        m_hasMeans = true;
    }
    // Rebuilds and draws the graph (the graph's re-plot routine too).
    void columnsPlot();
    graph::GraphHandle* graph() const { return m_grc.get(); }
    int drawings() const { return m_drawings; }

    graph::ImagePlotBox* PaintBox1 = nullptr;
    QCheckBox* flipCheck = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* ARadio = nullptr;
    QRadioButton* BRadio = nullptr;
    QPushButton* graphsetButton = nullptr;

private:
    ui::AnalysisForm* m_window;
    QWidget* m_page = nullptr;
    graph::PlotPage m_grc;
    meansgraph::MeansTable m_means;
    bool m_hasMeans = false;
    int m_drawings = 0;
};

} // namespace univariate
