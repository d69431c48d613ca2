/*
 * Builds the control panel of the landmark viewport and keeps the View of the last build. The
 * score, component and display controls report through the one callback given to the constructor;
 * the page computes no points itself but waits for rebuild or move to be called with them. Both
 * read the check boxes again through options, so a toggled box takes effect at the next such call.
 */
#include "geometry/landview3dpage.h"

#include "ui/analysisform.h"
#include "ui/controls.h"
#include "ui/mainservices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QTabWidget>

namespace geometry {

Landview3dPage::Landview3dPage(Kind kind, std::function<void()> changed, QWidget* parent) : ui::View3DPanel(parent)
{
    if (kind == Kind::Component) {
        add(new QLabel("Component"));
        compoCombo = add(ui::comboBox("compoCombo", {}, nullptr));
        eigenvalCheck = add(ui::checkBox("Eigenvalue scale", "eigenvalCheck", nullptr));
        add(new QLabel("Score"));
    } else {
        indvarLabel = add(ui::named(new QLabel, "indvarLabel"));
    }
    scoreSpin = add(ui::named(new QDoubleSpinBox, "scoreSpin"));
    // Typed digits do not fire valueChanged one by one; the callback runs once the entry is
    // finished or stepped.
    scoreSpin->setKeyboardTracking(false);
    if (kind == Kind::Component) {
        scoreSpin->setRange(-10, 10);
        scoreSpin->setSingleStep(0.1);
        scoreSpin->setDecimals(2);
        scoreSpin->setValue(0.1);
    } else {
        scoreSpin->setDecimals(3);
    }
    linkCheck = add(ui::checkBox("Links", "linkCheck", nullptr, true));
    vectorCheck = add(ui::checkBox("Vectors", "vectorCheck", nullptr, true));
    addCameraControls();
    addSaveButton();

    // The lambda drops the signals' int, bool and double arguments. Connecting last keeps the
    // initial values set above from running the callback.
    const auto run = [changed] { changed(); };
    if (compoCombo) {
        connect(compoCombo, &QComboBox::currentIndexChanged, this, run);
        connect(eigenvalCheck, &QCheckBox::toggled, this, run);
    }
    connect(scoreSpin, &QDoubleSpinBox::valueChanged, this, run);
    connect(linkCheck, &QCheckBox::toggled, this, run);
    connect(vectorCheck, &QCheckBox::toggled, this, run);
}

Landview3dPage* Landview3dPage::addTo(ui::AnalysisForm* form, Kind kind, std::function<void()> changed)
{
    auto* page = new Landview3dPage(kind, std::move(changed));
    form->TabControl1()->addTab(page, "Deformations");
    form->setPageSource(page, page->Viewport3D1(), page->Viewport3D1());
    return page;
}

landview3d::Options Landview3dPage::options() const
{
    return {.vectors = vectorCheck->isChecked(), .links = linkCheck->isChecked()};
}

void Landview3dPage::rebuild(const std::vector<landview3d::Vec3>& reference,
                             const std::vector<landview3d::Vec3>& targets, bool blueSpheres)
{
    const auto links = ui::mainForm() ? ui::mainForm()->landmarkpolygons() : std::vector<std::vector<int>>{};
    m_view = landview3d::build(Viewport3D1()->scene(), reference, targets, links, options(), blueSpheres);
    Viewport3D1()->changed();
}

void Landview3dPage::move(const std::vector<landview3d::Vec3>& targets)
{
    // No View means nothing was built or the scene was cleared, so there are no indices to move.
    if (!m_view)
        return;
    landview3d::update(Viewport3D1()->scene(), *m_view, targets, options());
    Viewport3D1()->changed();
}

void Landview3dPage::clear()
{
    // The View goes together with the scene, as its indices would otherwise refer to removed
    // objects.
    m_view.reset();
    Viewport3D1()->scene().clear();
    Viewport3D1()->changed();
}

} // namespace geometry
