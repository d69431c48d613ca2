#pragma once
// The abundance distribution models window: one model fitted to every
// selected column, the observed values and the model in a plot and a grid,
// and the parameters and chi-square test of the sample in view. Every option
// change recomputes all samples.

#include "diversity/abundance.h"
#include "diversity/formkit.h"
#include "numlib/records.h"

class TabundanceForm : public diversity::formkit::PlotFrame {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Abundance distribution models", "abundance-models.html", {660, 500}};
    explicit TabundanceForm(QWidget* owner);
    ~TabundanceForm() override;

    void execute();
    // Rebuilds plot, grid and labels for every sample; also the re-plot routine.
    void columnsPlot();

    QComboBox* modelCombo = nullptr;
    QComboBox* sampleCombo = nullptr;
    QCheckBox* logCheck = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    ui::ResultGrid* abundGrid = nullptr;

private:
    void draw();

    numlib::TcolumnsP columns; // the selection of the last accepted execute
};
