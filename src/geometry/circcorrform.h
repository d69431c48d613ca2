#pragma once
// The circular correlation window: two columns of paired angles, the
// correlation coefficient and its test, computed on the GUI thread.

#include "geometry/circcorr.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

class TcirccorrForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TcirccorrForm(QWidget* owner);

    void execute();
    void compute();

    ui::ReportView* circcorr_HTMLText = nullptr;
    QCheckBox* orientationsCheck = nullptr;

    const geometry::circcorr::Result& result() const { return m_result; }

private:
    numlib::TcolumnsP m_columns;
    geometry::circcorr::Input m_input;
    geometry::circcorr::Result m_result;
};
