#pragma once
// The k-medoids window: the cluster of every row around medoids under a
// chosen distance index, the total deviation, the average silhouette width,
// the silhouette plot and its table.

#include "multivariate/kmedoids.h"
#include "multivariate/silhouettekit.h"
#include "numlib/records.h"

#include <memory>

class TkmedoidsForm : public multivariate::silhouettekit::PartitionKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"K-medoids clustering", "kmedoids.html", {560, 440}};
    explicit TkmedoidsForm(QWidget* owner);
    ~TkmedoidsForm() override;

    // Fetches the selection and runs the clustering; a refused selection or
    // a failed run leaves the selection and the clusters shown before.
    void execute();
    // The distance matrix under corrCombo's index, the medoids, the grid
    // and the silhouettes, for the clusters in groupSpin.
    void compute();

    const multivariate::kmedoids::Result* result() const;

private:
    struct Job;
    struct Outcome;
    // The index chosen in corrCombo.
    int index() const;
    // A run on `record` with the count and index read now (a mixed index's
    // choices asked now).
    Job jobOf(std::shared_ptr<const numlib::Tmyarray> record);
    // The medoids and silhouettes of a job (on a worker).
    static Outcome cluster(const Job& j, const base::ProgressCallback& progress);
    // A run's options: Raup-Crick draws from the generators.
    ui::RunOptions runOptions() const;
    // The job's selection becomes the window's with the clusters.
    void showResult(Outcome outcome, const std::shared_ptr<const numlib::Tmyarray>& record);

    QComboBox* corrCombo = nullptr;

    std::shared_ptr<const Outcome> m_outcome;
};
