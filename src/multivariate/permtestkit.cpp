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
    if (numlib::TmyarrayP fetched =
            select(ui::fetch::array, [this](const numlib::Tmyarray& record) { return refusal(record); })) {
        m_fetched = std::shared_ptr<numlib::Tmyarray>(std::move(fetched));
        QWidget::show();
        compute();
    }
}

void PermTestKit::compute()
{
    // Nothing is read while a test runs; the test's own run starts it.
    if (!m_fetched || processing())
        return;
    if (const std::optional<int> count = ui::readCount(m_pages.NEdit, 1, 1000000, "Permutation N"))
        runOn(m_fetched, *count);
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
