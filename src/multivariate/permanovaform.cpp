#include "multivariate/permanovaform.h"

#include "base/messages.h"
#include "multivariate/permtestpages.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/readcount.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace permanova = multivariate::permanova;

TpermanovaForm::TpermanovaForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("One-way PERMANOVA");
    setHelpPage("permanova.html");
    resize(560, 380);

    const multivariate::PermTestPages pages = multivariate::addPermTestPages(*this, "F values");
    NEdit = pages.NEdit;
    corrCombo = pages.corrCombo;
    recomputeButton = pages.recomputeButton;
    HTMLText1 = pages.HTMLText1;
    pairGrid = pages.pairGrid;
    pairwiseCombo = pages.pairwiseCombo;
    repmeasCheck = pages.summary.add(ui::checkBox("Repeated measures", "repmeasCheck", pages.summary.page));
    connect(recomputeButton, &QPushButton::clicked, this, &TpermanovaForm::compute);
    connect(pairwiseCombo, &QComboBox::currentIndexChanged, this, [this] { fillstringgrid(); });
    TabControl1()->setCurrentIndex(0);
}

TpermanovaForm::~TpermanovaForm() = default;

void TpermanovaForm::execute()
{
    if (processing())
        return;
    numlib::TmyarrayP fetched;
    if (!ui::mainForm() || !ui::mainForm()->getarray(fetched, false))
        return;
    permanova::Input probe;
    probe.data.n = fetched->numrows;
    probe.labels = multivariate::permtestlabels(*fetched);
    probe.k = fetched->numgroups1;
    if (const std::string refusal = permanova::check(probe); !refusal.empty()) {
        ui::Dialogs::error(QString::fromStdString(refusal));
        return;
    }
    m_fetched = std::shared_ptr<numlib::Tmyarray>(std::move(fetched));
    QWidget::show();
    compute();
}

void TpermanovaForm::compute()
{
    if (!m_fetched || processing())
        return;
    const auto count = ui::readCount(NEdit, 1, 1000000, "Permutation N");
    if (!count)
        return;
    const auto record = m_fetched;
    permanova::Input input;
    input.data = multivariate::permtestdata(*record, corrCombo, this);
    input.labels = multivariate::permtestlabels(*record);
    input.k = record->numgroups1;
    const permanova::Options options{*count, repmeasCheck->isChecked()};
    const ui::RunOptions run = multivariate::permtestrun(input.data);
    ui::runTask(
        this,
        [input = std::move(input), options](const base::ProgressCallback& progress) {
            permanova::Result r = permanova::compute(input, options, progress);
            if (!r.error.empty())
                base::showError(r.error);
            return r;
        },
        [this, record](permanova::Result result) { show(std::move(result), record); }, run);
}

void TpermanovaForm::show(permanova::Result result, std::shared_ptr<numlib::Tmyarray> record)
{
    if (!result.ok) {
        if (result.uncheckRepeated)
            repmeasCheck->setChecked(false);
        return;
    }
    m_record = std::move(record);
    m_result = std::move(result);
    HTMLText1->setText(QString::fromStdString(m_result.report));
    pairwiseCombo->setEnabled(true);
    fillstringgrid();
}

void TpermanovaForm::fillstringgrid()
{
    if (!m_record)
        return;
    const auto& pw = m_result.pairwise;
    multivariate::fillpairgrid(pairGrid, multivariate::permtestcells(pw, pairwiseCombo->currentIndex()), pw.k,
                               m_record->group1names);
}
