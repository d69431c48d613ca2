#pragma once
// The species packing window: a Gaussian response curve per taxon along the
// gradient of the first column, all taxa or one with its observations, and
// the table of optimum, tolerance, maximum and R^2.

#include "diversity/formkit.h"
#include "diversity/speciespack.h"
#include "numlib/records.h"

class TspeciespackForm : public diversity::formkit::ResultFrame<diversity::speciespack::Result> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Species packing (Gaussian)", "speciespack.html", {620, 470}};
    explicit TspeciespackForm(QWidget* owner);
    ~TspeciespackForm() override;

    void execute();
    void columnsPlot();
    void fillTable();

    QComboBox* taxaCombo = nullptr;
    QCheckBox* flipCheck = nullptr;

private:
    void draw();
};
