#pragma once
// The SHE analysis window: ln S, H and ln E of the samples pooled in column
// order, against N or ln N, in a plot and a grid.

#include "diversity/formkit.h"
#include "diversity/she.h"
#include "numlib/records.h"

class TsheForm : public diversity::formkit::ResultFrame<diversity::she::Result> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"SHE analysis", "she.html", {600, 460}};
    explicit TsheForm(QWidget* owner);
    ~TsheForm() override;

    void execute();
    void columnsPlot();
    void fillGrid();

    QCheckBox* lognCheck = nullptr;
    QCheckBox* flipCheck = nullptr;

private:
    void draw();
};
