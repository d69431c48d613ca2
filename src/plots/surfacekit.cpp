/*
 * Keeps a 3D surface picture in step with its controls: each handler reads a control, writes the
 * camera, light, style or exaggeration into the scene of Viewport3D1, then calls changed(). A mesh
 * enters through showMesh, which fills m_materials; until then style changes are dropped.
 */
#include "plots/surfacekit.h"

#include "ui/controls.h"
#include "ui/mainservices.h"

#include <QComboBox>
#include <QDial>
#include <QLabel>
#include <QSignalBlocker>

namespace plots {

SurfaceFrame::SurfaceFrame(QWidget* owner, const ui::Description& description, const SurfaceFrameLayout& layout)
    : ui::Frame3DKit(owner, description), m_layout(layout)
{
    ui::View3DPanel* p = panel3d();
    AziDial = p->addAzimuth(0);
    eleTrack = p->addTrack("Elevation:", "eleTrack", "eLabel", layout.elevationLow, layout.elevationHigh,
                           layout.elevationDefault, ui::View3DPanel::rounded);
    // exaTrack stays null without this bar, so code outside its own handler tests it first.
    if (layout.exaggeration)
        exaTrack = p->addTrack("Vertical exaggeration:", "exaTrack", "exaLabel", 0.1, 4, 1, ui::View3DPanel::general3);
    p->add(new QLabel("Style"));
    ComboBox1 = p->add(ui::comboBox("ComboBox1", {"Colored", "Lighted", "Colored+lighted"}, nullptr));
    ComboBox1->setCurrentIndex(2);
    lightelTrack = p->addTrack("Light elevation:", "lightelTrack", "lightelLabel", layout.lightLow, layout.lightHigh,
                               layout.lightDefault, ui::View3DPanel::rounded);
    p->addSaveButton();

    // Connected after the controls have their starting values, so setting those runs no handler
    // here; the light and camera are therefore applied once by hand below.
    connect(AziDial, &QDial::valueChanged, this, &SurfaceFrame::setCamera);
    connect(eleTrack, &QSlider::valueChanged, this, &SurfaceFrame::setCamera);
    if (exaTrack)
        connect(exaTrack, &QSlider::valueChanged, this, &SurfaceFrame::exaTrackChange);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &SurfaceFrame::ComboBox1Change);
    connect(lightelTrack, &QSlider::valueChanged, this, [this] {
        Viewport3D1()->scene().light = graph::view3d::surfaceLight(lightelTrack->realValue());
        Viewport3D1()->changed();
    });
    Viewport3D1()->scene().light = graph::view3d::surfaceLight(lightelTrack->realValue());
    setCamera();
}

void SurfaceFrame::setCamera()
{
    Viewport3D1()->scene().camera =
        graph::view3d::surfaceCamera(m_layout.distance, AziDial->value(), eleTrack->realValue());
    Viewport3D1()->changed();
}

void SurfaceFrame::ComboBox1Change()
{
    // No materials exist before the first mesh. The box index is cast straight to surface::Style,
    // so the entries must keep the enum's order.
    if (!m_materials.texture)
        return;
    surface::setStyle(Viewport3D1()->scene(), m_materials, static_cast<surface::Style>(ComboBox1->currentIndex()));
    Viewport3D1()->changed();
}

void SurfaceFrame::exaTrackChange()
{
    surface::setExaggeration(Viewport3D1()->scene(), exaTrack->realValue());
    Viewport3D1()->changed();
}

void SurfaceFrame::showMesh(SurfaceMesh made)
{
    m_materials = surface::buildScene(Viewport3D1()->scene(), std::move(made.mesh), m_layout.grids);
    // The picture starts at exaggeration 1 and "Colored": the controls say so.
    if (exaTrack) {
        // Without the blocker the reset could run exaTrackChange on the scene just built.
        const QSignalBlocker block(exaTrack);
        exaTrack->setRealValue(1);
    }
    {
        const QSignalBlocker block(ComboBox1);
        ComboBox1->setCurrentIndex(0);
    }
    // The blocked bar tells no listener of its new value, so the label is written directly.
    if (QLabel* label = findChild<QLabel*>("exaLabel"))
        label->setText(ui::View3DPanel::general3(1));
    setCamera();
}

} // namespace plots
