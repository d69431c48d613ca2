#pragma once
// The "Contingency table" window: Fisher's exact test and the Monte Carlo test
// run as one task after every fetch; the Tests tab reports the chi-squared
// test (or a sample against expected counts), Fisher's p, Cramer's V and the
// contingency coefficient; the Residuals tab shows one residual item per cell.

#include "base/arrays.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace ui {
class ReportView;
class ResultGrid;
} // namespace ui

namespace univariate {

// The table of one run, shared read-only with its tasks.
struct ContingencyData {
    TarrayDD values; // as selected
    TarrayII counts; // truncated toward zero (arrI)
    int rows = 0;
    int cols = 0;
};

} // namespace univariate

class TcontingencyForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TcontingencyForm(QWidget* owner);

    // Fetches the table, shows the window and starts the task.
    void execute();
    // Redoes the Tests tab on a task; false when it did not start.
    bool columnsplot();
    void filltable();

    void computeButtonClick();
    void expectedCheckChange();
    void residComboChange();

    ui::ReportView* contingency_HTMLText = nullptr;
    QCheckBox* expectedCheck = nullptr;
    QLineEdit* permEdit = nullptr;
    QPushButton* computeButton = nullptr;
    QComboBox* residCombo = nullptr;
    ui::ResultGrid* Grid1 = nullptr;

    // The window's state, for tests.
    const numlib::Tmyarray* arr() const { return m_arr.get(); }
    double fisherp() const { return m_fisherp; }
    bool exact_err() const { return m_exact_err; }
    const std::string& errmsg() const { return m_errmsg; }
    double chisqorg() const { return m_chisqorg; }

private:
    numlib::TmyarrayP m_arr;
    std::shared_ptr<const univariate::ContingencyData> m_data;
    bool m_exact_err = false;
    std::string m_errmsg;
    double m_chisqorg = 0.0;
    double m_fisherp = 0.0;
};
