#pragma once
// The k-means window: the cluster of every row with WGSS, F, the variance
// explained and the average silhouette width, the silhouette plot and its
// table.

#include "multivariate/kmeans.h"
#include "multivariate/silhouettekit.h"
#include "numlib/records.h"

#include <cstdint>
#include <memory>

class TkmeansForm : public multivariate::silhouettekit::PartitionKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"K-means clustering", "kmeans.html", {560, 440}};
    explicit TkmeansForm(QWidget* owner);
    ~TkmeansForm() override;

    // Fetches the selection, fills missing cells with column means and runs
    // the chain; a refusal, of the selection or of the number of clusters on
    // it, leaves the window and the selection it holds as they were.
    void execute();
    // The clustering, silhouettes, grid and plot. While "Random seed" shows a
    // seed k, every run first sets the platform generator's state to k and
    // throws one draw away (inside the task); with "None" it goes on from
    // where the generator stands.
    void cluster();

    const multivariate::kmeans::Result* result() const;
    const multivariate::silhouette::Result* silhouettes() const;

private:
    struct Selected;
    struct Outcome;
    // The clusters, figures, silhouettes and plot of a run.
    void showOutcome(std::shared_ptr<const Outcome> outcome);

    QComboBox* seedCombo = nullptr;
    QPushButton* computeButton = nullptr;
    QLabel* fLabel = nullptr;
    QLabel* varLabel = nullptr;

    std::shared_ptr<const Outcome> m_outcome;
};
