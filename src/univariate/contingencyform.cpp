/*
 * Runs the contingency tests on a fetched table and shows them as a report and a residual grid.
 * execute turns the selection into a Table, testing checks the controls and returns the
 * computation to run, and showRun stores what comes back and redraws both tabs. The Compute and
 * mode handlers rerun the tests, while a change of residual item only refills the grid. The stored
 * table, its mode and Fisher's result belong together and are replaced in showRun alone, so a
 * refused run leaves the display consistent.
 */
#include "univariate/contingencyform.h"

#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>

namespace ct = univariate::contingency;

TcontingencyForm::TcontingencyForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);

    // Tab "Tests": the report, and below it the mode, the permutation count and Recompute.
    contingency_HTMLText = addReportPage("Tests", "contingency_HTMLText");
    ui::RecomputePanel panel = addRecomputePanel(contingency_HTMLText, "computeButton");
    permEdit = m_options.whole(panel.addCount("Permutation N:", "permEdit", {}), &ct::Options::permutations,
                               ct::kPermutations);
    computeButton = panel.button();
    expectedCheck = ui::checkBox("Sample vs. expected", "expectedCheck", panel.bar());
    // Position 0 puts the box before the controls already in the bar.
    static_cast<QBoxLayout*>(panel.bar()->layout())->insertWidget(0, expectedCheck);
    m_options.flag(expectedCheck, &ct::Options::expected);
    // The check box would rewrite the report from a run still in progress.
    registerComputeControl(expectedCheck);
    connect(computeButton, &QPushButton::clicked, this, &TcontingencyForm::computeButtonClick);
    connect(expectedCheck, &QCheckBox::toggled, this, &TcontingencyForm::expectedCheckChange);

    // Tab "Residuals": the residual item above the grid.
    Grid1 = addGridPage("Residuals", "Grid1");
    QWidget* residPage = Grid1->parentWidget();
    auto* residBar = ui::named(new QWidget(residPage), "residualsBar");
    auto* residRow = new QHBoxLayout(residBar);
    residRow->setContentsMargins(4, 4, 4, 4);
    // Filled from kResidualItems, whose order matches the enum, so fillTable can cast the combo's
    // index to a ResidualItem.
    residCombo = ui::added(residRow, ui::comboBox("residCombo", ct::kResidualItems, residBar));
    residRow->addStretch(1);
    static_cast<QBoxLayout*>(residPage->layout())->insertWidget(0, residBar);
    Grid1->setSelectionMode(QAbstractItemView::NoSelection);
    Grid1->setDefaultRowHeight(20);
    Grid1->setDefaultColWidth(68);
    // Connected after the list is filled, so building the window does not call the handler.
    connect(residCombo, &QComboBox::currentIndexChanged, this, &TcontingencyForm::residComboChange);
}

void TcontingencyForm::execute()
{
    // The selection, then the controls: each refusal leaves the window and
    // the earlier table as they were. An accepted table becomes the
    // window's with its report; Recompute and the mode rerun on it.
    run(ui::selection(ui::fetch::array,
                      [](numlib::TmyarrayP& fetched) {
                          // Has to come before the next statement, which moves fetched away. A
                          // refusal travels in the Table's error beside the input.
                          ct::InputCheck made = ct::makeInput(fetched->arr, fetched->numrows, fetched->numcolumns);
                          return Table{std::shared_ptr<const numlib::Tmyarray>(std::move(fetched)),
                                       std::make_shared<const ct::Input>(std::move(made.input)), std::move(made.error)};
                      }),
        ui::fresh([this](const Table& in) { return testing(in); }),
        [this](TableRun run, const Table& in) { showRun(std::move(run), in); }, {.random = true});
}

// Options are read and checked before anything is computed, and an empty result means a control
// was refused.
std::optional<TcontingencyForm::Compute> TcontingencyForm::testing(const Table& in)
{
    const auto options = m_options.read();
    if (!options)
        return std::nullopt;
    if (options->expected && in.data->cols != 2) {
        ui::refused(ct::kTwoColumnsRequired);
        return std::nullopt;
    }
    // Fisher's test depends on the table alone.
    const bool fisher = in.data != m_data;
    // Captures copies of the options and the flag, not the window, so a control changed during the
    // run cannot alter it.
    return Compute([o = *options, fisher](const Table& in, const base::ProgressCallback& progress) {
        TableRun run;
        if (fisher)
            run.fisher = ct::computeFisher(*in.data, progress);
        run.tests = ct::computeTests(*in.data, o, progress);
        run.expected = o.expected;
        run.error = run.tests.error;
        return run;
    });
}

void TcontingencyForm::showRun(TableRun run, const Table& in)
{
    // Stored before fillTable, which reads these three members and not the run.
    m_arr = in.arr;
    m_data = in.data;
    m_expectedShown = run.expected;
    // Fisher's test runs unasked: a table it cannot take is said in the
    // report, not in a box.
    if (run.fisher)
        m_fisher = std::move(*run.fisher);
    m_tests = std::move(run.tests);
    contingency_HTMLText->setText(ct::report(m_tests, m_fisher));
    fillTable();
}

void TcontingencyForm::fillTable()
{
    if (!m_data || !m_arr)
        return;
    // currentIndex is -1 when nothing is selected; the first item, the raw residuals, is used
    // then.
    const int item = std::max(0, residCombo->currentIndex());
    const ct::ResidualTable t = ct::residualTable(*m_data, m_expectedShown, static_cast<ct::ResidualItem>(item));
    const int rows = m_data->rows;
    const int cols = m_data->cols;
    // Numbers names from 1, and gives an empty heading where the list is shorter than the table.
    const auto name = [](const StringList& names, int k) {
        return k - 1 < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(k - 1)] : std::string();
    };
    Grid1->beginUpdate();
    Grid1->clearCells();
    // One extra column and row hold the names. The grid takes the column first, so table cell (i,
    // j) is grid cell (j, i).
    Grid1->setSize(cols + 1, rows + 1);
    for (int j = 1; j <= cols; ++j)
        Grid1->setCell(j, 0, name(m_arr->colnames, j));
    for (int i = 1; i <= rows; ++i)
        Grid1->setCell(0, i, name(m_arr->rownames, i));
    const QColor white(QColor::fromRgba(0xFFFFFFFFu));
    const QColor marked(QColor::fromRgba(0xFFFAEBD7u));
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j) {
            // Must match the row-by-row layout in which residualTable fills cells and marked.
            const std::size_t k = static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(cols) + (j - 1);
            Grid1->setCell(j, i, t.cells[k]);
            Grid1->setCellColor(j, i, t.marked[k] ? marked : white);
        }
    // Columns are 68 wide, wider where a text would be cut.
    const QFontMetrics metrics(Grid1->font());
    // Runs after all cells are set, as it measures them, headings included. A text 70 pixels wide
    // gives 82 with the margin of 12, while one of 50 leaves the column at 68.
    for (int j = 0; j <= cols; ++j) {
        int width = 68;
        for (int i = 0; i <= rows; ++i)
            width = std::max(width, metrics.horizontalAdvance(Grid1->cell(j, i)) + 12);
        Grid1->setColWidth(j, width);
    }
    Grid1->endUpdate();
}

void TcontingencyForm::computeButtonClick()
{
    rerun();
}

void TcontingencyForm::expectedCheckChange()
{
    rerun();
}

// No test is run: the residuals come straight from the stored counts, in the mode of the report
// shown and not that of the check box.
void TcontingencyForm::residComboChange()
{
    fillTable();
}
