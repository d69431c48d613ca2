#pragma once
// The principal components window: the eigenvalue summary with the options,
// the scatter, loadings and scree plots, the score and loading tables, the
// sphericity report, and a tab for the 3-D scatter.

#include "graph/ui/plotwindow.h"
#include "multivariate/pca.h"
#include "multivariate/pcaplots.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/options.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace multivariate {
class Pca3dTab;
} // namespace multivariate

class TpcaForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Principal components analysis", "pca.html", {631, 470}};
    explicit TpcaForm(QWidget* owner);
    ~TpcaForm() override;

    // Fetches the selection and computes; a refused selection or a failed
    // computation leaves the window, its record and what it shows as they were.
    void execute();
    // The computation on the record held, with the options read now.
    void recompute() { rerun(); }

    // The three plots; each is also its graph's re-plot routine.
    void columnsPlot1();
    void columnsPlot2(bool loadtable);
    void columnsPlot3();

    // Called at the end of every successful computation, after the 3-D tab
    // was rebuilt (or emptied), with whether numcomp > 2, M < 1000 and
    // p < 1000 hold.
    using Rebuild3d = std::function<void(TpcaForm& form, bool build)>;
    static void setRebuild3d(Rebuild3d hook);

    const multivariate::pca::Result& result() const { return m_result; }
    const numlib::Tmyarray* record() const { return m_record.get(); }
    QWidget* TabItem3d() const { return m_tab3d; }
    multivariate::Pca3dTab* view3d() const { return m_view3d; }
    QCheckBox* scaleCheck() const { return m_scaleCheck; }
    graph::GraphHandle* graph1() const { return grc.get(); }
    graph::GraphHandle* graph2() const { return grc2.get(); }
    graph::GraphHandle* graph3() const { return grc3.get(); }

private:
    // The scree plot's box.
    struct ScreeFlags {
        bool brokenStick = false;
    };
    // A run's selection; `error` refuses it.
    struct Selected {
        std::shared_ptr<numlib::Tmyarray> record;
        std::string error;
    };
    using Compute = std::function<multivariate::pca::Result(const Selected&, const base::ProgressCallback&)>;
    // A run's task on `selected` with the options read now; empty after a
    // refused option (its text shown). A bootstrap holds the generators and
    // shows its progress.
    std::optional<Compute> makeCompute(const Selected& selected, ui::RunOptions& runOptions);
    // The show of a run, whose selection becomes the window's with the
    // results (see shows in the source).
    auto shows();
    void showResult(multivariate::pca::Result result, std::shared_ptr<numlib::Tmyarray> record);
    void fillSummary(bool bootAsked);
    void fillScoreTable();
    void fillLoadTable();
    void fillComponentLists();
    void replot2() { columnsPlot2(false); }

    QComboBox* matrixCombo = nullptr;
    QComboBox* groupsCombo = nullptr;
    QComboBox* missingCombo = nullptr;
    QLineEdit* envirEdit = nullptr;
    QLineEdit* bootEdit = nullptr;
    QPushButton* recomputeButton = nullptr;
    ui::ResultGrid* summaryGrid = nullptr;
    ui::ResultGrid* Grid2 = nullptr;
    ui::ReportView* sphericityHTMLText = nullptr;
    QComboBox* pc1Combo = nullptr;
    QComboBox* pc2Combo = nullptr;
    QComboBox* compoCombo = nullptr;
    ui::BoundOptions<multivariate::pca::Options> m_options{this};
    ui::BoundOptions<multivariate::pcaplots::ScatterOptions> m_plot{this};
    ui::BoundOptions<ScreeFlags> m_scree{this};
    QCheckBox* m_scaleCheck = nullptr;
    QCheckBox* triplotCheck = nullptr;
    QRadioButton* coeffRadio = nullptr;
    QRadioButton* corrRadio = nullptr;
    graph::ImagePlotBox* PaintBox2 = nullptr;
    QWidget* m_tab3d = nullptr;
    multivariate::Pca3dTab* m_view3d = nullptr;

    std::shared_ptr<numlib::Tmyarray> m_record;
    multivariate::pca::Result m_result;
    graph::PlotPage grc2, grc3;
};
