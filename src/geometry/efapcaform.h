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
    // "Compute" again on the record of the results shown.
    void recompute() override;

    void columnsPlot1();
    void columnsPlot2();
    void columnsPlot3();

    const geometry::efapca::Result& result() const { return m_result; }

private:
    using Job = Bootstrapped<geometry::efapca::Options>;
    // The bootstrap count read from its box (nothing after its refusal,
    // shown once), then the options for `record`.
    std::optional<Job> job(std::shared_ptr<numlib::Tmyarray> record, multivariate::pca::Input input) const;
    static geometry::efapca::Result computeJob(const Job& j, const base::ProgressCallback& progress);
    void showResult(geometry::efapca::Result result, const Job& j);
    void fillLoadTable();

    QSpinBox* modesSpin = nullptr;
    QCheckBox* rotCheck = nullptr;
    QComboBox* groupsCombo = nullptr;
    QLineEdit* bootNumber = nullptr;

    geometry::efapca::Result m_result;
};
