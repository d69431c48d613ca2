#pragma once
// The frame shared by the curve-fit windows: the plot box, the two-column
// selection taken by the execute pattern, and the plot of the data with a
// fitted curve and its band, drawn from the data a result belongs to.

#include "graph/ui/plotpage.h"
#include "model/curvefit.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <functional>
#include <memory>

namespace model {

class CurveFitKit : public ui::AnalysisForm {
    Q_OBJECT
public:
    ~CurveFitKit() override;
    graph::GraphHandle* graph() const { return grc.get(); }
    // Rebuilds and draws the plot of the fit last delivered.
    virtual void columnsplot() = 0;

    graph::ImagePlotBox* PaintBox1 = nullptr;

protected:
    // A plot box with a bitmap of `bitmap` pixels.
    CurveFitKit(QWidget* owner, QSize bitmap);
    // Fetches the selection (nothing while busy) and checks it; on success it replaces the
    // window's data, otherwise its message is shown and nothing changes.
    bool takeSelection(std::int32_t minPairs = 3, const char* fewPairs = curvefit::kThreePairs);
    // The data of the selection last taken.
    const std::shared_ptr<const curvefit::Columns>& data() const { return m_data; }
    const std::shared_ptr<const curvefit::Pairs>& pairs() const { return m_pairs; }
    // The "Plot" tab: the plot box and a control panel of `width` pixels on
    // its right; returns the panel's column layout.
    QVBoxLayout* addPlotPanel(int width);
    // "Graph settings" (graphsetButton) at the foot of `column`: the plot's
    // preferences, disabled until the first plot.
    QPushButton* addGraphButton(QBoxLayout* column);
    // The same at the foot of `page`, the window's page around the plot box.
    QPushButton* addGraphButton(const ui::SidePage& page);
    // Draws `plot` over the points of `data` (created on first use).
    void drawCurve(const curvefit::Columns& data, const curvefit::CurvePlot& plot);
    // Empties the plot (created on first use), lets build fill it, and draws it.
    void drawPlot(const std::function<void(graph::grcontext&)>& build);

private:
    numlib::TcolumnsP m_columns;
    std::shared_ptr<const curvefit::Columns> m_data;
    std::shared_ptr<const curvefit::Pairs> m_pairs;
    graph::PlotPage grc;
};

} // namespace model
