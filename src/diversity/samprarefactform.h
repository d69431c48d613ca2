#pragma once
// The sample rarefaction window (Mao's tau): the curve with its 95% band or
// its extrapolation in a plot, and the numbers in a grid.

#include "diversity/formkit.h"
#include "diversity/samprarefact.h"
#include "numlib/records.h"

class TsamprarefactForm : public diversity::formkit::ResultFrame<diversity::maotau::Result> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Sample rarefaction", "samprarefact.html", {600, 460}};
    explicit TsamprarefactForm(QWidget* owner);
    ~TsamprarefactForm() override;

    void execute();
    void columnsPlot();
    void fillGrid();

    QCheckBox* confCheck = nullptr;
    QCheckBox* extraCheck = nullptr;
    QComboBox* gridCombo = nullptr;

private:
    void draw();
};
