#include "multivariate/permtestkit.h"

#include "numlib/distances.h"
#include "ui/controls.h"
#include "ui/readcount.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace multivariate {

PermTestKit::PermTestKit(QWidget* owner, const QString& statisticItem) : ui::AnalysisForm(owner)
{
    m_pages = addPermTestPages(*this, statisticItem);
    connect(m_pages.recomputeButton, &QPushButton::clicked, this, &PermTestKit::compute);
    connect(m_pages.pairwiseCombo, &QComboBox::currentIndexChanged, this, [this] { fillStringGrid(); });
}

void PermTestKit::execute()
{
    runOn({});
}

void PermTestKit::compute()
{
    if (m_record)
        runOn({m_record});
}

std::optional<int> PermTestKit::readPermutations() const
{
    return ui::readCount(m_pages.NEdit, 1, 1000000, "Permutation N");
}

std::optional<numlib::MixedChoices> PermTestKit::mixedChoices(const distperm::Data& data)
{
    if (data.index != numlib::kMixed)
        return std::nullopt;
    return numlib::askmixedchoices(data.datatypes, this);
}

void PermTestKit::showFailure(const std::string& error)
{
    if (m_record)
        markStale(error);
    else
        hide();
}

void PermTestKit::showReport(const std::string& report, const distperm::Pairwise* pairwise,
                             std::shared_ptr<numlib::Tmyarray> record)
{
    m_record = std::move(record);
    m_pairwise = pairwise;
    m_pages.HTMLText1->setText(QString::fromStdString(report));
    m_pages.pairwiseCombo->setEnabled(true);
    fillStringGrid();
}

void PermTestKit::fillStringGrid()
{
    if (!m_record || !m_pairwise)
        return;
    fillPairGrid(m_pages.pairGrid, permTestCells(*m_pairwise, m_pages.pairwiseCombo->currentIndex()), m_pairwise->k,
                 m_record->group1names);
}

} // namespace multivariate
