#include "multivariate/twowaykit.h"

#include "multivariate/permtestpages.h"
#include "numlib/distances.h"
#include "ui/controls.h"
#include "ui/readcount.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace multivariate {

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

TwoWayTestKit::TwoWayTestKit(QWidget* owner, const QString& caption, const QString& helpPage, TwoWayTest test)
    : ui::AnalysisForm(owner), m_test(std::move(test))
{
    setWindowTitle(caption);
    setHelpPage(helpPage);
    resize(560, 380);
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
    connect(recomputeButton, &QPushButton::clicked, this, &TwoWayTestKit::compute);
}

void TwoWayTestKit::execute()
{
    runTest([this]() -> std::shared_ptr<const numlib::Tmyarray> {
        return select(ui::fetch::array, [this](const numlib::Tmyarray& a) {
            return m_test.refusal(a, permTestData(a, corrCombo, this));
        });
    });
}

void TwoWayTestKit::compute()
{
    if (m_record)
        runTest([this] { return m_record; });
}

void TwoWayTestKit::runTest(const std::function<std::shared_ptr<const numlib::Tmyarray>()>& source)
{
    run(
        ui::asked([this, &source](ui::RunOptions& options) -> std::optional<TwoWayWork> {
            std::shared_ptr<const numlib::Tmyarray> record = source();
            if (!record)
                return std::nullopt;
            const auto count = ui::readCount(NEdit, 1, 1000000, "Permutation N");
            if (!count)
                return std::nullopt;
            m_record = std::move(record);
            distperm::Data data = permTestData(*m_record, corrCombo, this);
            options = permTestRun(data);
            return m_test.work(*m_record, std::move(data), *count);
        }),
        [](const TwoWayWork& work, const base::ProgressCallback& progress) { return work(progress); },
        [this](TwoWayOutcome outcome) { HTMLText1->setText(outcome.report); });
}

} // namespace multivariate
