#include "plots/paramsurfaceform.h"

#include <QPushButton>

TparamsurfaceForm::TparamsurfaceForm(QWidget* owner)
    // The whole surface shows at every azimuth and elevation.
    : plots::SurfaceFrame(owner, description,
                          {-90, 90, 30, -90, 90, 30, plots::surface::parametricDistance(), false, false})
{
    // This window's Print has no action.
    disconnect(printButton(), &QPushButton::clicked, this, nullptr);
}

void TparamsurfaceForm::execute()
{
    run(surfaceSelection(), meshOf(plots::surface::parametricGrid),
        [this](SurfaceMesh made) { showMesh(std::move(made)); });
}
