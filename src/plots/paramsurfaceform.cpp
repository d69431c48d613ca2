#include "plots/paramsurfaceform.h"

#include <QPushButton>

TparamsurfaceForm::TparamsurfaceForm(QWidget* owner)
    : plots::SurfaceFrame(owner, description, {-90, 90, 30, -90, 90, 30, 1.7, false, false})
{
    // This window's Print has no action.
    disconnect(printButton(), &QPushButton::clicked, this, nullptr);
}

void TparamsurfaceForm::execute()
{
    plotSurface(plots::surface::parametricGrid);
}
