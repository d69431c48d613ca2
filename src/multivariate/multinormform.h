#pragma once
// The multivariate normality window: the "Within-groups" option above the
// report; each computation is one worker task.

#include "multivariate/multinorm.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>

class TmultinormForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TmultinormForm(QWidget* owner);

    void execute();
    // The tests on the selection held; nothing before execute or while one runs.
    void compute();

    const multivariate::multinorm::Result& result() const { return m_result; }

    QCheckBox* groupCheck = nullptr;
    ui::ReportView* HTMLText = nullptr;

private:
    void runOn(std::shared_ptr<const numlib::Tmyarray> record);

    std::shared_ptr<const numlib::Tmyarray> m_record;
    multivariate::multinorm::Result m_result;
};
