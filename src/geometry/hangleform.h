#pragma once
// The Hangle Fourier window: the coefficients of harmonics 2 to 24 of every
// outline with the choice of starting-point normalisation and smoothing, and
// one outline rebuilt from a chosen number of harmonics.

#include "graph/ui/plotwindow.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>
#include <string>
#include <vector>

class ThangleForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Hangle Fourier shape analysis", "hangle.html", {600, 460}};
    explicit ThangleForm(QWidget* owner);

    // Fetches and checks the selection and computes; the outlines become the
    // window's with their coefficients, a refused selection changes nothing
    // (a new window stays hidden).
    void execute();
    // The computation of every row of the last outlines computed, with the
    // options of now, in a task; then the grid and the shape.
    void compute();
    // The selected row rebuilt from the chosen number of harmonics.
    void drawShape();

    bool computed() const { return m_tables != nullptr; }

    // The coefficient tables of the last complete computation, [1..M][1..23].
    struct Tables {
        TarrayDD re, im;
    };
    const Tables* tables() const { return m_tables.get(); }

private:
    void fillGrid();

    ui::ResultGrid* coeffGrid = nullptr;
    QComboBox* startCombo = nullptr;
    QComboBox* smoothCombo = nullptr;
    QComboBox* shapeCombo = nullptr;
    QSpinBox* modeSpin = nullptr;

    // The selection: row names and each row's present values in column order.
    struct Outlines {
        StringList rownames;
        std::vector<std::vector<double>> rows;
    };
    // The outlines a run works on, with the selection's refusal.
    struct Selected {
        std::shared_ptr<const Outlines> outlines;
        std::string error;
    };
    // The tables a run computes.
    struct Computed {
        std::shared_ptr<const Tables> tables;
        static constexpr bool infallible = true;
    };
    // The selection's outlines, each row's present values, or the refusal.
    static Selected outlinesOf(const numlib::Tmyarray& a);

    std::shared_ptr<const Outlines> m_outlines; // the outlines the tables belong to
    std::shared_ptr<const Tables> m_tables;
};
