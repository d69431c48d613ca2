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

    void columnsPlot1();
    void columnsPlot2();
    void columnsPlot3();

    const geometry::efapca::Result& result() const { return m_result; }

private:
    void compute(const RecordSource& record) override;
    void showResult(geometry::efapca::Result result, std::shared_ptr<numlib::Tmyarray> record, int requestedBoot);
    void fillLoadTable();

    QSpinBox* modesSpin = nullptr;
    QCheckBox* rotCheck = nullptr;
    QComboBox* groupsCombo = nullptr;
    QLineEdit* bootNumber = nullptr;

    geometry::efapca::Result m_result;
};
