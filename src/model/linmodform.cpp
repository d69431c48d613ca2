/*
 * Puts the regression window together and moves each run from selection to display. execute turns
 * the fetched columns into x-y pairs, chosenOptions reads the method and check boxes, fitPairs
 * computes in the worker, and deliver stores the outcome and refreshes the reports, grid and
 * plots. m_input, m_result and m_shown belong together: the fill and plot methods combine the
 * three, so adopt must install new pairs before deliver stores their result. The displays take
 * method and transformation from m_shown, not from the buttons, which may already have moved on.
 */
#include "model/linmodform.h"

#include "base/messages.h"
#include "graph/core/grcontext.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/radiocolumn.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace lm = model::linmod;

namespace {

// The bitmap of both plot pages.
constexpr QSize kPlotBitmap(394, 355);

// "x-y pair:" and a combo below the view of a report page.
QComboBox* pairRow(QWidget* view, const QString& name, std::vector<QWidget*>& pairWidgets)
{
    // The view must already sit on a page with a QVBoxLayout, because the cast further down is
    // unchecked.
    QWidget* page = view->parentWidget();
    auto* row = new QHBoxLayout;
    row->setContentsMargins(6, 4, 6, 4);
    auto* label = new QLabel("x-y pair:", page);
    auto* combo = ui::named(new QComboBox(page), name);
    combo->setMinimumWidth(160);
    row->addWidget(label);
    row->addWidget(combo);
    row->addStretch(1);
    static_cast<QVBoxLayout*>(page->layout())->addLayout(row);
    // The caption is recorded along with the combo so that adopt hides both when there is a single
    // pair.
    pairWidgets.push_back(label);
    pairWidgets.push_back(combo);
    return combo;
}

// A run's fit of every pair and the options it was made with. A run none of
// whose pairs could be fitted failed: the last of the messages its pairs
// told is its error, which the kit tells after the others.
struct Fit {
    lm::Result result;
    lm::Options options;
    std::string error;
};

// Collects the messages of the whole computation first, then decides whether the run failed, and
// only then passes them on. The decision needs every pair's outcome, so nothing can be told while
// the pairs are still being computed.
Fit fitPairs(const lm::Input& input, const lm::Options& options, const base::ProgressCallback& progress)
{
    base::RecordingSink told;
    Fit fit;
    fit.options = options;
    {
        // The redirection lasts only for this inner block. If it still held during the loop at the
        // end, the repeated messages would land in the list being walked instead of reaching the
        // user.
        const base::ScopedMessageSink scope(told);
        fit.result = lm::compute(input, options, progress);
    }
    auto& messages = told.messages;
    // One fitted pair is enough for success. An empty list of pairs also counts as failed, since
    // none_of is true for it.
    const bool failed = std::none_of(fit.result.pairs.begin(), fit.result.pairs.end(),
                                     [](const lm::PairResult& p) { return p.fitted; });
    // The last message is taken out of the list so that it isn't told twice. With a warning, error
    // A and error B collected and no pair fitted, B becomes fit.error while the warning and A are
    // told below.
    if (failed && !messages.empty() && messages.back().first == base::MessageKind::Error) {
        fit.error = std::move(messages.back().second);
        messages.pop_back();
    } else if (failed) {
        // Reached when the pairs told nothing, or when their last message was not an error; in the
        // second case that message stays in the list and is still told.
        fit.error = lm::kRegressionError;
    }
    for (const auto& [kind, text] : messages)
        base::showMessage(kind, text);
    return fit;
}

} // namespace

