#pragma once
// "Radiocarbon calibration": one sample per row (14C age, one-sigma error),
// calibrated on IntCal20 or Marine20; the results grid, the curves' plot and
// the citation of the curve.

#include "graph/ui/plotwindow.h"
#include "numlib/records.h"
#include "stratigraphy/radiocarbon.h"
#include "ui/options.h"

#include <memory>
#include <optional>
#include <string>

class TradiocarbonForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Radiocarbon calibration", "radiocarbon.html", {729, 439}};
    explicit TradiocarbonForm(QWidget* owner);
    ~TradiocarbonForm() override;

    // Fetches and checks the selection, computes and shows the window; a
    // refused selection leaves the window as it was.
    void execute();
    // Computes every sample of the selection held with the current settings;
    // an invalid delta R stops it with the grid and picture as they were.
    void recompute();
    void intcal20RadioChange();

    // The options the controls say, the delta R boxes read on Marine20;
    // nothing after a refused box.
    std::optional<stratigraphy::radiocarbon::Options> readOptions();
    const stratigraphy::radiocarbon::Result* result() const { return m_result.get(); }

    QRadioButton* intcal20Radio = nullptr;
    QRadioButton* marinecal20Radio = nullptr;
    QLineEdit* deltaREdit = nullptr;
    QLineEdit* sigma_deltaREdit = nullptr;
    QRadioButton* bp1950Radio = nullptr;
    QRadioButton* bp2kRadio = nullptr;
    QRadioButton* bceRadio = nullptr;
    QRadioButton* percentileRadio = nullptr;
    QRadioButton* levelsetRadio = nullptr;
    QPushButton* computeButton = nullptr;
    ui::ReportView* refText = nullptr;

    // The plot page and its graph, open to callers.
    using graph::PlotWindow::grc;

private:
    // A selection of samples; `error` refuses it.
    struct Samples {
        std::shared_ptr<const numlib::Tmyarray> arr;
        std::string error;
    };
    // The result of a run with the options it calibrated with.
    struct Calibrated {
        stratigraphy::radiocarbon::Result result;
        stratigraphy::radiocarbon::Options options;
        std::string error;
    };
    // Draws the last result (the graph's re-plot routine too).
    void replot();

    std::shared_ptr<const numlib::Tmyarray> m_arr;
    stratigraphy::radiocarbon::Options m_options;
    ui::BoundOptions<stratigraphy::radiocarbon::Options> m_deltaR{this};
    std::unique_ptr<stratigraphy::radiocarbon::Result> m_result;
};
