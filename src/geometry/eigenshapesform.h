#pragma once
// The eigenshapes window: the eigenvalue summary with the options and the
// number of interpolated points, the score plot, the score table, the mean
// shape bent along one eigenshape, and the scree plot.

#include "geometry/eigenshapes.h"
#include "geometry/shapepcakit.h"
#include "geometry/shapepcaviews.h"

#include <memory>
#include <optional>

class TeigenshapesForm : public geometry::OutlineComponentsKit<TeigenshapesForm> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Eigenshapes", "eigenshapes.html", {600, 460}};
    explicit TeigenshapesForm(QWidget* owner);

    // Fetches and checks the selection and computes; a refusal or a failed
    // computation leaves the window as it was (a new one hidden).
    void execute();
    // "Compute" again on the record of the results shown.
    void recompute() override;

    void columnsPlot1();
    void columnsPlot2();
    void columnsPlot3();

    const geometry::eigenshapes::Result& result() const { return m_result; }

private:
    void showResult(geometry::eigenshapes::Result result, std::shared_ptr<numlib::Tmyarray> record);

    QCheckBox* closedCheck = nullptr;
    QComboBox* groupsCombo = nullptr;
    QLabel* pointsLabel = nullptr;

    geometry::eigenshapes::Result m_result;
};
