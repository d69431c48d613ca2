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
    // Covariance, fit and, for another tree than the one shown, the profiles; then the
    // report and both plots.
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

    // What a fit runs on: the selection, its rows, the chosen tree's
    // covariance and lambda, and the profiles when they are known.
    struct Job {
        std::shared_ptr<const numlib::Tmyarray> arr;
        std::shared_ptr<const model::pgls::Rows> rows;
        const numlib::treeT* tree = nullptr;
        std::shared_ptr<const TarrayDD> C;
        double used = 1;
        std::shared_ptr<const model::pgls::Profiles> profiles;
        std::string error;
    };
    // The covariance of tree `tree` (from 0) for the job's rows, a refusal
    // in the job's error; false for a tree without a root.
    bool covarianceOn(Job& job, std::size_t tree) const;
    // Fits (and, without profiles, computes them) on what `source` gives;
    // it all becomes the window's with the result.
    template <typename Source>
    void fitFrom(Source source);

    std::shared_ptr<const numlib::Tmyarray> arr;
    std::shared_ptr<const model::pgls::Rows> m_rows;
    std::shared_ptr<const model::pgls::Profiles> m_profiles;
    model::pgls::Fit m_fit;
    double m_used = 1;
    bool m_hasFit = false;
    graph::PlotPage grc2;
    const numlib::treeT* m_shownTree = nullptr; // the tree of the last computation
};
