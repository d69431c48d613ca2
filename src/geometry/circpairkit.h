#pragma once
// The frame of the circular windows on two columns of angles (two samples,
// paired angles): "Axial (orientations)" at the top, which recomputes, and
// the report filling the rest. execute fetches the two columns, the window
// reads them into its input in the check (a refusal, shown once, leaves what
// it shows), then the report is computed on the GUI thread and the window
// shown.

#include "numlib/records.h"
#include "ui/analysisform.h"

#include <string>

namespace geometry {

class CircPairKit : public ui::AnalysisForm {
    Q_OBJECT
public:
    void execute();
    // The report of the input held, with "Axial (orientations)" as now.
    void compute();

    QCheckBox* orientationsCheck = nullptr;

protected:
    // The described window; the report is named `reportName`.
    CircPairKit(QWidget* owner, const ui::Description& description, const QString& reportName);

    // Reads the two fetched columns into the window's input; the refusal
    // text, empty when they were taken.
    virtual std::string take(const numlib::Tcolumns& columns) = 0;
    // Computes on the input held and gives the report.
    virtual std::string report(bool axial) = 0;

    ui::ReportView* m_report = nullptr;

private:
    numlib::TcolumnsP m_columns;
};

} // namespace geometry
