#pragma once
// The circular correlation window: two columns of paired angles, the
// correlation coefficient and its test, computed on the GUI thread.

#include "geometry/circcorr.h"
#include "geometry/circpairkit.h"

class TcirccorrForm
    : public geometry::CircPairKit<geometry::circcorr::Input, geometry::circcorr::Options, geometry::circcorr::Result> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Circular correlation", "circ-corr.html", {560, 320}};
    explicit TcirccorrForm(QWidget* owner);

    ui::ReportView* circcorr_HTMLText = nullptr;
};
