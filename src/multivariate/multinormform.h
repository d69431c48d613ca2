#pragma once
// The multivariate normality window: the "Within-groups" option above the
// report; each computation is one worker task.

#include "multivariate/multinorm.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>
#include <string>

class TmultinormForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Multivariate normality tests", "multinorm.html", {520, 340}};
    explicit TmultinormForm(QWidget* owner);

    // Fetches and checks the selection and runs the tests; a refused
    // selection or a failed run leaves the window as it was.
    void execute();
    // The tests on the selection held; nothing before execute or while one runs.
    void compute();

    const multivariate::multinorm::Result& result() const { return m_result; }

    QCheckBox* groupCheck = nullptr;
    ui::ReportView* HTMLText = nullptr;

private:
    // A run's selection with its input and options; `error` refuses it.
    struct Job {
        std::shared_ptr<const numlib::Tmyarray> record;
        multivariate::multinorm::Input input;
        multivariate::multinorm::Options options;
        std::string error;
    };
    // The job of `record` with "Within-groups" read now (off for one label).
    Job jobOf(std::shared_ptr<const numlib::Tmyarray> record) const;
    // The tests on the job `source` gives; its selection becomes the
    // window's with the report.
    template <typename Source>
    void computeFrom(Source source);

    std::shared_ptr<const numlib::Tmyarray> m_record;
    multivariate::multinorm::Result m_result;
};
