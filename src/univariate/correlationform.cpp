/*
 * Shows one correlation statistic for every pair of selected columns as a table and a colour plot,
 * and gives each control the lightest refresh it needs. execute hands run the fetch, the check,
 * the computation and the delivery; a finished run lands in m_result, which fillTable and
 * columnsPlot only read. Choosing a statistic, or asking for permutation p values not yet held,
 * goes through recalc, while the other formats, Bonferroni and the plot options redraw from
 * m_result. arr, m_input, M and N change together at delivery, before the new results are stored,
 * and the drawing methods compare m_result.N with N.
 */
#include "univariate/correlationform.h"

#include "graph/core/grcontext.h"
#include "graph/core/texts.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace corr = univariate::correlation;

TcorrelationForm::TcorrelationForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);
    // A group of radio buttons at the foot of a page's column, one for each
    // caption of its name table in order (the enum's order); the first is checked.
    const auto radioGroup = [](const ui::SidePage& page, const char* caption, const char* name, const auto& captions,
                               std::initializer_list<std::pair<QRadioButton**, const char*>> radios) {
        auto* group = page.add(ui::groupBox(caption, name, page.page));
        // The layout must exist before the loop, which adds each button through group->layout().
        new QVBoxLayout(group);
        // Indexes the caption table in step with the buttons, so reordering a list below would put
        // captions on the wrong buttons.
        std::size_t k = 0;
        for (const auto& [radio, radioName] : radios) {
            *radio = ui::added(group->layout(), ui::radioButton(captions[k], radioName, group, k == 0));
            ++k;
        }
    };

    // Tab "Table": the grid with the statistic, the table format and Bonferroni beside it.
    corrGrid = ui::named(new ui::ResultGrid(this), "corrGrid");
    corrGrid->setDefaultColWidth(90); // "-1.2346E-123" and most names in full
    const ui::SidePage table = addSidePage("Table", corrGrid);
    radioGroup(table, "Correlation statistic", "statGroup", corr::kStatisticNames,
               {{&pearsonRadio, "pearsonRadio"},
                {&spearmanDRadio, "spearmanDRadio"},
                {&spearmanRSRadio, "spearmanRSRadio"},
                {&kendallRadio, "kendallRadio"},
                {&polyserialRadio, "polyserialRadio"},
                {&partialRadio, "partialRadio"},
                {&phiRadio, "phiRadio"},
                {&tetraRadio, "tetraRadio"}});
    radioGroup(table, "Table format", "formatGroup", corr::kTableFormatNames,
               {{&stat_and_pRadio, "stat_and_pRadio"},
                {&statisticRadio, "statisticRadio"},
                {&pRadio, "pRadio"},
                {&permutRadio, "permutRadio"},
                {&BayesRadio, "BayesRadio"}});
    bonfCheck = table.add(ui::checkBox("Bonferroni correction", "bonfCheck", table.page));

    // Tab "Plot": the paint box with the significance marks and the plot options beside it.
    addPlot({.caption = "Plot", .bitmap = QSize(388, 408)});
    PaintBox1->setMinimumSize(200, 200);
    const ui::SidePage plot = grc.side();
    radioGroup(plot, "Significance", "sigGroup", corr::kSignificanceNames,
               {{&pnoneRadio, "pnoneRadio"},
                {&pcrossRadio, "pcrossRadio"},
                {&pblankRadio, "pblankRadio"},
                {&ppinkRadio, "ppinkRadio"}});
    diagonalCheck = plot.add(ui::checkBox("Main diagonal", "diagonalCheck", plot.page, true));
    lowerCheck = plot.add(ui::checkBox("Lower triangle", "lowerCheck", plot.page, true));
    ellipseCheck = plot.add(ui::checkBox("Ellipses", "ellipseCheck", plot.page));
    numbersCheck = plot.add(ui::checkBox("Numbers", "numbersCheck", plot.page));
    graphsetButton = grc.addSettingsButton("graphsetButton");

    // The plot's own radio buttons and check boxes are left out, since they redraw from m_result
    // and need no run.
    for (QWidget* w : std::initializer_list<QWidget*>{
             pearsonRadio, spearmanDRadio, spearmanRSRadio, kendallRadio, polyserialRadio, partialRadio, phiRadio,
             tetraRadio, stat_and_pRadio, statisticRadio, pRadio, permutRadio, BayesRadio, bonfCheck})
        registerComputeControl(w);
    // The handlers are connected after the first button of each group has been checked, so
    // building the window starts no computation.
    connect(pearsonRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            BayesRadio->setEnabled(true);
            recalc();
        } else {
            // The Bayes factor belongs to the linear r only.
            stat_and_pRadio->setChecked(true);
            // Disabled only after another format has been checked, so the greyed button is never
            // left as the chosen format. Qt unchecks the old button of a group before it reports
            // the new one, so the format is already settled when the new statistic's handler calls
            // recalc.
            BayesRadio->setEnabled(false);
        }
    });
    for (QRadioButton* r :
         {spearmanDRadio, spearmanRSRadio, kendallRadio, polyserialRadio, partialRadio, phiRadio, tetraRadio})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // A change within a group fires toggled twice, off for the old button and on for the
            // new one; acting on the second alone gives one run per change.
            if (on)
                recalc();
        });
    for (QRadioButton* r : {stat_and_pRadio, statisticRadio, pRadio, BayesRadio})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                fillTable();
        });
    // Kept apart from the other formats because the permutation p values may not have been
    // computed yet.
    connect(permutRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            tableFormatChanged();
    });
    // The results hold uncorrected p values and the correction is applied on display, so both
    // views are rewritten without a new run.
    connect(bonfCheck, &QCheckBox::toggled, this, [this] {
        fillTable();
        columnsPlot();
    });
    for (QRadioButton* r : {pnoneRadio, pcrossRadio, pblankRadio, ppinkRadio})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                columnsPlot();
        });
    for (QCheckBox* c : {diagonalCheck, lowerCheck, ellipseCheck, numbersCheck})
        connect(c, &QCheckBox::toggled, this, [this] { columnsPlot(); });
}

