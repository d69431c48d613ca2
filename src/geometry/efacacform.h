#pragma once
// The window of the common allometric component of elliptic Fourier
// coefficients: the RSC eigenvalues, the score plot with group labels, the
// score table, the mean shape deformed along the CAC or an RSC, the loading
// table and the scree plot of the RSCs. Nothing is computed before "Compute".

#include "geometry/efacac.h"
#include "geometry/shapepcakit.h"
#include "geometry/shapepcaviews.h"

#include <memory>

class TefacacForm : public geometry::OutlineComponentsKit<TefacacForm> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"EFA Common Allometric Component", "efapca.html#cac", {600, 460}};
    explicit TefacacForm(QWidget* owner);

    // Fetches and checks the selection and shows the window; a refusal
    // leaves an open window as it was (a new one hidden).
    void execute();
    // "Compute" on the selection kept: a failure leaves every view as it was.
    void recompute() override;

    void columnsPlot1();
    void columnsPlot2();
    void columnsPlot3();

    const geometry::efacac::Result& result() const { return m_result; }
    bool computed() const { return m_shown != nullptr; }

private:
    void fillScoreTable();
    void fillLoadTable();

    QSpinBox* modesSpin = nullptr;
    QCheckBox* rotCheck = nullptr;
    QLineEdit* bootEdit = nullptr;
    ui::BoundOptions<geometry::efacac::Options> m_options{this};

    std::shared_ptr<numlib::Tmyarray> m_shown; // the selection of the results shown
    geometry::efacac::Result m_result;
};
