/*
 * Shows the selected values as a surface: execute chains the selection, heightField and showMesh.
 */
#include "plots/surfaceform.h"

TsurfaceForm::TsurfaceForm(QWidget* owner)
    : plots::SurfaceFrame(owner, description, {-10, 90, 45, 0, 90, 30, 80, true, true})
{
}

void TsurfaceForm::execute()
{
    run(surfaceSelection(), meshOf(plots::surface::heightField),
        [this](SurfaceMesh made) { showMesh(std::move(made)); });
}
