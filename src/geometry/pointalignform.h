#pragma once
// The point alignments window: the alignments drawn over the points on
// "Plot" and listed on "Numbers"; computed on the GUI thread, at once with
// the default radius and alpha 0.1, then by "Compute" with the edited values.

#include "geometry/pointalign.h"
#include "geometry/plotcolumnkit.h"
#include "numlib/records.h"

#include <optional>

class TpointalignForm : public geometry::PlotColumnKit {
    Q_OBJECT
public:
    explicit TpointalignForm(QWidget* owner);

    void execute();
    // Reads radius and alpha and finds the alignments, then fills the table
    // and draws; false after a refusal (the previous alignments stay, with
    // their radius).
    bool compute();
    void computeButtonClick();
    void columnsPlot();
    void filltable();

    QLineEdit* radiusEdit = nullptr;
    QLineEdit* alphaEdit = nullptr;
    QCheckBox* dispersionCheck = nullptr;
    QPushButton* computeButton = nullptr;

    const std::optional<geometry::pointalign::Result>& result() const { return m_result; }

private:
    // Radius (the default one, written into its box, while autoradius),
    // alpha and dispersion; empty after a refusal (its text shown).
    std::optional<geometry::pointalign::Options> readOptions();

    numlib::TcolumnsP columns;
    geometry::pointalign::Points m_points;
    bool autoradius = false;
    std::optional<geometry::pointalign::Result> m_result;
};
