/*
 * Connects the scatter controls to the component scene. Control changes adjust the existing scene,
 * while columnsPlot3d rebuilds or empties it; both then call changed() on the viewport.
 */
#include "multivariate/pca3dtab.h"

#include "ui/controls.h"

#include <QCheckBox>
#include <QComboBox>

namespace multivariate {

namespace scatter = graph::view3d::scatter;

Pca3dTab::Pca3dTab(QWidget* parent) : ui::View3DPanel(parent)
{
    m_controls = addScatterControls();
    typeComboBox = add(ui::comboBox("typeComboBox", {"Bubbles", "Bubbles+sticks", "Bars"}, nullptr));
    linesCheck = add(ui::checkBox("Biplot", "linesCheck", nullptr));
    addSaveButton();

    // Size and type share this handler, which rereads all options; biplot visibility is not part
    // of applyDisplay, so the check box has its own.
    const auto display = [this] {
        pca3d::applyDisplay(Viewport3D1()->scene(), readOptions());
        Viewport3D1()->changed();
    };
    connect(m_controls.sizeTrack, &QSlider::valueChanged, this, display);
    connect(typeComboBox, &QComboBox::currentIndexChanged, this, display);
    connect(linesCheck, &QCheckBox::toggled, this, [this](bool on) {
        scatter::showLines(Viewport3D1()->scene(), on);
        Viewport3D1()->changed();
    });
}

pca3d::Options Pca3dTab::readOptions() const
{
    return {.eigenscale = m_eigenscale,
            .display = static_cast<scatter::Display>(std::max(typeComboBox->currentIndex(), 0)),
            .sizePercent = m_controls.sizeTrack->realValue(),
            .biplot = linesCheck->isChecked()};
}

void Pca3dTab::columnsPlot3d(const pca::Result& r, const numlib::Tmyarray& rec, bool eigenscale, bool build)
{
    // Stored before the build because readOptions takes the scale from this member, not from a
    // control.
    m_eigenscale = eigenscale;
    if (build)
        m_frame = pca3d::build(Viewport3D1()->scene(), r, rec, readOptions());
    else
        Viewport3D1()->scene().clear();
    // Camera and light stay as the controls placed them.
    Viewport3D1()->changed();
}

} // namespace multivariate
