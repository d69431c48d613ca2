#include "geometry/circpairkit.h"

#include "base/refusals.h"
#include "geometry/selectcolumns.h"
#include "ui/heldruns.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QCheckBox>

geometry::CircPairKit::CircPairKit(QWidget* owner, const QString& caption, const QString& helpPage, QSize size,
                                   const QString& reportName)
    : ui::AnalysisForm(owner)
{
    describe(caption, helpPage, size);
    orientationsCheck = selectcolumns::addaxialcheck(*this, "orientationsCheck", [this] {
        if (m_columns)
            compute();
    });
    m_report = addClientReport(reportName);
}

void geometry::CircPairKit::execute()
{
    numlib::TcolumnsP fetched = selectcolumns::fetchcolumns(*this, 2, base::kTwoColumns);
    if (!fetched || !take(*fetched))
        return;
    m_columns = std::move(fetched);
    compute();
    show();
}

void geometry::CircPairKit::compute()
{
    ui::runNow(*this, [this] { m_report->setText(report(orientationsCheck->isChecked())); });
}
