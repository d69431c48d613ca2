#pragma once
// The two-sample circular window: two columns of angles, the Watson-Williams
// and Mardia-Watson-Wheeler tests in one report, computed on the GUI thread.

#include "geometry/circpairkit.h"
#include "geometry/circtwo.h"

class TcirctwoForm
    : public geometry::CircPairKit<geometry::circtwo::Input, geometry::circtwo::Options, geometry::circtwo::Result> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Circular analysis, two samples", "circ-twosample.html", {560, 380}};
    explicit TcirctwoForm(QWidget* owner);

    ui::ReportView* circtwo_HTMLText = nullptr;
};
