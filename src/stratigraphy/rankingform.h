#pragma once
// "Ranking-scaling": events (columns) recorded at levels in wells (rows)
// ranked into an optimum sequence and scaled; the two result grids and four
// plots (event distribution, scattergram of a well, dendrogram, deviations of
// an event from the lines of correlation).

#include "graph/ui/plotwindow.h"
#include "numlib/records.h"
#include "stratigraphy/rasc.h"
#include "ui/options.h"

#include <memory>

class TrankingForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Ranking-scaling", "rasc.html", {584, 474}};
    explicit TrankingForm(QWidget* owner);
    ~TrankingForm() override;

    // Fetches the selection and shows the window; nothing is computed.
    void execute();
    void goButtonClick();

    void fillRanking();
    void fillScaling();
    void plotEvDistrib();
    void plotScatter();
    void plotDendro();
    void plotVariance();

    const stratigraphy::rasc::Result* result() const { return m_result.get(); }

    QLineEdit* Edit1 = nullptr; // well threshold
    QLineEdit* Edit2 = nullptr; // tolerance
    QLineEdit* Edit3 = nullptr; // pair threshold
    QLineEdit* Edit4 = nullptr; // scaling threshold
    QPushButton* goButton = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label10 = nullptr;
    ui::ResultGrid* rankingGrid = nullptr;
    ui::ResultGrid* scalingGrid = nullptr;
    graph::ImagePlotBox* PaintBox2 = nullptr;
    graph::ImagePlotBox* PaintBox3 = nullptr;
    graph::ImagePlotBox* PaintBox4 = nullptr;
    QPushButton* graphsetButton1 = nullptr;
    QPushButton* graphsetButton2 = nullptr;
    QPushButton* graphsetButton3 = nullptr;
    QPushButton* graphsetButton4 = nullptr;
    QSpinBox* wellSpin = nullptr;
    QLabel* wellLabel = nullptr;
    QCheckBox* rankdepthCheck = nullptr;
    QCheckBox* scaledoptseqCheck = nullptr;
    QCheckBox* LOCCheck = nullptr;
    QCheckBox* labelCheck = nullptr;
    QSpinBox* varianceSpin = nullptr;
    QLabel* eventLabel = nullptr;
    QCheckBox* rankdepthvarCheck = nullptr;
    QCheckBox* scaledoptseqvarCheck = nullptr;
    // The first plot page is the window's own (grc); grc1 names it beside the others.
    graph::PlotPage& grc1 = grc;
    graph::PlotPage grc2, grc3, grc4;

private:
    // The thresholds' messages, then the ranking's and scaling's pages and plots.
    void showResult(stratigraphy::rasc::Result result);
    // Empties (or creates) a plot's graph and scales it.
    void prepare(graph::PlotPage& page, void (TrankingForm::*replot)());

    std::shared_ptr<const numlib::Tmyarray> m_arr;
    ui::BoundOptions<stratigraphy::rasc::Thresholds> m_thresholds{this};
    std::unique_ptr<stratigraphy::rasc::Result> m_result;
};
