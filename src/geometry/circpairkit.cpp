/*
 * Computes a text report on two selected columns of angles and repeats it when the axial box
 * changes. A completed execute keeps its columns in m_columns, and compute reports on the held
 * ones without a new selection.
 */
#include "geometry/circpairkit.h"

#include "base/refusals.h"
#include "geometry/selectcolumns.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QCheckBox>

geometry::CircPairKit::CircPairKit(QWidget* owner, const ui::Description& description, const QString& reportName)
    : ui::AnalysisForm(owner)
{
    describe(description);
    orientationsCheck = selectcolumns::addAxialCheck(*this, "orientationsCheck", [this] {
        // Before any columns are kept, toggling only sets the option for the next execute.
        if (m_columns)
            compute();
    });
    m_report = addClientReport(reportName);
}

void geometry::CircPairKit::execute()
{
    // Read once before the run and captured by value, so the report uses this state.
    const bool axial = orientationsCheck->isChecked();
    run(
        ui::selection(ui::fetch::columns, ui::keeping([this](const numlib::Tcolumns& columns) {
                          const std::string refusal = selectcolumns::columnsRefusal(columns, 2, base::kTwoColumns);
                          // take runs only after the two-column check passes.
                          return refusal.empty() ? take(columns) : refusal;
                      })),
        [this, axial](const ui::Kept<numlib::TcolumnsP>&) { return report(axial); },
        [this](const std::string& text, ui::Kept<numlib::TcolumnsP> kept) {
            m_columns = std::move(kept.record);
            m_report->setText(text);
        });
}

void geometry::CircPairKit::compute()
{
    run(ui::held, [this] { m_report->setText(report(orientationsCheck->isChecked())); });
}
