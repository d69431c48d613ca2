#pragma once
// The "Logarithmic spiral fit" window: a logarithmic or Archimedean spiral
// through the selected points in their order, its centre found by a simplex
// search on the GUI thread; the plot and the report.

#include "graph/ui/plotwindow.h"
#include "model/logspiral.h"
#include "numlib/records.h"

#include <optional>
#include <string>

class TlogspiralForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Logarithmic spiral fit", "logspiral.html", {640, 480}};
    explicit TlogspiralForm(QWidget* owner);
    ~TlogspiralForm() override;

    void execute();
    // Fits the points of the fit shown with the checked type and shows the fit.
    void compute();
    void columnsPlot();
    void setLabels();

    QRadioButton* logRadioButton = nullptr;
    QRadioButton* archimedesRadioButton = nullptr;
    QCheckBox* labelsCheck = nullptr;
    QCheckBox* extraCheck = nullptr;
    QLabel* wLabel = nullptr;
    ui::ReportView* stat_HTMLText = nullptr;

    const std::optional<model::logspiral::Fit>& fit() const { return m_fit; }
    bool computed() const { return m_fit.has_value(); }

private:
    // What a fit runs on: the selection's points.
    struct Input {
        model::logspiral::Points points;
        std::string error;
    };

    model::logspiral::Points m_points; // the points of the fit shown, for redraws
    std::optional<model::logspiral::Fit> m_fit;
};
