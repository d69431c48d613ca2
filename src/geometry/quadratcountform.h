#pragma once
// The quadrat count window: one column of counts, one report; the
// permutation test runs as one worker task holding the generators, and the
// report is written and the window shown when it ends.

#include "ui/analysisform.h"

#include <string>

class TquadratcountForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Quadrat counts", "quadracount.html", {420, 300}};
    explicit TquadratcountForm(QWidget* owner);

    void execute();

    ui::ReportView* quadcount_HTMLText = nullptr;

private:
    // The report a run writes.
    struct Report {
        std::string text;
        static constexpr bool infallible = true;
    };
};