TcorrelationForm::~TcorrelationForm() = default;

corr::Statistic TcorrelationForm::statistic() const
{
    using S = corr::Statistic;
    // Linear is the fallback, which is why pearsonRadio is not in the list; tableFormat treats
    // stat_and_pRadio the same way.
    return ui::checkedChoice<S>({{spearmanDRadio, S::SpearmanD},
                                 {spearmanRSRadio, S::SpearmanRs},
                                 {kendallRadio, S::Kendall},
                                 {polyserialRadio, S::Polyserial},
                                 {partialRadio, S::Partial},
                                 {phiRadio, S::Phi},
                                 {tetraRadio, S::Tetrachoric}},
                                S::Linear);
}

corr::TableFormat TcorrelationForm::tableFormat() const
{
    using F = corr::TableFormat;
    return ui::checkedChoice<F>(
        {{statisticRadio, F::Statistic}, {pRadio, F::P}, {permutRadio, F::Permutation}, {BayesRadio, F::Bayes}},
        F::StatAndP);
}

void TcorrelationForm::execute()
{
    // A failed computation leaves the selection, the table and the plot as
    // they were. A statistic or the permutation table chosen later reruns on
    // the matrix held; a run that permutes holds the random generators.
    run(ui::selection(
            ui::fetch::array,
            [](numlib::TmyarrayP& fetched) {
                // The refusal travels in the error member with both pointers null, so the matrix
                // must not be used when error is set.
                if (fetched->numrows < 3 || fetched->numcolumns < 2)
                    return Matrix{nullptr, nullptr, corr::kTooFewRowsColumns};
                // Built before the next statement moves fetched away, as it still reads the array
                // and its dimensions.
                auto input = std::make_shared<const corr::Input>(
                    corr::Input{fetched->arr, fetched->numrows, fetched->numcolumns});
                return Matrix{std::shared_ptr<const numlib::Tmyarray>(std::move(fetched)), std::move(input), {}};
            }),
        ui::fresh([this](ui::RunOptions& run) {
            // The controls are read here and the options captured by value, so the worker's
            // function touches no widget.
            const corr::Options options = readOptions();
            run.random = options.permutations;
            return [options](const Matrix& m, const base::ProgressCallback& progress) {
                return corr::compute(*m.input, options, progress);
            };
        }),
        [this](corr::Result result, const Matrix& m) {
            // Compares pointers, not contents: a rerun brings back the same Input object, a new
            // selection another one. Since m_input keeps the old object alive, a new one cannot
            // share its address.
            if (m.input != m_input) {
                // A new selection: its names in the grid, and Bonferroni only
                // where there is more than one pair.
                arr = m.arr;
                m_input = m.input;
                M = arr->numrows;
                N = arr->numcolumns;
                layoutGrid();
                if (N == 2) {
                    // The blocker keeps the check box's handler from redrawing while m_result
                    // still holds the previous results. With two columns there is 2*1/2 = 1 pair,
                    // so the correction would change nothing.
                    const QSignalBlocker block(bonfCheck);
                    bonfCheck->setChecked(false);
                }
                bonfCheck->setEnabled(N != 2);
            }
            m_result = std::move(result);
            fillTable();
            columnsPlot();
        },
        {.progress = true});
}

