#pragma once
// The principal components window of elliptic Fourier coefficients: the
// eigenvalue summary with its options, the score plot, the score table, the
// outline deformed along a component, the loading table and the scree plot.

#include "geometry/efapca.h"
#include "geometry/shapepcakit.h"
#include "geometry/shapepcaviews.h"

#include <memory>
#include <optional>

class TefapcaForm : public geometry::OutlineComponentsKit<TefapcaForm> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"EFA PCA", "efapca.html", {600, 460}};
    explicit TefapcaForm(QWidget* owner);

    // Fetches and checks the selection, then computes; a refusal or a failed
    // computation leaves the window as it was (a new one hidden).
    void execute();
    // "Compute" again on the record of the results shown, with the options
    // of now.
    void recompute() override;

    void columnsPlot1();
    void columnsPlot2();
    void columnsPlot3();

    const geometry::efapca::Result& result() const { return m_result; }

private:
    // The computation with the options read as the run starts; nothing
    // after the bootstrap count's refusal (shown once).
    auto makeCompute(ui::RunOptions& run);
    void showResult(geometry::efapca::Result result, const Outlines& o);
    void fillLoadTable();

    QSpinBox* modesSpin = nullptr;
    QCheckBox* rotCheck = nullptr;
    QComboBox* groupsCombo = nullptr;
    QLineEdit* bootNumber = nullptr;
    ui::BoundOptions<geometry::efapca::Options> m_options{this};

    geometry::efapca::Result m_result;
};
