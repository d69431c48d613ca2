#pragma once
// The phylogenetic GLS window: y (second column) on x (first column) over the
// selection's rows 2 onwards, with the covariance from a tree of the
// collection; the fit at lambda 0, 1 or the maximum-likelihood lambda, the
// report, the points with the line, and the lambda profiles. The profiles
// are a worker task, computed once per choice of rows and tree. The window
// listens to the document and follows a collection changed elsewhere.

#include "graph/ui/plotpage.h"
#include "graph/ui/plotwindow.h"
#include "model/pgls.h"
#include "numlib/records.h"
#include "ui/maindocumentlistener.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class TPGLSForm : public graph::PlotWindow, public ui::MainDocumentListener {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Phylogenetic GLS", "PGLS.html", {554, 421}};
    explicit TPGLSForm(QWidget* owner);
    ~TPGLSForm() override;

    void execute();
    // Covariance, fit and, for another tree than the one shown, the
    // profiles of the selection shown; then the report and both plots.
    void compute();
    void treeSpinChange();
    void columnsPlot();
    void lambdaPlot();

    bool hasLambda() const { return m_profiles != nullptr; }
    const model::pgls::Profiles* profiles() const { return m_profiles.get(); }
    graph::GraphHandle* graph2() const { return grc2.get(); }
    graph::ImagePlotBox* PaintBox2 = nullptr;
    QRadioButton* PGLSButton = nullptr;
    QRadioButton* RMAButton = nullptr;
    QSpinBox* treeSpin = nullptr;
    QRadioButton* lambdazeroRadio = nullptr;
    QRadioButton* lambdaoneRadio = nullptr;
    QRadioButton* lambdaoptimRadio = nullptr;
    QCheckBox* labelsCheck = nullptr;
    QLabel* slopeLabel = nullptr;
    QLabel* intLabel = nullptr;
    ui::ReportView* stat_HTMLText = nullptr;
    QCheckBox* xCheck = nullptr;
    QCheckBox* yCheck = nullptr;
    QCheckBox* bothCheck = nullptr;
    QCheckBox* residCheck = nullptr;

private:
    void treesChanged() override;
    // The report, the slope and intercept, and both plots of the fit shown.
    void showResult();

    // What a fit runs on: the selection and its rows.
    struct Selected {
        std::shared_ptr<const numlib::Tmyarray> arr;
        std::shared_ptr<const model::pgls::Rows> rows;
        std::string error;
    };
    // A fit's tree, its covariance for the rows and lambda, and the profiles
    // when they are known.
    struct Job {
        const numlib::treeT* tree = nullptr;
        std::shared_ptr<const TarrayDD> C;
        double used = 1;
        std::shared_ptr<const model::pgls::Profiles> profiles;
        std::string error;
    };
    // A fit with the job it ran (its profiles computed when it had none).
    struct Done {
        model::pgls::Fit fit;
        Job job;
        std::string error;
    };
    using Fitting = std::function<Done(const Selected&, const base::ProgressCallback&)>;
    // The covariance of tree `tree` (from 0) for `rows`, a refusal in the
    // job's error; false for a tree without a root.
    bool covarianceOn(Job& job, const model::pgls::Rows& rows, std::size_t tree) const;
    // The fit of `in` with the tree and lambda chosen: a new selection on the
    // first tree with lambda 1; the profiles are computed again, and the fit
    // takes lambda 1, only for another tree. Nothing when refused.
    std::optional<Fitting> fitting(const Selected& in) const;
    // A fit, its job and its data become the window's.
    void adopt(Done done, const Selected& in);

    std::shared_ptr<const numlib::Tmyarray> arr;
    std::shared_ptr<const model::pgls::Rows> m_rows;
    std::shared_ptr<const model::pgls::Profiles> m_profiles;
    model::pgls::Fit m_fit;
    double m_used = 1;
    bool m_hasFit = false;
    graph::PlotPage grc2;
    const numlib::treeT* m_shownTree = nullptr; // the tree of the last computation
};