// Creates the pages in tab order, then binds the option controls, and connects signals last, so
// that setting up the initial states starts no fit or drawing through these handlers.
TlinmodForm::TlinmodForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);
    TabControl1()->setObjectName("TabControl1");

    // Plot
    const ui::SidePage plot =
        addPlot({.caption = "Plot", .bitmap = kPlotBitmap, .pageName = "TabItemPlot", .minimum = QSize(200, 200)});
    zeroCheck = plot.add(ui::checkBox("Zero intercept", "zeroCheck", plot.page));
    loglogCheck = plot.add(ui::checkBox("Log-log", "loglogCheck", plot.page));
    confidenceCheck = plot.add(ui::checkBox("95% regression", "confidenceCheck", plot.page));
    forecastCheck = plot.add(ui::checkBox("95% forecast", "forecastCheck", plot.page));
    bootconfCheck = plot.add(ui::checkBox("95% bootstrap", "bootconfCheck", plot.page));
    labelsCheck = plot.add(ui::checkBox("Labels", "labelsCheck", plot.page));
    QGroupBox* method = plot.add(ui::groupBox("Method", "GroupBox1", plot.page));
    auto* methods = new QVBoxLayout(method);
    OLSButton = ui::added(methods, ui::radioButton("Ordinary LS", "OLSButton", method, true));
    RMAButton = ui::added(methods, ui::radioButton("RMA", "RMAButton", method));
    MAButton = ui::added(methods, ui::radioButton("MA", "MAButton", method));
    RobustButton = ui::added(methods, ui::radioButton("Robust", "RobustButton", method));
    praisButton = ui::added(methods, ui::radioButton("Prais-Winsten", "praisButton", method));
    auto* slopeCaption = plot.add(new QLabel("Slope:", plot.page));
    slopeLabel = plot.add(ui::named(new QLabel(plot.page), "slopeLabel"));
    auto* intCaption = plot.add(new QLabel("Intercept:", plot.page));
    intLabel = plot.add(ui::named(new QLabel(plot.page), "intLabel"));
    registerResultWidgets({slopeLabel, intLabel});
    // The captions are listed with the values because adopt shows or hides all four together: a
    // single slope and intercept make sense only for a single pair.
    m_slopeWidgets = {slopeCaption, slopeLabel, intCaption, intLabel};
    addSettingsButton();

    // Statistics, ANOVA
    stat_HTMLText = addReportPage("Statistics", "stat_HTMLText");
    stat_HTMLText->parentWidget()->setObjectName("TabItemStats");
    pairCombo = pairRow(stat_HTMLText, "pairCombo", m_pairWidgets);
    anova_HTMLText = addReportPage("ANOVA", "anova_HTMLText");
    anova_HTMLText->parentWidget()->setObjectName("TabItemANOVA");
    pairComboANOVA = pairRow(anova_HTMLText, "pairComboANOVA", m_pairWidgets);

    // Residuals
    Grid1 = ui::named(new ui::ResultGrid(this), "Grid1");
    Grid1->setFixedColumn(false);
    Grid1->setDefaultColWidth(90);
    Grid1->setDefaultRowHeight(20);
    const ui::SidePage residuals = addSidePage("Residuals", Grid1);
    residuals.page->setObjectName("TabItemResiduals");
    res_HTMLText = residuals.add(ui::named(new ui::ReportView(residuals.page), "res_HTMLText"));
    res_HTMLText->setMinimumWidth(180);
    auto* pairLabel2 = residuals.add(new QLabel("x-y pair:", residuals.page));
    pairCombo2 = residuals.add(ui::named(new QComboBox(residuals.page), "pairCombo2"));
    m_pairWidgets.push_back(pairLabel2);
    m_pairWidgets.push_back(pairCombo2);

    // Plot residuals
    PaintBox2 = grc2.build(*this, {.caption = "Plot residuals",
                                   .bitmap = kPlotBitmap,
                                   .pageName = "TabItemPlotresid",
                                   .boxName = "PaintBox2",
                                   .minimum = QSize(200, 200)});
    const ui::SidePage plot2 = grc2.side();
    grc2.addSettingsButton("graphsetButton2");
    auto* pairLabel3 = plot2.add(new QLabel("x-y pair:", plot2.page));
    pairCombo3 = plot2.add(ui::named(new QComboBox(plot2.page), "pairCombo3"));
    m_pairWidgets.push_back(pairLabel3);
    m_pairWidgets.push_back(pairCombo3);
    QGroupBox* plotType = plot2.add(ui::groupBox("Plot type", "GroupBox2", plot2.page));
    static constexpr const char* kPlotTypes[] = {"Scatter plot", "Histogram"};
    ui::radioColumn(plotType, kPlotTypes, {{&res_scatRadio, "res_scatRadio"}, {&res_histRadio, "res_histRadio"}}, 0);
    normalCheck = plot2.add(ui::checkBox("Fit normal", "normalCheck", plot2.page));
    kernelCheck = plot2.add(ui::checkBox("Kernel density", "kernelCheck", plot2.page));
    labelsCheck2 = plot2.add(ui::checkBox("Labels", "labelsCheck2", plot2.page));
    // Both apply to the histogram, and the scatter plot is the initial choice. columnsPlot2
    // switches them when the plot type changes.
    normalCheck->setEnabled(false);
    kernelCheck->setEnabled(false);

    // Compare regressions
    compare_HTMLText = addReportPage("Compare regressions", "compare_HTMLText");
    compare_HTMLText->parentWidget()->setObjectName("TabItemCompare");
    TabControl1()->setCurrentIndex(0);

    // The buttons stand in the order of lm::Method.
    m_options.choice({OLSButton, RMAButton, MAButton, RobustButton, praisButton}, &lm::Options::method);
    m_options.flag(zeroCheck, &lm::Options::zeroIntercept);
    m_options.flag(loglogCheck, &lm::Options::loglog);

    for (QWidget* w :
         std::initializer_list<QWidget*>{OLSButton, RMAButton, MAButton, RobustButton, praisButton, zeroCheck,
                                         loglogCheck, confidenceCheck, forecastCheck, bootconfCheck, labelsCheck})
        registerComputeControl(w);

    // Changing the method toggles two buttons, the one released and the one pressed. Acting only
    // on the checked one gives a single refit per change.
    for (QRadioButton* b : {OLSButton, RMAButton, MAButton, RobustButton, praisButton})
        connect(b, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                compute();
        });
    // These two change the fit itself and need a new run, while the four boxes below only change
    // what is drawn over the existing result.
    for (QCheckBox* c : {zeroCheck, loglogCheck})
        connect(c, &QCheckBox::toggled, this, [this] { compute(); });
    for (QCheckBox* c : {confidenceCheck, forecastCheck, bootconfCheck, labelsCheck})
        connect(c, &QCheckBox::toggled, this, whenIdle([this] { columnsPlot(); }));
    connect(pairCombo, &QComboBox::currentIndexChanged, this, [this] { fillStats(); });
    connect(pairComboANOVA, &QComboBox::currentIndexChanged, this, [this] { fillAnova(); });
    connect(pairCombo2, &QComboBox::currentIndexChanged, this, [this] { fillResidualStats(); });
    connect(pairCombo3, &QComboBox::currentIndexChanged, this, [this] { columnsPlot2(); });
    // One connection covers both directions: the two radio buttons exclude each other, so choosing
    // the histogram also toggles this one.
    connect(res_scatRadio, &QRadioButton::toggled, this, [this] { columnsPlot2(); });
    for (QCheckBox* c : {normalCheck, kernelCheck, labelsCheck2})
        connect(c, &QCheckBox::toggled, this, [this] { columnsPlot2(); });
}

