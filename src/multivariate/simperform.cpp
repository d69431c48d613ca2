/*
 * Runs the SIMPER table for a selection and shows it. A Job carries the record and its options
 * through a run: execute builds one from a fresh selection and groups 1 and 2, compute from the
 * record held and the groups chosen in the lists. table works from the Job alone, and showTable
 * fills the label and the grid. Pooling and measure are read when the Job is built, so a change to
 * them shows only after Recompute or a new selection.
 */
#include "multivariate/simperform.h"

#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace simper = multivariate::simper;

namespace {

simper::Input simperInput(const numlib::Tmyarray& record)
{
    simper::Input in;
    in.x = record.arr;
    in.m = record.numrows;
    in.n = record.numcolumns;
    in.labels = record.group1nums;
    // simper::compute reads labels up to index m, so a shorter list is filled up with
    // MISSING_LABEL; those rows then belong to no group.
    in.labels.resize(static_cast<std::size_t>(in.m) + 1, MISSING_LABEL);
    in.ngroup = record.numgroups1;
    in.taxa = record.colnames;
    in.groups = record.group1names;
    return in;
}

} // namespace

TsimperForm::TsimperForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    auto* panel = new QWidget(client());
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel("Group 1", panel), 0, 0);
    groupCombo1 = ui::comboBox("groupCombo1", {}, panel);
    grid->addWidget(groupCombo1, 0, 1);
    grid->addWidget(new QLabel("Group 2", panel), 1, 0);
    groupCombo2 = ui::comboBox("groupCombo2", {}, panel);
    grid->addWidget(groupCombo2, 1, 1);
    poolCheck = ui::checkBox("Or pool all groups", "poolCheck", panel);
    grid->addWidget(poolCheck, 2, 1);
    grid->addWidget(new QLabel("Distance/similarity measure", panel), 0, 2);
    // The order must match the Measure enum, since options casts the position to it: position 2 is
    // Cosine.
    distCombo = ui::comboBox("distCombo", {"Bray-Curtis", "Euclidean", "Cosine", "Chord"}, panel);
    grid->addWidget(distCombo, 0, 3);
    recomputeButton = ui::pushButton("Recompute", "recomputeButton", panel);
    grid->addWidget(recomputeButton, 1, 3);
    grid->addWidget(new QLabel("Overall average dissimilarity:", panel), 2, 2);
    deltaLabel = ui::named(new QLabel(panel), "deltaLabel");
    grid->addWidget(deltaLabel, 2, 3);
    grid->setColumnStretch(4, 1);
    client()->layout()->addWidget(panel);
    simperGrid = ui::named(new ui::ResultGrid(client()), "simperGrid");
    simperGrid->setFixedColumn(false);
    simperGrid->setDefaultColWidth(90);
    // Four fixed columns and two group means, the width of a two-group table, before there is a
    // result.
    simperGrid->setSize(6, 1);
    client()->layout()->addWidget(simperGrid);
    setPageSource(client(), simperGrid);
    registerComputeControl(recomputeButton);
    connect(recomputeButton, &QPushButton::clicked, this, &TsimperForm::compute);
}

void TsimperForm::execute()
{
    // A new selection compares its first two groups.
    run(ui::selection(ui::fetch::array,
                      [this](numlib::TmyarrayP& fetched) {
                          Job job{std::shared_ptr<const numlib::Tmyarray>(std::move(fetched)), options(1, 2), {}};
                          job.error = simper::check(simperInput(*job.record));
                          return job;
                      }),
        &table, [this](const simper::Result& r, const Job& job) { showTable(r, job); });
}

void TsimperForm::compute()
{
    // There is nothing to recompute until a result has been shown, as showTable sets m_record.
    // List positions count from 0 and groups from 1. Choosing the same group twice is refused in
    // simper::compute, not here.
    if (m_record)
        run(ui::given(Job{m_record, options(groupCombo1->currentIndex() + 1, groupCombo2->currentIndex() + 1), {}}),
            &table, [this](const simper::Result& r, const Job& job) { showTable(r, job); });
}

simper::Options TsimperForm::options(int a, int b) const
{
    simper::Options options;
    options.a = a;
    options.b = b;
    options.pool = poolCheck->isChecked();
    options.measure = static_cast<simper::Measure>(distCombo->currentIndex());
    return options;
}

simper::Result TsimperForm::table(const Job& job)
{
    return simper::compute(simperInput(*job.record), job.options);
}

void TsimperForm::showTable(const simper::Result& r, const Job& job)
{
    // The pointers are compared: Recompute passes the held record back, so the lists and the
    // choices in them stay, and only a new selection refills them.
    if (job.record != m_record) {
        m_record = job.record;
        for (QComboBox* box : {groupCombo1, groupCombo2}) {
            box->clear();
            for (int g = 0; g < m_record->numgroups1; ++g)
                box->addItem(QString::fromStdString(m_record->group1names[static_cast<std::size_t>(g)]));
        }
        groupCombo1->setCurrentIndex(job.options.a - 1);
        groupCombo2->setCurrentIndex(job.options.b - 1);
    }
    deltaLabel->setText(QString::fromStdString(numlib::num(r.delta, 4)));
    simperGrid->beginUpdate();
    simperGrid->clearCells();
    // Columns come first. grid[0] is the header row, which simper::compute writes for every result
    // without an error; pooling four groups gives 4 + 4 = 8 columns.
    simperGrid->setSize(static_cast<int>(r.grid[0].size()), static_cast<int>(r.grid.size()));
    for (std::size_t row = 0; row < r.grid.size(); ++row)
        for (std::size_t col = 0; col < r.grid[row].size(); ++col)
            simperGrid->setCell(static_cast<int>(col), static_cast<int>(row), std::string_view(r.grid[row][col]));
    simperGrid->endUpdate();
}
