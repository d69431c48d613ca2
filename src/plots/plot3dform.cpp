/*
 * Turns a selected array into 3-D points and shows them as a scene whose look can change without a
 * new fetch. execute stores the points in m_data, builds the scene and sets m_built. From then on
 * the size, type and colour handlers rework that scene from m_data and the current readOptions,
 * then report the change to the viewport.
 */
#include "plots/plot3dform.h"

#include "ui/controls.h"
#include "ui/mainservices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace plot3d = plots::plot3d;
namespace scatter = graph::view3d::scatter;

Tplot3dForm::Tplot3dForm(QWidget* owner) : ui::Frame3DKit(owner, description)
{
    ui::View3DPanel* p = panel3d();
    m_controls = p->addScatterControls();
    typeComboBox = p->add(ui::comboBox("typeComboBox", {"Bubbles", "Bubbles+sticks", "Bars", "Colors"}, nullptr));
    linesCheck = p->add(ui::checkBox("Lines", "linesCheck", nullptr));
    colorCombo = p->add(ui::comboBox(
        "colorCombo", {"Cold-hot", "Grayscale", "Flame", "Autumn", "Correlation", "Blue-yellow"}, nullptr));
    p->addSaveButton();

    connect(m_controls.sizeTrack, &QSlider::valueChanged, this, [this] {
        if (!m_built)
            return;
        plot3d::applySizes(Viewport3D1()->scene(), m_data, readOptions());
        Viewport3D1()->changed();
    });
    connect(typeComboBox, &QComboBox::currentIndexChanged, this, &Tplot3dForm::typeComboBoxChange);
    // Works on the scene alone and not on m_data, hence no m_built test here.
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
}

plot3d::Options Tplot3dForm::readOptions() const
{
    // The index is cast straight to scatter::Display, so the entries of typeComboBox must keep the
    // order of its enumerators. A combo box without a selection reports -1, which max turns into
    // 0, the first entry.
    return {.display = static_cast<scatter::Display>(std::max(typeComboBox->currentIndex(), 0)),
            .sizePercent = m_controls.sizeTrack->realValue(),
            .colourScheme = std::max(colorCombo->currentIndex(), 0)};
}

void Tplot3dForm::execute()
{
    struct Checked {
        plot3d::Data data;
        std::string error;
    };
    const auto points = [](const numlib::Tmyarray& a) {
        if (std::string error = plot3d::check(a); !error.empty())
            return Checked{{}, std::move(error)};
        plot3d::Data data = plot3d::points(a);
        // Read before data is moved into the result: braces are evaluated left to right, so
        // testing data.points inside them would look at a moved-from object.
        const bool empty = data.points.empty();
        return Checked{std::move(data), empty ? "No complete rows to plot" : ""};
    };
    run(ui::selection(ui::fetch::array, points), ui::asIs, [this](Checked checked) {
        m_data = std::move(checked.data);
        plot3d::build(Viewport3D1()->scene(), m_data, readOptions());
        m_built = true;
        // Camera and light stay as the controls placed them.
        Viewport3D1()->changed();
    });
}

// Sizes and colours are redone along with the display, since both take the options that carry it.
void Tplot3dForm::typeComboBoxChange()
{
    if (!m_built)
        return;
    graph::view3d::Scene& scene = Viewport3D1()->scene();
    const plot3d::Options options = readOptions();
    plot3d::applySizes(scene, m_data, options);
    plot3d::applyColours(scene, m_data, options);
    scatter::applyDisplay(scene, options.display);
    Viewport3D1()->changed();
}
