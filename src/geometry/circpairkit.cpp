#include "geometry/circpairkit.h"

#include "base/refusals.h"
#include "geometry/selectcolumns.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QCheckBox>

geometry::CircPairKit::CircPairKit(QWidget* owner, const QString& caption, const QString& helpPage, QSize size,
                                   const QString& reportName)
    : ui::AnalysisForm(owner)
{
    describe(caption, helpPage, size);
    orientationsCheck = selectcolumns::addAxialCheck(*this, "orientationsCheck", [this] {
        if (m_columns)
            compute();
    });
    m_report = addClientReport(reportName);
}

void geometry::CircPairKit::execute()
{
    numlib::TcolumnsP fetched = select(ui::fetch::columns, [this](const numlib::Tcolumns& columns) {
        const std::string refusal = selectcolumns::columnsRefusal(columns, 2, base::kTwoColumns);
        return refusal.empty() ? take(columns) : refusal;
    });
    if (!fetched)
        return;
    m_columns = std::move(fetched);
    compute();
    show();
}

void geometry::CircPairKit::compute()
{
    run(ui::held, [this] { m_report->setText(report(orientationsCheck->isChecked())); });
}
