#pragma once
// The beta diversity window: the eight global indices of the samples in
// column order as a report, and one chosen index for every pair of samples.

#include "diversity/betadiv.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

class TbetadivForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Beta diversity", "betadiversity.html", {560, 420}};
    explicit TbetadivForm(QWidget* owner);

    void execute();
    void compute();
    void pairwise();

    ui::ReportView* HTMLText1 = nullptr;
    ui::ResultGrid* Grid1 = nullptr;
    QComboBox* indexCombo = nullptr;

private:
    numlib::TmyarrayP arr; // the selection of the last accepted execute, missing cells 0
};
