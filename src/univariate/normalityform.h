#pragma once
// The normality tests window: Shapiro-Wilk, Anderson-Darling, Lilliefors and
// Jarque-Bera for every selected column, or for every group of a single
// column, in one grid. The computation (3 N simulated samples per column)
// runs on a worker task that holds the shared generator.

#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/options.h"
#include "univariate/normality.h"

#include <memory>
#include <optional>
#include <vector>

class TnormalityForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Tests for normal distribution", "normality.html", {560, 440}};
    explicit TnormalityForm(QWidget* owner);

    // Fetches, checks, shows the window and computes.
    void execute();
    // Reads the Monte Carlo count and recomputes on a worker task ("Recompute").
    void compute();

    const std::vector<univariate::normality::ColumnResult>& results() const { return m_results; }
    const numlib::Tcolumns* tested() const { return columns.get(); }

    ui::ResultGrid* normGrid = nullptr;
    QLineEdit* permEdit = nullptr;
    QPushButton* Button1 = nullptr;

private:
    // The tested columns and their values.
    struct Tested {
        std::shared_ptr<const numlib::Tcolumns> columns;
        univariate::normality::Input input;
    };
    void fill();

    ui::BoundOptions<univariate::normality::Options> m_options{this};
    std::shared_ptr<const numlib::Tcolumns> columns;
    std::vector<univariate::normality::ColumnResult> m_results;
};
