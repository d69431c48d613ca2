#pragma once
// The elliptic Fourier coefficients window: the size and the coefficients of
// 30 harmonics of every outline in a table, and one outline rebuilt from its
// first harmonics.

#include "geometry/outlines.h"
#include "graph/ui/plotwindow.h"
#include "numlib/records.h"

#include <memory>
#include <string>

class TefacoeffForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Elliptic Fourier shape coefficients", "efacoeff.html", {640, 460}};
    explicit TefacoeffForm(QWidget* owner);
    ~TefacoeffForm() override;

    // Fetches, checks and computes every outline; the outlines become the
    // window's with the table. A refusal or a failing outline leaves the
    // window as it was (a new one hidden).
    void execute();
    // Rebuilds the chosen outline from the table's texts.
    void drawShape();

    ui::ResultGrid* coeffGrid = nullptr;
    QCheckBox* rotCheck = nullptr;
    QComboBox* shapeCombo = nullptr;
    QSpinBox* modesSpin = nullptr;

private:
    // The outlines a run works on, with the selection's refusal.
    struct Outlines {
        std::shared_ptr<const numlib::Tmyarray> arr;
        std::string error;
    };
    // The coefficients of every outline, with the first failing outline's message.
    struct Coefficients {
        geometry::outlines::Table table;
        std::string error;
    };
    void fillTable(const geometry::outlines::Table& table, const numlib::Tmyarray& record);

    std::shared_ptr<const numlib::Tmyarray> arr;
    double ea0 = 0, ec0 = 0;
};
