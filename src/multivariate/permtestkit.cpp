/*
 * The frame keeps the record of the result shown and redraws the pair table from it. A report
 * arrives through showReport, which stores record and text before filling the table; later changes
 * of the display mode only refill the table, while Recompute runs the whole test again. Derived
 * windows supply the cells by overriding pairCells or by passing their pairwise data.
 */
#include "multivariate/permtestkit.h"

#include "numlib/distances.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/mixeddistform.h"

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace multivariate {

PermTestKit::PermTestKit(QWidget* owner, const QString& statisticItem) : graph::PlotWindow(owner)
{
    m_pages = addPermTestPages(*this, statisticItem);
    connect(m_pages.recomputeButton, &QPushButton::clicked, this, &PermTestKit::compute);
    // The items were added before this connection, so filling the list does not trigger a table
    // refill.
    connect(m_pages.pairwiseCombo, &QComboBox::currentIndexChanged, this, [this] { fillStringGrid(); });
}

void PermTestKit::compute()
{
    rerun();
}

numlib::MixedChoices PermTestKit::mixedChoices(int index, const StringList& datatypes)
{
    if (index != numlib::kMixed)
        return {};
    return ui::askMixedChoices(datatypes, this);
}

void PermTestKit::showReport(const std::string& report, const distperm::Pairwise* pairwise,
                             std::shared_ptr<numlib::Tmyarray> record)
{
    // Only the pointer is kept: the data must live as long as the table can be redrawn.
    m_pairwise = pairwise;
    m_tabled = true;
    showReportOnly(report, std::move(record));
    m_pages.pairwiseCombo->setEnabled(true);
    fillStringGrid();
}

void PermTestKit::showReportOnly(const std::string& report, std::shared_ptr<numlib::Tmyarray> record)
{
    m_record = std::move(record);
    m_pages.HTMLText1->setText(QString::fromStdString(report));
}

numlib::pairwise::Cells PermTestKit::pairCells(int mode) const
{
    // A window that passes a null pairwise pointer must override this, since the pointer is
    // followed unchecked.
    return permTestCells(*m_pairwise, mode);
}

void PermTestKit::fillStringGrid()
{
    if (!m_record || !m_tabled)
        return;
    fillPairGrid(m_pages.pairGrid, pairCells(m_pages.pairwiseCombo->currentIndex()), m_record->numgroups1,
                 m_record->group1names);
}

} // namespace multivariate
