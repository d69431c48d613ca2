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

    void columnsPlot1();
    void columnsPlot2();
    void columnsPlot3();

    const geometry::landpca::Result& result() const { return m_result; }

private:
    // What a run works on: the record with its input and options, and the
    // selection's refusal.
    struct Prepared {
        std::shared_ptr<numlib::Tmyarray> record;
        geometry::landpca::Input input;
        geometry::landpca::Options options;
        std::string error;
    };
    void compute(const RecordSource& record) override;
    // The bootstrap count read from its box (nothing after its refusal,
    // shown once), then the input and the options for `record`.
    std::optional<Prepared> prepare(std::shared_ptr<numlib::Tmyarray> record) const;
    // The computation on what `source` gives; the record becomes the
    // window's with the result.
    template <typename Source>
    void computeFrom(Source source);
    TarrayE loadings(int c, bool eigenscale) const override;
    std::vector<geometry::landview3d::Vec3> targets3d() const override;
    void showResult(geometry::landpca::Result result, std::shared_ptr<numlib::Tmyarray> record, int requestedBoot);
    void fillSummary(int requestedBoot);
    void fillComponentLists();
    void fillScoreTable();
    void fillLoadTable();

    QComboBox* groupsCombo = nullptr;
    QComboBox* missingCombo = nullptr;
    QLineEdit* bootNumber = nullptr;

    geometry::landpca::Result m_result;
};

} // namespace geometry
