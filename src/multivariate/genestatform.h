#pragma once
// The genetic sequence statistics window: the selection read as an alignment
// (rows sequences, columns sites) summarised in a grid of 13 rows.

#include "multivariate/genestat.h"
#include "ui/analysisform.h"

class TgenestatForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Genetic sequence statistics", "genestat.html", {453, 328}};
    explicit TgenestatForm(QWidget* owner);

    void execute();

    ui::ResultGrid* statGrid = nullptr;

private:
    void showResult(const multivariate::genestat::Result& result);
};
