#pragma once
// The naive Bayes classifier window: the table of the rows classified and the
// leave-one-out percentage, computed once when the window opens.

#include "multivariate/naivebayes.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>

class TnaivebayesForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Naive Bayes classification", "naivebayes.html", {420, 420}};
    explicit TnaivebayesForm(QWidget* owner);

    void execute();

    const multivariate::classifiers::Result& result() const { return m_result; }

    ui::ResultGrid* knnGrid = nullptr;
    QLabel* jackLabel = nullptr;

private:
    std::shared_ptr<const numlib::Tmyarray> m_record;
    multivariate::classifiers::Result m_result;
};
