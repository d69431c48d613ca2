#pragma once
// The one-sample circular window: the rose or arrow plot on "Plot" and the
// statistics report on "Statistics". The statistics run as one worker task
// holding both random generators; the plot options redraw from the last
// completed result.

#include "geometry/circone.h"
#include "geometry/circrose.h"
#include "graph/ui/plotwindow.h"
#include "numlib/records.h"
#include "ui/options.h"

#include <memory>
#include <optional>

class TcirconeForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Circular analysis, one sample", "circ-onesample.html", {620, 520}};
    explicit TcirconeForm(QWidget* owner);
    ~TcirconeForm() override;

    void execute();
    // Starts the statistics task again on the column of the last completed
    // run with the options of now; false when it did not start.
    bool recompute();
    // Draws the plot from the last completed result.
    void columnsPlot();
    QWidget* Panel4 = nullptr;
    QRadioButton* roseRadio = nullptr;
    QRadioButton* arrowRadio = nullptr;
    QRadioButton* noneRadio = nullptr;
    QRadioButton* coarseRadio = nullptr;
    QRadioButton* fineRadio = nullptr;
    QCheckBox* orientCheck = nullptr;
    QCheckBox* geoCheck = nullptr;
    QCheckBox* equalareaCheck = nullptr;
    QCheckBox* meanCheck = nullptr;
    QCheckBox* countsCheck = nullptr;
    QCheckBox* kdeCheck = nullptr;
    QLineEdit* plotbinsEdit = nullptr;
    ui::ReportView* HTMLText1 = nullptr;
    // The last completed result (none before the first).
    const std::optional<geometry::circone::Result>& result() const { return m_result; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    geometry::circrose::Options plotOptions();
    // The options of a run, from the check boxes.
    geometry::circone::Options options() const;
    // The last completed result with the colours and name of its column.
    std::optional<geometry::circone::Result> m_result;
    ui::BoundOptions<geometry::circrose::Options> m_plotOptions{this}; // "Plot bins"
    TarrayCol m_resultColours;
    std::string m_resultName;
};
