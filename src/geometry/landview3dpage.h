#pragma once
// The "Deformations" page of the three-dimensional landmark windows: the
// viewport with "Component", "Eigenvalue scale" and "Score" (or the
// independent variable's value), "Links", "Vectors", the camera and light
// controls and "Save JPG image". The window computes the points; the page
// builds the scene once per computation and moves it on every change.

#include "geometry/landview3d.h"
#include "ui/view3d.h"
#include "ui/widgetsfwd.h"

#include <functional>
#include <optional>

namespace ui {
class AnalysisForm;
}

namespace geometry {

class Landview3dPage : public ui::View3DPanel {
    Q_OBJECT
public:
    enum class Kind { Component, Value };
    // `changed` runs when a control that moves the targets changes.
    Landview3dPage(Kind kind, std::function<void()> changed, QWidget* parent = nullptr);

    // A new page added to the window's tabs as "Deformations"; Copy there
    // takes the viewport's picture.
    static Landview3dPage* addTo(ui::AnalysisForm* form, Kind kind, std::function<void()> changed);

    landview3d::Options options() const;
    // A new scene from reference and target points.
    void rebuild(const std::vector<landview3d::Vec3>& reference, const std::vector<landview3d::Vec3>& targets,
                 bool blueSpheres = false);
    // Moves the scene of the last build; nothing before the first.
    void move(const std::vector<landview3d::Vec3>& targets);
    // Empties the scene.
    void clear();
    const std::optional<landview3d::View>& view() const { return m_view; }

    QComboBox* compoCombo = nullptr;    // Kind::Component
    QCheckBox* eigenvalCheck = nullptr; // Kind::Component
    QLabel* indvarLabel = nullptr;      // Kind::Value
    QDoubleSpinBox* scoreSpin = nullptr;
    QCheckBox* linkCheck = nullptr;
    QCheckBox* vectorCheck = nullptr;

private:
    std::optional<landview3d::View> m_view;
};

} // namespace geometry
