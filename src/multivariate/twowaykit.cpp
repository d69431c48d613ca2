/*
 * Provides the window shared by the two-way permutation tests, which differ only in the TwoWayTest
 * passed in. execute fetches the selection and stores it with the test's refusal text; make then
 * reads the controls and packs the work into a task, whose report ends up in HTMLText1. Recompute
 * goes through rerun.
 */
#include "multivariate/twowaykit.h"

#include "multivariate/indexcombo.h"
#include "multivariate/permtestpages.h"
#include "numlib/distances.h"
#include "numlib/mixeddist.h"
#include "ui/controls.h"
#include "ui/reportview.h"
#include "ui/tasks.h"
#include "ui/mixeddistform.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace multivariate {

namespace {

// Every run holds the generators and shows its progress.
constexpr ui::RunOptions kRun{.random = true, .progress = true};

} // namespace

// The label vectors are brought to numrows + 1 entries, so that index numrows is valid and rows
// without a stored label count as missing. `data` is taken by value and moved on, so a caller can
// hand over its copy.
distperm::TwoWayData twoWayInput(const numlib::Tmyarray& record, distperm::Data data)
{
    distperm::TwoWayData in;
    in.data = std::move(data);
    in.numgroups = record.numgroups;
    in.a = record.group1nums;
    in.b = record.group2nums;
    in.a.resize(static_cast<std::size_t>(record.numrows) + 1, MISSING_LABEL);
    in.b.resize(static_cast<std::size_t>(record.numrows) + 1, MISSING_LABEL);
    in.na = record.numgroups1;
    in.nb = record.numgroups2;
    in.nameA = record.group1name;
    in.nameB = record.group2name;
    return in;
}

TwoWayTestKit::TwoWayTestKit(QWidget* owner, const ui::Description& description, TwoWayTest test)
    : ui::AnalysisForm(owner), m_test(std::move(test))
{
    describe(description);
    auto* bar = new QWidget(client());
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel("Permutation N:", bar));
    NEdit = ui::countBox("NEdit", "9999", bar);
    row->addWidget(NEdit);
    recomputeButton = ui::pushButton("Recompute", "recomputeButton", bar);
    row->addWidget(recomputeButton);
    row->addWidget(new QLabel("Similarity index", bar));
    corrCombo = ui::comboBox("corrCombo", numlib::kDistanceNames, bar);
    corrCombo->setMaxVisibleItems(24);
    row->addWidget(corrCombo);
    row->addStretch(1);
    static_cast<QVBoxLayout*>(client()->layout())->addWidget(bar);
    HTMLText1 = addClientReport("HTMLText1");
    HTMLText1->setText("Computing ...");
    registerComputeControl(recomputeButton);
    // Ties the box to the permutations option and its permitted range; make gets the number from
    // m_options and does not read the box itself.
    m_options.whole(NEdit, &distperm::PermutationOptions::permutations, distperm::kPermutationRange);
    connect(recomputeButton, &QPushButton::clicked, this, &TwoWayTestKit::compute);
}

void TwoWayTestKit::execute()
{
    run(
        ui::selection(ui::fetch::array,
                      [this](numlib::TmyarrayP& fetched) {
                          Selected s;
                          // Has to come before the next statement, which moves `fetched` into the
                          // shared record.
                          s.error = m_test.refusal(*fetched, permTestData(*fetched, distanceIndex(corrCombo)));
                          s.record = std::shared_ptr<const numlib::Tmyarray>(std::move(fetched));
                          return s;
                      }),
        ui::fresh([this](const Selected& s) { return make(s); }),
        [this](TwoWayOutcome o) { HTMLText1->setText(o.report); }, kRun);
}

void TwoWayTestKit::compute()
{
    rerun();
}

// Returns no task when the options cannot be read. The controls are read on each call, so a
// changed permutation count or index takes effect without the selection being built again here.
std::optional<TwoWayTestKit::Run> TwoWayTestKit::make(const Selected& selected)
{
    const std::optional<distperm::PermutationOptions> options = m_options.read();
    if (!options)
        return std::nullopt;
    const numlib::Tmyarray& record = *selected.record;
    distperm::Data data = permTestData(record, distanceIndex(corrCombo));
    // "Mixed" asks here, on the GUI thread; the task uses the answer.
    if (data.index == numlib::kMixed)
        data.mixed = ui::askMixedChoices(data.datatypes, this);
    return Run{m_test.work(record, std::move(data), options->permutations)};
}

} // namespace multivariate
