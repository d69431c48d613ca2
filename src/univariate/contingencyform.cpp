#include "univariate/contingencyform.h"

#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/readcount.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"
#include "univariate/contingency.h"
#include "univariate/fexact.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

using univariate::ContingencyData;
using univariate::ContingencyTests;

// What a task hands back.
struct TestsRun {
    bool fisher = false;      // Fisher's test ran in this task
    univariate::FexactState exact;
    double prt = 0.0;         // computed, not shown
    double pre = 0.0;
    ContingencyTests tests;
};

univariate::CancelQuery cancelFrom(const base::ProgressCallback& progress)
{
    return [&progress] { return !progress(0, 0); };
}

} // namespace

TcontingencyForm::TcontingencyForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Contingency table");
    resize(453, 400);
    setHelpPage("contigency.html");

    contingency_HTMLText = addReportPage("Tests", "contingency_HTMLText");
    QWidget* testsPage = contingency_HTMLText->parentWidget();
    auto* bar = new QWidget(testsPage);
    bar->setObjectName("testsBar");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 4, 4);
    expectedCheck = new QCheckBox("Sample vs. expected", bar);
    expectedCheck->setObjectName("expectedCheck");
    row->addWidget(expectedCheck);
    row->addStretch(1);
    row->addWidget(new QLabel("Permutation N:", bar));
    permEdit = new QLineEdit("9999", bar);
    permEdit->setObjectName("permEdit");
    permEdit->setAlignment(Qt::AlignRight);
    permEdit->setMaximumWidth(90);
    row->addWidget(permEdit);
    computeButton = new QPushButton("Recompute", bar);
    computeButton->setObjectName("computeButton");
    computeButton->setAutoDefault(false);
    row->addWidget(computeButton);
    testsPage->layout()->addWidget(bar);

    Grid1 = addGridPage("Residuals", "Grid1");
    QWidget* residPage = Grid1->parentWidget();
    auto* residBar = new QWidget(residPage);
    residBar->setObjectName("residualsBar");
    auto* residRow = new QHBoxLayout(residBar);
    residRow->setContentsMargins(4, 4, 4, 4);
    residCombo = new QComboBox(residBar);
    residCombo->setObjectName("residCombo");
    for (const char* item : univariate::kResidualItems)
        residCombo->addItem(item);
    residCombo->setCurrentIndex(0);
    residRow->addWidget(residCombo);
    residRow->addStretch(1);
    static_cast<QVBoxLayout*>(residPage->layout())->insertWidget(0, residBar);
    Grid1->setSelectionMode(QAbstractItemView::NoSelection);
    Grid1->setDefaultRowHeight(20);
    Grid1->setDefaultColWidth(68);

    // The check box would rewrite the report from a run still in progress.
    registerComputeControl(computeButton);
    registerComputeControl(expectedCheck);
    connect(computeButton, &QPushButton::clicked, this, &TcontingencyForm::computeButtonClick);
    connect(expectedCheck, &QCheckBox::toggled, this, &TcontingencyForm::expectedCheckChange);
    connect(residCombo, &QComboBox::currentIndexChanged, this, &TcontingencyForm::residComboChange);
}

void TcontingencyForm::execute()
{
    if (processing())
        return;
    const auto permutations = ui::readCount(permEdit, 0, std::numeric_limits<int>::max(), "Permutation N");
    if (!permutations)
        return;
    numlib::TmyarrayP fetched;
    if (!ui::mainForm() || !ui::mainForm()->getarray(fetched, false))
        return;

    // Checks on a temporary record: a refused table leaves the earlier one in place.
    auto data = std::make_shared<ContingencyData>();
    data->rows = fetched->numrows;
    data->cols = fetched->numcolumns;
    data->values = fetched->arr;
    data->counts.setlength(data->rows + 1, data->cols + 1);
    const char* refusal = nullptr;
    for (int i = 1; i <= data->rows && !refusal; ++i)
        for (int j = 1; j <= data->cols && !refusal; ++j)
            if (data->values[i][j] == MISSING)
                refusal = univariate::kMissingNotSupported;
    for (int i = 1; i <= data->rows && !refusal; ++i)
        for (int j = 1; j <= data->cols && !refusal; ++j) {
            const double v = data->values[i][j];
            if (v < 0.0)
                refusal = univariate::kNegativeNotSupported;
            else if (v >= 2147483647.0)
                refusal = univariate::kCountsTooLarge;
            else
                data->counts[i][j] = static_cast<std::int32_t>(std::trunc(v));
        }
    if (refusal) {
        ui::Dialogs::error(refusal);
        return;
    }

    m_arr = std::move(fetched);
    m_data = data;
    m_exact_err = false;
    m_errmsg.clear();
    contingency_HTMLText->setText("Processing ...");
    show();

    const bool expectedMode = expectedCheck->isChecked();
    const std::int64_t n = *permutations;
    ui::runTask(
        this,
        [data, expectedMode, n](const base::ProgressCallback& progress) {
            TestsRun run;
            run.fisher = true;
            const auto cancelled = cancelFrom(progress);
            univariate::fexact(data->rows, data->cols, data->counts, data->rows, -1.0, 0.0, 0.0, run.prt, run.pre,
                               run.exact, cancelled);
            if (!expectedMode || data->cols == 2)
                run.tests = univariate::contingencytests(data->values, data->counts, data->rows, data->cols,
                                                         expectedMode, n, cancelled);
            return run;
        },
        [this, expectedMode](TestsRun run) {
            m_exact_err = run.exact.exact_err;
            m_errmsg = run.exact.errmsg;
            m_fisherp = run.pre;
            if (m_exact_err)
                ui::Dialogs::error(QString::fromStdString(m_errmsg));
            if (expectedMode && m_data->cols != 2) {
                ui::Dialogs::error(univariate::kTwoColumnsRequired);
                contingency_HTMLText->setText("");
            } else {
                m_chisqorg = run.tests.chisq;
                run.tests.exact_err = m_exact_err;
                run.tests.fisherp = m_fisherp;
                contingency_HTMLText->setText(univariate::contingencyreport(run.tests));
            }
            filltable();
        },
        {.random = true});
}