TlinmodForm::~TlinmodForm() = default;

// Hands run three parts: one that makes pairs of the selection, one that supplies the fitting
// function with its options, and one that takes over the finished fit.
void TlinmodForm::execute()
{
    const auto pairs = [](numlib::TcolumnsP& fetched) {
        lm::Selection selection = lm::linmodpairs(std::move(fetched));
        if (!selection.error.empty())
            return Fitted{{}, {}, std::move(selection.error)};
        // Shared ownership of constant data lets the worker and the window hold the same pairs;
        // adopting them later copies pointers only.
        return Fitted{std::shared_ptr<const numlib::Tcolumns>(std::move(selection.columns)),
                      std::make_shared<const lm::Input>(std::move(selection.input)),
                      {}};
    };
    const auto fitting = [this]() -> std::optional<std::function<Fit(const Fitted&, const base::ProgressCallback&)>> {
        const std::optional<lm::Options> options = chosenOptions();
        if (!options)
            return std::nullopt;
        // The options are captured by value, so the worker never reads a widget and later clicks
        // cannot alter a fit under way.
        return [options = *options](const Fitted& in, const base::ProgressCallback& progress) {
            return fitPairs(*in.input, options, progress);
        };
    };
    run(ui::selection(ui::fetch::columns, pairs), ui::fresh(fitting),
        [this](Fit fit, const Fitted& in) {
            // Compares pointers, not contents. A refit brings back the same input and keeps the
            // combo entries; a new selection has to be adopted first, because deliver sizes the
            // grid by m_input and sends the combos to their first entry.
            if (in.input != m_input)
                adopt(in);
            deliver(std::move(fit.result), fit.options);
        },
        {.random = true, .progress = true});
}

void TlinmodForm::compute()
{
    rerun();
}

// Besides reading the options this brings the band boxes in line with the method, so calling it
// changes the window. When the options cannot be read it returns early and leaves the boxes as
// they are.
std::optional<lm::Options> TlinmodForm::chosenOptions()
{
    const std::optional<lm::Options> o = m_options.read();
    if (!o)
        return std::nullopt;
    // Only ordinary least squares has the confidence and forecast bands;
    // Prais-Winsten has no bootstrapped intervals.
    const bool ols = o->method == lm::Method::OLS;
    for (QCheckBox* c : {confidenceCheck, forecastCheck}) {
        if (!ols) {
            // Without the block, unchecking would emit toggled and ask for a redraw of the old
            // result just before a new fit.
            const QSignalBlocker block(c);
            c->setChecked(false);
        }
        // Enabling does not restore a check mark: after going from ordinary least squares to RMA
        // and back, both boxes are available again but unchecked.
        c->setEnabled(ols);
    }
    if (o->method == lm::Method::Prais) {
        const QSignalBlocker block(bootconfCheck);
        bootconfCheck->setChecked(false);
    }
    bootconfCheck->setEnabled(o->method != lm::Method::Prais);
    return o;
}

