#include "multivariate/pca3dtab.h"

#include "ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDial>

namespace multivariate {

namespace scatter = ui::view3d::scatter;

Pca3dTab::Pca3dTab(QWidget* parent) : ui::View3DPanel(parent)
{
    AziDial = addAzimuth(-90);
    eleTrack = addTrack("Elevation:", "eleTrack", "eLabel", -20, 89, 20, rounded);
    zoomTrack = addTrack("Zoom:", "zoomTrack", "zoomLabel", 1, 10, 7, general3);
    lightelTrack = addTrack("Light elevation:", "lightelTrack", "lightelLabel", 0, 180, 120, rounded);
    sizeTrack = addTrack("Bubble/bar size (%):", "sizeTrack", "sizeLabel", 10, 500, 100, rounded);
    typeComboBox = add(ui::comboBox("typeComboBox", {"Bubbles", "Bubbles+sticks", "Bars"}, nullptr));
    linesCheck = add(ui::checkBox("Biplot", "linesCheck", nullptr));
    addSaveButton();

    connect(AziDial, &QDial::valueChanged, this, &Pca3dTab::setcamera);
    connect(eleTrack, &QSlider::valueChanged, this, &Pca3dTab::setcamera);
    connect(zoomTrack, &QSlider::valueChanged, this, &Pca3dTab::setcamera);
    connect(lightelTrack, &QSlider::valueChanged, this, &Pca3dTab::lightelTrackChange);
    const auto display = [this] {
        pca3d::applyDisplay(Viewport3D1()->scene(), readOptions());
        Viewport3D1()->changed();
    };
    connect(sizeTrack, &QSlider::valueChanged, this, display);
    connect(typeComboBox, &QComboBox::currentIndexChanged, this, display);
    connect(linesCheck, &QCheckBox::toggled, this, [this](bool on) {
        scatter::showLines(Viewport3D1()->scene(), on);
        Viewport3D1()->changed();
    });
    setcamera();
    lightelTrackChange();
}

pca3d::Options Pca3dTab::readOptions() const
{
    return {.eigenscale = m_eigenscale,
            .display = static_cast<scatter::Display>(std::max(typeComboBox->currentIndex(), 0)),
            .sizePercent = sizeTrack->realValue(),
            .biplot = linesCheck->isChecked()};
}

void Pca3dTab::columnsplot3d(const pca::Result& r, const numlib::Tmyarray& rec, bool eigenscale, bool build)
{
    m_eigenscale = eigenscale;
    if (build)
        m_frame = pca3d::build(Viewport3D1()->scene(), r, rec, readOptions());
    else
        Viewport3D1()->scene().clear();
    setcamera();
    lightelTrackChange();
}

void Pca3dTab::setcamera()
{
    Viewport3D1()->scene().camera = ui::view3d::scatterCamera(zoomTrack->realValue(), AziDial->value(), eleTrack->realValue());
    Viewport3D1()->changed();
}

void Pca3dTab::lightelTrackChange()
{
    Viewport3D1()->scene().light = ui::view3d::scatterLight(lightelTrack->realValue());
    Viewport3D1()->changed();
}

} // namespace multivariate
