#pragma once
// The elliptic Fourier coefficients window: the size and the coefficients of
// 30 harmonics of every outline in a table, and one outline rebuilt from its
// first harmonics.

#include "geometry/outlines.h"
#include "graph/ui/plotwindow.h"
#include "numlib/records.h"

#include <memory>

class TefacoeffForm : public graph::PlotWindow {
    Q_OBJECT
public:
    explicit TefacoeffForm(QWidget* owner);
    ~TefacoeffForm() override;

    // Fetches, checks and computes every outline; a refusal or a failing
    // outline leaves the window as it was (a new one hidden).
    void execute();
    // Rebuilds the chosen outline from the table's texts.
    void drawshape();

    ui::ResultGrid* coeffGrid = nullptr;
    QCheckBox* rotCheck = nullptr;
    QComboBox* shapeCombo = nullptr;
    QSpinBox* modesSpin = nullptr;

private:
    // Computes every outline of `record`; on success fills the table.
    bool compute(const numlib::Tmyarray& record);

    std::shared_ptr<numlib::Tmyarray> arr;
    double ea0 = 0, ec0 = 0;
};
