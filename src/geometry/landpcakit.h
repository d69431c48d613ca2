#pragma once
// The window of the two-dimensional landmark principal components: the
// eigenvalue summary with its options, the score plot, the score table, the
// deformation of the mean shape along a component, the loading table and the
// scree plot.

#include "geometry/landpca.h"
#include "geometry/shapepcakit.h"

#include <memory>
#include <optional>
#include <string>

namespace geometry {

// The window of two- or three-dimensional configurations.
class LandmarkPcaKit : public LandmarkComponentsKit {
    Q_OBJECT
public:
    LandmarkPcaKit(QWidget* owner, const ui::Description& description, bool threeD);

    // Fetches the selection and computes; a refused selection or a failed
    // computation leaves the window, its record and what it shows as they were
    // (a new window stays hidden).
    void execute();
    // Recompute on the record of the results shown.
    void recompute() override;

    void columnsPlot1() override;
    void columnsPlot2() override;
    void columnsPlot3() override;

    const geometry::landpca::Result& result() const { return m_result; }

private:
    // The record a run works on and its matrix.
    struct Job {
        std::shared_ptr<numlib::Tmyarray> record;
        multivariate::pca::Input input;
    };
    // The computation with the options read as the run starts; nothing
    // after the bootstrap count's refusal (shown once).
    auto makeCompute(ui::RunOptions& run);
    TarrayE loadings(int c, bool eigenscale) const override;
    std::vector<geometry::landview3d::Vec3> targets3d() const override;
    void showResult(geometry::landpca::Result result, const Job& j);
    void fillSummary();
    void fillComponentLists();
    void fillScoreTable();
    void fillLoadTable();

    QComboBox* groupsCombo = nullptr;
    QComboBox* missingCombo = nullptr;
    QLineEdit* bootNumber = nullptr;
    ui::BoundOptions<geometry::landpca::Options> m_options{this};

    geometry::landpca::Result m_result;
};

} // namespace geometry
