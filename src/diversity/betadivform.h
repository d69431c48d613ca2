#pragma once
// The beta diversity window: the eight global indices of the samples in
// column order as a report, and one chosen index for every pair of samples.

#include "diversity/betadiv.h"
#include "ui/analysisform.h"

#include <optional>

class TbetadivForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Beta diversity", "betadiversity.html", {560, 420}};
    explicit TbetadivForm(QWidget* owner);

    void execute();
    // The pairs of the result held, by the chosen index.
    void pairwise();

    ui::ReportView* HTMLText1 = nullptr;
    ui::ResultGrid* Grid1 = nullptr;
    QComboBox* indexCombo = nullptr;

private:
    std::optional<diversity::betadiv::Comparison> m_result;
};
