#pragma once
// The two-sample circular window: two columns of angles, the Watson-Williams
// and Mardia-Watson-Wheeler tests in one report, computed on the GUI thread.

#include "geometry/circtwo.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

class TcirctwoForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TcirctwoForm(QWidget* owner);

    void execute();
    void compute();

    ui::ReportView* circtwo_HTMLText = nullptr;
    QCheckBox* orientationsCheck = nullptr;

    const geometry::circtwo::Result& result() const { return m_result; }

private:
    numlib::TcolumnsP m_columns;
    geometry::circtwo::Input m_input;
    geometry::circtwo::Result m_result;
};
