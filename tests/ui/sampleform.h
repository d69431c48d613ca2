#pragma once
// The kit's example window, built for the tests only: it fetches two columns,
// reports N and mean per column on a report page (columns by <ind> stops) and
// a grid page, and sums the squares of the values on a worker task
// (Recompute) or in a loop on the GUI thread (Loop), "Repetitions" times.

#include "numlib/records.h"
#include "ui/analysisform.h"

#include <vector>

class QLineEdit;
class QPushButton;

namespace ui {
class ReportView;
class ResultGrid;
} // namespace ui

class TsampleForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Sample", "sample.html", {520, 360}};
    explicit TsampleForm(QWidget* owner);

    void execute();
    void recomputeButtonClick();
    void loopButtonClick();

    ui::ReportView* HTMLText1 = nullptr;
    ui::ResultGrid* Grid1 = nullptr;
    QLineEdit* repeatEdit = nullptr;
    QPushButton* recomputeButton = nullptr;
    QPushButton* loopButton = nullptr;

    const numlib::Tcolumns* columns() const { return m_columns.get(); }
    const std::vector<double>& sums() const { return m_sums; }
    int executions = 0; // runs of execute that got past the busy check

private:
    std::vector<std::vector<double>> values() const;
    void fill();

    numlib::TcolumnsP m_columns;
    std::vector<double> m_sums;
};
