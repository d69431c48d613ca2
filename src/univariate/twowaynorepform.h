#pragma once
// The window of the two-way ANOVA without replication of a rows-by-columns selection: one report, no options; it keeps no data between runs.

#include "ui/analysisform.h"

namespace ui {
class ReportView;
}

class TtwowaynorepForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TtwowaynorepForm(QWidget* owner);

    // Reads the selection, computes and shows the report; a refused selection
    // leaves the window as it was.
    void execute();

    ui::ReportView* anova_HTMLText = nullptr;
};