// Replaces the pairs while m_result still holds the previous fit, so nothing may be redisplayed
// until deliver has run.
void TlinmodForm::adopt(const Fitted& data)
{
    m_columns = data.columns;
    m_input = data.input;
    for (QComboBox* combo : {pairCombo, pairCombo2, pairCombo3, pairComboANOVA}) {
        // Clearing the combo and adding its first entry both change the current index. Unblocked,
        // that would call the fill methods with the new pairs and the old result.
        const QSignalBlocker block(combo);
        combo->clear();
        for (const lm::Pair& p : m_input->pairs)
            combo->addItem(QString::fromStdString(p.entry));
    }
    const bool one = m_input->pairs.size() == 1;
    for (QWidget* w : m_pairWidgets)
        w->setVisible(!one);
    for (QWidget* w : m_slopeWidgets)
        w->setVisible(one);
    if (one)
        compare_HTMLText->setText("Only one regression");
}

// Stores result and options before touching any widget, since all the refresh calls below read
// them from the members.
void TlinmodForm::deliver(lm::Result r, const lm::Options& options)
{
    m_result = std::move(r);
    m_shown = options;
    const lm::Result& res = *m_result;
    Grid1->beginUpdate();
    // res.grid is indexed by column first and then by row, and the grid gets one row more than the
    // data has. With 3 columns and 10 data rows it is 3 wide and 11 high.
    Grid1->setSize(static_cast<int>(res.grid.size()), m_input->numrows + 1);
    for (std::size_t c = 0; c < res.grid.size(); ++c)
        for (std::size_t row = 0; row < res.grid[c].size(); ++row)
            Grid1->setCell(static_cast<int>(c), static_cast<int>(row), res.grid[c][row]);
    Grid1->endUpdate();
    for (QComboBox* combo : {pairCombo, pairCombo2, pairCombo3, pairComboANOVA}) {
        // The fill and plot methods are called explicitly below, so letting the index change
        // signal as well would do the same work twice.
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(0);
    }
    // Anything but one fitted pair clears the labels, so that numbers of an earlier fit don't
    // linger.
    if (res.pairs.size() == 1 && res.pairs[0].fitted) {
        slopeLabel->setText(QString::fromStdString(numlib::num(res.pairs[0].B)));
        intLabel->setText(QString::fromStdString(numlib::num(res.pairs[0].A)));
    } else {
        slopeLabel->clear();
        intLabel->clear();
    }
    fillStats();
    fillAnova();
    fillResidualStats();
    columnsPlot();
    columnsPlot2();
    compare_HTMLText->setText(lm::comparetext(res, m_shown));
}

// Does nothing before the first result or while the combo is empty, when its index is -1.
void TlinmodForm::fillStats()
{
    if (m_result && pairCombo->currentIndex() >= 0)
        stat_HTMLText->setText(lm::fillstats(*m_input, m_shown, *m_result, pairCombo->currentIndex()));
}

// Follows its own combo, so this page can show another pair than the statistics page does.
void TlinmodForm::fillAnova()
{
    if (m_result && pairComboANOVA->currentIndex() >= 0)
        anova_HTMLText->setText(lm::fillanova(*m_input, m_shown, *m_result, pairComboANOVA->currentIndex()));
}

void TlinmodForm::fillResidualStats()
{
    if (m_result && pairCombo2->currentIndex() >= 0)
        res_HTMLText->setText(lm::fillresidualstats(*m_result, pairCombo2->currentIndex()));
}

void TlinmodForm::columnsPlot()
{
    if (!m_result)
        return;
    // The plot is given this same method as its callback, so a repeat of the drawing reads the
    // boxes and the result afresh.
    grc.plot([this] { columnsPlot(); });
    // The bands are read from the boxes at the time of drawing, while the method behind the line
    // comes from m_shown.
    const lm::PlotOptions plot{.confidence = confidenceCheck->isChecked(),
                               .forecast = forecastCheck->isChecked(),
                               .bootconf = bootconfCheck->isChecked(),
                               .labels = labelsCheck->isChecked()};
    lm::regressionplot(*grc, *m_input, m_shown, *m_result, plot, grc->discretecolorscheme);
    grc.draw();
}

void TlinmodForm::columnsPlot2()
{
    if (!m_result)
        return;
    grc2.beginDrawing();
    const bool histogram = res_histRadio->isChecked();
    // Boxes that don't apply are disabled but keep their check marks, so switching between scatter
    // plot and histogram brings back the earlier choices.
    normalCheck->setEnabled(histogram);
    kernelCheck->setEnabled(histogram);
    labelsCheck2->setEnabled(!histogram);
    const lm::ResidualPlot plot{.histogram = histogram,
                                .normal = normalCheck->isChecked(),
                                .kernel = kernelCheck->isChecked(),
                                .labels = labelsCheck2->isChecked()};
    lm::residualplot(*grc2, *m_input, m_shown, *m_result, pairCombo3->currentIndex(), plot, m_numbins, m_startbin,
                     m_endbin);
    graph::drawgraph(*grc2);
}
