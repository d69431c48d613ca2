#pragma once
// The paired tests window: two columns compared pair by pair in one report
// (paired t test, sign test, Wilcoxon signed-rank test), computed on one
// worker task.

#include "numlib/records.h"
#include "ui/analysisform.h"
#include "univariate/twosamplepaired.h"

#include <memory>
#include <string>

class TtwosamplepairedForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Two-sample paired tests", "twosamplepaired.html", {620, 520}};
    explicit TtwosamplepairedForm(QWidget* owner);

    void execute();

    ui::ReportView* HTMLText1 = nullptr;

    // The selection and pairs of the last successful run (none before it).
    const numlib::Tcolumns* columns() const { return m_columns.get(); }
    const univariate::twosamplepaired::Paired* pairs() const { return m_columns ? &m_pairs : nullptr; }

private:
    // The selection and its pairs, with the selection's refusal.
    struct Checked {
        std::shared_ptr<const numlib::Tcolumns> columns;
        univariate::twosamplepaired::Paired pairs;
        std::string error;
    };

    std::shared_ptr<const numlib::Tcolumns> m_columns;
    univariate::twosamplepaired::Paired m_pairs;
};
