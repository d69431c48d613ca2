#include "plots/plot3dform.h"

#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QLabel>

namespace plot3d = plots::plot3d;
namespace scatter = ui::view3d::scatter;

Tplot3dForm::Tplot3dForm(QWidget* owner) : ui::Frame3DForm(owner, "3D plot")
{
    ui::View3DPanel* p = panel3d();
    AziDial = p->addAzimuth(-90);
    eleTrack = p->addTrack("Elevation:", "eleTrack", "eLabel", -20, 89, 20, ui::View3DPanel::rounded);
    zoomTrack = p->addTrack("Zoom:", "zoomTrack", "zoomLabel", 1, 10, 7, ui::View3DPanel::general3);
    lightelTrack = p->addTrack("Light elevation:", "lightelTrack", "lightelLabel", 0, 180, 120, ui::View3DPanel::rounded);
    sizeTrack = p->addTrack("Bubble/bar size (%):", "sizeTrack", "sizeLabel", 10, 500, 100, ui::View3DPanel::rounded);
    typeComboBox = p->add(ui::comboBox("typeComboBox", {"Bubbles", "Bubbles+sticks", "Bars", "Colors"}, nullptr));
    linesCheck = p->add(ui::checkBox("Lines", "linesCheck", nullptr));
    colorCombo = p->add(ui::comboBox("colorCombo", {"Cold-hot", "Grayscale", "Flame", "Autumn", "Correlation", "Blue-yellow"},
                                     nullptr));
    p->addSaveButton();

    connect(AziDial, &QDial::valueChanged, this, &Tplot3dForm::setcamera);
    connect(eleTrack, &QSlider::valueChanged, this, &Tplot3dForm::setcamera);
    connect(zoomTrack, &QSlider::valueChanged, this, &Tplot3dForm::setcamera);
    connect(lightelTrack, &QSlider::valueChanged, this, &Tplot3dForm::lightelTrackChange);
    connect(sizeTrack, &QSlider::valueChanged, this, [this] {
        if (!m_built)
            return;
        plot3d::applySizes(Viewport3D1()->scene(), m_data, readOptions());
        Viewport3D1()->changed();
    });
    connect(typeComboBox, &QComboBox::currentIndexChanged, this, &Tplot3dForm::typeComboBoxChange);
    connect(linesCheck, &QCheckBox::toggled, this, [this](bool on) {
        scatter::showLines(Viewport3D1()->scene(), on);
        Viewport3D1()->changed();
    });
    connect(colorCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_built)
            return;
        plot3d::applyColours(Viewport3D1()->scene(), m_data, readOptions());
        Viewport3D1()->changed();
    });
    setcamera();
    lightelTrackChange();
}

plot3d::Options Tplot3dForm::readOptions() const
{
    return {.display = static_cast<scatter::Display>(std::max(typeComboBox->currentIndex(), 0)),
            .sizePercent = sizeTrack->realValue(),
            .colourScheme = std::max(colorCombo->currentIndex(), 0)};
}

void Tplot3dForm::execute()
{
    numlib::TmyarrayP arr = ui::fetchCheckedArray(plot3d::check);
    if (!arr)
        return;
    plot3d::Data data = plot3d::points(*arr);
    if (data.points.empty()) {
        ui::Dialogs::error("No complete rows to plot");
        return;
    }
    m_data = std::move(data);
    plot3d::build(Viewport3D1()->scene(), m_data, readOptions());
    m_built = true;
    setcamera();
    lightelTrackChange();
    show();
}

void Tplot3dForm::setcamera()
{
    ui::view3d::Scene& scene = Viewport3D1()->scene();
    scene.camera = ui::view3d::scatterCamera(zoomTrack->realValue(), AziDial->value(), eleTrack->realValue());
    Viewport3D1()->changed();
}

void Tplot3dForm::lightelTrackChange()
{
    Viewport3D1()->scene().light = ui::view3d::scatterLight(lightelTrack->realValue());
    Viewport3D1()->changed();
}

void Tplot3dForm::typeComboBoxChange()
{
    if (!m_built)
        return;
    ui::view3d::Scene& scene = Viewport3D1()->scene();
    const plot3d::Options options = readOptions();
    plot3d::applySizes(scene, m_data, options);
    plot3d::applyColours(scene, m_data, options);
    scatter::applyDisplay(scene, options.display);
    Viewport3D1()->changed();
}
