#pragma once
// The several-sample tests window: two or more samples (columns, or one
// column split by its group column) compared by the one-way ANOVA with its
// effects and Tukey grids and residual plots, and by Kruskal-Wallis with
// Mann-Whitney and Dunn's pairwise grids. One worker task computes every
// result; the grids' combos and the residual plot options only redisplay the
// results last delivered, and stay usable while a run computes.

#include "graph/ui/plotwindow.h"
#include "numlib/records.h"
#include "ui/options.h"
#include "univariate/ANOVA.h"

#include <memory>
#include <optional>
#include <string>

class TANOVAForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Several-sample tests", "anova.html", {739, 409}};
    explicit TANOVAForm(QWidget* owner);
    ~TANOVAForm() override;

    void execute();

    // Display functions over the stored results.
    void fillEffects();
    void fillTukey();
    void fillMannWhitney();
    void fillDunns();
    // Rebuilds and draws the residual plot from the current options.
    void columnsPlot();

    // The samples of the last accepted run (none before it).
    const univariate::anova::Input* samples() const { return m_input.get(); }
    // The results last delivered (none before the first).
    const univariate::anova::Result* result() const { return m_result ? &*m_result : nullptr; }
    bool anovaOK() const { return m_anovaOK; }
    int numbins() const { return m_numbins; }
    double startbin() const { return m_startbin; }
    double endbin() const { return m_endbin; }

    ui::ReportView* anova_HTMLText = nullptr;
    ui::ReportView* kruskal_HTMLText = nullptr;
    ui::ResultGrid* Grid2 = nullptr; // Mann-Whitney
    ui::ResultGrid* Grid3 = nullptr; // Dunn
    ui::ResultGrid* Grid4 = nullptr; // effects
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QComboBox* mannwhitCombo = nullptr;
    QComboBox* dunnsCombo = nullptr;
    QSpinBox* binsSpin = nullptr;
    QLineEdit* startEdit = nullptr;
    QLineEdit* endEdit = nullptr;
    QCheckBox* normalCheck = nullptr;
    QCheckBox* kernelCheck = nullptr;
    QCheckBox* flipCheck = nullptr;
    QLabel* WLabel = nullptr;
    QLabel* pLabel = nullptr;

private:
    // The samples of a run, with the selection's refusal.
    struct Samples {
        std::shared_ptr<const univariate::anova::Input> input;
        std::string error;
    };
    void deliver(univariate::anova::Result result);
    // A Kruskal-Wallis pairwise grid in the mode of its combo: the p values,
    // their marks and the statistic (with statDigits digits) of the result.
    void fillPairwise(ui::ResultGrid* grid, const QComboBox* mode, TarrayDD univariate::anova::Kruskal::*p,
                      numlib::pairwise::Marks univariate::anova::Kruskal::*marks,
                      TarrayDD univariate::anova::Kruskal::*statistic, int statDigits);
    // A typed histogram edge: the plot follows each edge the option
    // accepts; a half-typed one leaves it as it is.
    void edgesEdited();

    std::shared_ptr<const univariate::anova::Input> m_input;
    std::optional<univariate::anova::Result> m_result; // last delivered
    std::optional<univariate::anova::Oneway> m_oneway; // of the last run, when its ANOVA succeeded
    univariate::anova::Residuals m_residuals;          // of the last successful ANOVA
    bool m_anovaOK = false;
    std::int32_t m_numbins = 1;
    double m_startbin = 0.0, m_endbin = 0.0;
    ui::BoundOptions<univariate::anova::Edges> m_edges{this};
};
