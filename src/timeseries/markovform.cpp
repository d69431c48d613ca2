/*
 * Shows a Markov chain analysis in a window: one matrix at a time in a grid, with chi-square and p
 * beside it. A run goes from the selected columns to a Sequence, from there to a Test, and then to
 * a delivery step that stores both and fills the grid. The stored chain and test are what fillGrid
 * reads, so choosing another matrix needs no new computation, whereas the embedded option changes
 * the test itself and starts a rerun.
 */
#include "timeseries/markovform.h"

#include "base/format.h"
#include "ui/controls.h"
#include "ui/fieldgrid.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace markov = timeseries::markov;

TmarkovForm::TmarkovForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);

    // The grid with the options at its right.
    auto* body = new QWidget(client());
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    Grid1 = ui::named(new ui::ResultGrid(body), "Grid1");
    Grid1->setDefaultColWidth(80);
    Grid1->setDefaultRowHeight(20);
    row->addWidget(Grid1, 1);
    auto* panel = ui::named(new QWidget(body), "optionPanel");
    panel->setFixedWidth(200);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(6, 0, 0, 0);
    ui::added(column, new QLabel("Matrix", panel));
    matrixCombo = ui::added(column, ui::comboBox("matrixCombo",
                                                 {"Transition frequencies", "Transition probabilities",
                                                  "Expected frequencies", "Expected probabilities"},
                                                 panel));
    embedCheck = ui::added(column, ui::checkBox("Embedded (no repeats)", "embedCheck", panel));
    ui::FieldGrid values(ui::added(column, new QWidget(panel)));
    chi2Label = values.value("chi2:", "chi2Label");
    pLabel = values.value("p:", "pLabel");
    column->addStretch(1);
    row->addWidget(panel);
    client()->layout()->addWidget(body);
    setPageSource(client(), Grid1);

    // Connected after both controls have received their initial state, so building the window
    // triggers neither slot.
    connect(matrixCombo, &QComboBox::currentIndexChanged, this, [this] { fillGrid(); });
    connect(embedCheck, &QCheckBox::toggled, this, [this] { compute(); });
}

void TmarkovForm::execute()
{
    run(ui::selection(ui::fetch::columns,
                      [](const numlib::Tcolumns& c) {
                          // Text columns are refused before build sees the data; a refusal travels
                          // in the Sequence with its error text, here with a null chain.
                          std::string error = numlib::textcolumnrefusal(c);
                          if (!error.empty())
                              return Sequence{nullptr, std::move(error)};
                          auto chain = std::make_shared<markov::Chain>();
                          error = markov::build(c, *chain);
                          return Sequence{std::move(chain), std::move(error)};
                      }),
        ui::fresh([this] {
            // The check box is read when the task is made and its state is copied into the
            // returned function, which therefore touches no widget while it computes.
            return
                [embedded = embedCheck->isChecked()](const Sequence& s) { return markov::compute(*s.chain, embedded); };
        }),
        [this](markov::Test test, const Sequence& s) {
            // The chain is replaced together with the test made from it, before fillGrid, so the
            // grid cannot mix the observed matrix of one run with the expected matrix of another.
            m_chain = s.chain;
            m_test = std::make_shared<const markov::Test>(std::move(test));
            chi2Label->setText(QString::fromStdString(base::formatGeneral(m_test->chi2, 4, 2)));
            // Without positive degrees of freedom the p field of the test is still its initial 0,
            // which would read as highly significant.
            pLabel->setText(m_test->pDefined ? QString::fromStdString(base::formatGeneral(m_test->p, 4, 2))
                                             : QString("NA"));
            fillGrid();
        });
}

void TmarkovForm::compute()
{
    rerun();
}

void TmarkovForm::fillGrid()
{
    // The combo box can change before the first result has arrived, when there is nothing to draw.
    if (!m_chain || !m_test)
        return;
    const markov::Chain& c = *m_chain;
    const int choice = matrixCombo->currentIndex();
    // A reference, not a copy: the matrix belongs to the held chain or test, which stay in place
    // during the fill.
    const TarrayDD& m = choice == 0   ? c.obsfreq
                        : choice == 1 ? c.obsprob
                        : choice == 2 ? m_test->expfreq
                                      : m_test->expprob;
    Grid1->beginUpdate();
    Grid1->clearCells();
    // One extra row and column hold the state values as headings, which also lets the 1-based
    // state numbers serve directly as cell positions.
    Grid1->setSize(c.nsyms + 1, c.nsyms + 1);
    for (std::int32_t k = 1; k <= c.nsyms; ++k) {
        const std::string state = base::formatDefault(c.states[static_cast<std::size_t>(k - 1)]);
        Grid1->setCell(k, 0, state);
        Grid1->setCell(0, k, state);
    }
    // The indices are swapped for setCell: the state moved to, j, comes first and the state left,
    // i, second. Counts use the default format, the fractional matrices the general one.
    for (std::int32_t i = 1; i <= c.nsyms; ++i)
        for (std::int32_t j = 1; j <= c.nsyms; ++j)
            Grid1->setCell(j, i, choice == 0 ? base::formatDefault(m[i][j]) : base::formatGeneral(m[i][j], 4, 2));
    Grid1->endUpdate();
}
