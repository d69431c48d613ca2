#pragma once
// The window of the common allometric component of two-dimensional landmark
// configurations: the RSC eigenvalues with the R2 of size, the score plot,
// the score table, the mean shape deformed along the CAC or an RSC, the
// loading table and the scree plot of the RSCs.

#include "geometry/landcac.h"
#include "geometry/shapepcakit.h"

#include <memory>
#include <string>

namespace geometry {

// The window of two- or three-dimensional configurations.
class LandmarkCacKit : public LandmarkComponentsKit {
    Q_OBJECT
public:
    LandmarkCacKit(QWidget* owner, const ui::Description& description, bool threeD);

    // Fetches and checks the selection and computes; a refused selection or a
    // failed computation leaves the window, its record and what it shows as
    // they were (a new window stays hidden).
    void execute();
    // Recompute on the record of the results shown.
    void recompute() override;

    void columnsPlot1() override;
    void columnsPlot2() override;
    void columnsPlot3() override;

    const geometry::landcac::Result& result() const { return m_result; }

private:
    // What a run works on: the record with its input, and the selection's
    // refusal.
    struct Prepared {
        std::shared_ptr<numlib::Tmyarray> record;
        geometry::landcac::Input input;
        std::string error;
    };
    void hideIndicator(bool started);
    void showResult(geometry::landcac::Result result, std::shared_ptr<numlib::Tmyarray> record);
    void fillScoreTable();
    void fillLoadTable();
    TarrayE loadings(int c, bool eigenscale) const override;
    std::vector<geometry::landview3d::Vec3> targets3d() const override;

    QCheckBox* logCheck = nullptr;
    QLabel* R2Label = nullptr;

    geometry::landcac::Result m_result;
};

} // namespace geometry
