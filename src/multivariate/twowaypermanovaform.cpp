#include "multivariate/twowaypermanovaform.h"

#include "base/messages.h"
#include "multivariate/permtestpages.h"
#include "numlib/distances.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/readcount.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tw = multivariate::twowaypermanova;

namespace {

tw::Input inputOf(const numlib::Tmyarray& record, const QComboBox* corrCombo, void* owner)
{
    tw::Input in;
    in.data = multivariate::permtestdata(record, corrCombo, owner);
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

} // namespace

TtwowaypermanovaForm::TtwowaypermanovaForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Two-way PERMANOVA");
    setHelpPage("permanova-twoway.html");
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
    connect(recomputeButton, &QPushButton::clicked, this, &TtwowaypermanovaForm::compute);
}

void TtwowaypermanovaForm::execute()
{
    if (processing())
        return;
    numlib::TmyarrayP fetched;
    if (!ui::mainForm() || !ui::mainForm()->getarray(fetched, false))
        return;
    const std::string error = tw::check(inputOf(*fetched, corrCombo, this));
    if (!error.empty()) {
        ui::Dialogs::error(QString::fromStdString(error));
        return;
    }
    m_record = std::shared_ptr<const numlib::Tmyarray>(std::move(fetched));
    QWidget::show();
    compute();
}

void TtwowaypermanovaForm::compute()
{
    if (processing() || !m_record)
        return;
    const auto count = ui::readCount(NEdit, 1, 1000000, "Permutation N");
    if (!count)
        return;
    tw::Input input = inputOf(*m_record, corrCombo, this);
    const tw::Options options{*count};
    const ui::RunOptions run = multivariate::permtestrun(input.data);
    ui::runTask(
        this,
        [input = std::move(input), options](const base::ProgressCallback& progress) {
            tw::Result r = tw::compute(input, options, progress);
            if (!r.error.empty())
                base::showError(r.error);
            return r;
        },
        [this](tw::Result result) {
            if (result.ok)
                HTMLText1->setText(result.report);
        },
        run);
}