bool TcontingencyForm::columnsplot()
{
    if (!m_data || processing())
        return false;
    const bool expectedMode = expectedCheck->isChecked();
    if (expectedMode && m_data->cols != 2) {
        ui::Dialogs::error(univariate::kTwoColumnsRequired);
        return false;
    }
    const auto permutations = ui::readCount(permEdit, 0, std::numeric_limits<int>::max(), "Permutation N");
    if (!permutations)
        return false;
    const std::int64_t n = *permutations;
    return ui::runTask(
        this,
        [data = m_data, expectedMode, n](const base::ProgressCallback& progress) {
            TestsRun run;
            run.tests = univariate::contingencytests(data->values, data->counts, data->rows, data->cols, expectedMode,
                                                     n, cancelFrom(progress));
            return run;
        },
        [this](TestsRun run) {
            m_chisqorg = run.tests.chisq;
            run.tests.exact_err = m_exact_err;
            run.tests.fisherp = m_fisherp;
            contingency_HTMLText->setText(univariate::contingencyreport(run.tests));
        },
        {.random = true});
}

void TcontingencyForm::filltable()
{
    if (!m_data || !m_arr)
        return;
    const int item = std::max(0, residCombo->currentIndex());
    const univariate::ResidualTable t =
        univariate::residualtable(m_data->values, m_data->counts, m_data->rows, m_data->cols, expectedCheck->isChecked(),
                                  static_cast<univariate::ResidualItem>(item));
    Grid1->beginUpdate();
    Grid1->clearCells();
    Grid1->setSize(m_data->cols + 1, m_data->rows + 1);
    for (int j = 1; j <= m_data->cols; ++j)
        Grid1->setCell(j, 0, j - 1 < static_cast<int>(m_arr->colnames.size()) ? m_arr->colnames[static_cast<std::size_t>(j - 1)] : std::string());
    for (int i = 1; i <= m_data->rows; ++i)
        Grid1->setCell(0, i, i - 1 < static_cast<int>(m_arr->rownames.size()) ? m_arr->rownames[static_cast<std::size_t>(i - 1)] : std::string());
    const QColor white(QColor::fromRgba(0xFFFFFFFFu));
    const QColor marked(QColor::fromRgba(0xFFFAEBD7u));
    for (int i = 1; i <= m_data->rows; ++i)
        for (int j = 1; j <= m_data->cols; ++j) {
            const std::size_t k = static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(m_data->cols) + (j - 1);
            Grid1->setCell(j, i, t.cells[k]);
            Grid1->setCellColor(j, i, t.marked[k] ? marked : white);
        }
    // Columns are 68 wide, wider where a text would be cut.
    const QFontMetrics metrics(Grid1->font());
    for (int j = 0; j <= m_data->cols; ++j) {
        int width = 68;
        for (int i = 0; i <= m_data->rows; ++i)
            width = std::max(width, metrics.horizontalAdvance(Grid1->cell(j, i)) + 12);
        Grid1->setColWidth(j, width);
    }
    Grid1->endUpdate();
}

void TcontingencyForm::computeButtonClick()
{
    columnsplot();
}

void TcontingencyForm::expectedCheckChange()
{
    columnsplot();
    filltable();
}

void TcontingencyForm::residComboChange()
{
    filltable();
}