// Sizes the grid for N names plus a header row and column, and writes the names and the blank
// diagonal. fillTable relies on this, as it writes only the cells off the diagonal. Cells are
// addressed column first, then row.
void TcorrelationForm::layoutGrid()
{
    corrGrid->beginUpdate();
    corrGrid->clearCells();
    corrGrid->setSize(N + 1, N + 1);
    for (int i = 1; i <= N; ++i) {
        const std::string& name = arr->colnames[static_cast<std::size_t>(i - 1)];
        corrGrid->setCell(0, i, name);
        corrGrid->setCell(i, 0, name);
        corrGrid->setCell(i, i, "");
    }
    corrGrid->endUpdate();
}

corr::Options TcorrelationForm::readOptions() const
{
    // Permutations are requested by the table format, so a statistic chosen while that format is
    // checked also runs them.
    return corr::Options{.statistic = statistic(), .permutations = permutRadio->isChecked()};
}

void TcorrelationForm::recalc()
{
    rerun();
}

void TcorrelationForm::tableFormatChanged()
{
    // Results that already carry permutation p values are only rewritten. Before the first
    // selection arr is null, and fillTable then returns at once because the results are empty.
    if (!m_result.haveperm && arr)
        recalc();
    else
        fillTable();
}

void TcorrelationForm::fillTable()
{
    // Also protects the grid and the names, which are sized by N, from results of another size.
    if (m_result.empty() || m_result.N != N)
        return;
    // The text grid is indexed row first and setCell takes the column first, hence the swapped
    // indices below.
    const numlib::TextGrid cells = corr::table(m_result, arr->colnames, tableFormat(), bonfCheck->isChecked());
    corrGrid->beginUpdate();
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j)
            if (i != j)
                corrGrid->setCell(j, i, cells[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
    corrGrid->endUpdate();
}

corr::PlotOptions TcorrelationForm::plotOptions() const
{
    corr::PlotOptions o;
    // pnoneRadio needs no test, since None is what remains when the other three are unchecked.
    o.significance = pcrossRadio->isChecked()   ? corr::Significance::Crossed
                     : pblankRadio->isChecked() ? corr::Significance::Blank
                     : ppinkRadio->isChecked()  ? corr::Significance::Boxed
                                                : corr::Significance::None;
    o.diagonal = diagonalCheck->isChecked();
    o.lower = lowerCheck->isChecked();
    o.ellipses = ellipseCheck->isChecked();
    o.numbers = numbersCheck->isChecked();
    o.bonferroni = bonfCheck->isChecked();
    return o;
}

void TcorrelationForm::fitFont()
{
    // The column names stand in the fixed margins left of and above the plot
    // area: 54 pixels across, 64 up. Long names get a smaller font, down to 7 pixels.
    constexpr double kRoom = 54.0;
    constexpr float kSmallest = 7.0f;
    // Starts from the unfitted size each time; measuring at an already reduced size would give a
    // wrong width and let the font shrink with each redraw.
    grc->fontsize = m_fontsize;
    double widest = 0.0;
    for (int i = 0; i < N && i < static_cast<int>(arr->colnames.size()); ++i)
        widest = std::max(
            widest, graph::graphtextwidth(*grc, graph::firstchars(arr->colnames[static_cast<std::size_t>(i)], 20)));
    if (widest > kRoom) {
        // Scales the size by room over width and rounds down to a half step. At size 11 a width of
        // 70 gives 2*11*54/70 = 16.97, floored to 16, so size 8; a width of 100 gives 5.5, which
        // is raised to 7.
        const double fitted = std::floor(2.0 * m_fontsize * kRoom / widest) / 2.0;
        grc->fontsize = std::max(kSmallest, static_cast<float>(fitted));
    }
}

void TcorrelationForm::columnsPlot()
{
    if (m_result.empty() || m_result.N != N) {
        // Nothing computed for this selection yet: an empty picture.
        PaintBox1->bitmap()->fill(Qt::white);
        PaintBox1->update();
        return;
    }
    if (grc.beginDrawing()) {
        grc->axes = true;
        grc->colorscheme = 4;
        // Recorded before fitFont changes the size, so that later fits start from the graph's own
        // size.
        m_fontsize = grc->fontsize;
    }
    corr::buildPlot(*grc, m_result, arr->colnames, plotOptions());
    // The font is fitted once the plot is built but before scaling and drawing, so both see the
    // final size.
    fitFont();
    graph::setscale(*grc);
    graph::drawgraph(*grc);
}
