#pragma once
// The bivariate regression window "Linear fit": straight lines fitted to one
// or several x-y pairs by the checked method, with reports, the residual
// grid, the slope comparison and two plots. One worker task computes every
// pair; the pair combos and the residual plot's controls only redisplay the
// results last delivered and stay usable while a run computes.

#include "graph/ui/plotpage.h"
#include "graph/ui/plotwindow.h"
#include "model/linmod.h"
#include "numlib/records.h"
#include "ui/options.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class TlinmodForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Linear fit", "linearmod-bi.html", {554, 421}};
    explicit TlinmodForm(QWidget* owner);
    ~TlinmodForm() override;

    // Fits every pair of the selection with the current method and options
    // (a worker task); the pairs and their results become the window's only
    // when a pair could be fitted.
    void execute();
    // Refits the pairs shown with the current method and options.
    void compute();
    void fillStats();
    void fillAnova();
    void fillResidualStats();
    void columnsPlot();
    void columnsPlot2();

    // The pairs of the results shown, and those results.
    const model::linmod::Input* input() const { return m_input.get(); }
    const model::linmod::Result* result() const { return m_result ? &*m_result : nullptr; }
    graph::GraphHandle* graph2() const { return grc2.get(); }
    std::int32_t numbins() const { return m_numbins; }

    graph::ImagePlotBox* PaintBox2 = nullptr;
    QCheckBox* zeroCheck = nullptr;
    QCheckBox* loglogCheck = nullptr;
    QCheckBox* confidenceCheck = nullptr;
    QCheckBox* forecastCheck = nullptr;
    QCheckBox* bootconfCheck = nullptr;
    QCheckBox* labelsCheck = nullptr;
    QRadioButton* OLSButton = nullptr;
    QRadioButton* RMAButton = nullptr;
    QRadioButton* MAButton = nullptr;
    QRadioButton* RobustButton = nullptr;
    QRadioButton* praisButton = nullptr;
    QLabel* slopeLabel = nullptr;
    QLabel* intLabel = nullptr;
    ui::ReportView* stat_HTMLText = nullptr;
    ui::ReportView* anova_HTMLText = nullptr;
    ui::ReportView* res_HTMLText = nullptr;
    ui::ReportView* compare_HTMLText = nullptr;
    QComboBox* pairCombo = nullptr;
    QComboBox* pairCombo2 = nullptr;
    QComboBox* pairCombo3 = nullptr;
    QComboBox* pairComboANOVA = nullptr;
    QRadioButton* res_scatRadio = nullptr;
    QRadioButton* res_histRadio = nullptr;
    QCheckBox* normalCheck = nullptr;
    QCheckBox* kernelCheck = nullptr;
    QCheckBox* labelsCheck2 = nullptr;

private:
    // A selection and the pairs read from it (error: the selection's refusal).
    struct Fitted {
        std::shared_ptr<const numlib::Tcolumns> columns;
        std::shared_ptr<const model::linmod::Input> input;
        std::string error;
    };
    // The options of a run, read on the GUI thread before it starts: the
    // bands a method does not have are unchecked and disabled.
    std::optional<model::linmod::Options> chosenOptions();
    // Takes a new selection's pairs: the pair combos and the one-pair labels.
    void adopt(const Fitted& data);
    void deliver(model::linmod::Result result, const model::linmod::Options& options);

    std::shared_ptr<const numlib::Tcolumns> m_columns;
    std::shared_ptr<const model::linmod::Input> m_input;
    std::optional<model::linmod::Result> m_result;
    model::linmod::Options m_shown;       // the options of m_result
    std::vector<QWidget*> m_pairWidgets;  // the combos and their labels
    std::vector<QWidget*> m_slopeWidgets; // the one-pair slope and intercept labels
    graph::PlotPage grc2;
    ui::BoundOptions<model::linmod::Options> m_options{this};
    std::int32_t m_numbins = 0;
    double m_startbin = 0.0, m_endbin = 0.0;
};
