#pragma once
// The principal components window: the eigenvalue summary with the options,
// the scatter, loadings and scree plots, the score and loading tables, the
// sphericity report, and a tab for the 3-D scatter.

#include "graph/ui/plotwindow.h"
#include "multivariate/pca.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace multivariate {
class PlotChecks;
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
    void recompute();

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
    struct Counts {
        int envn = 0;
        int bootn = 0;
    };
    std::optional<Counts> readCounts(const numlib::Tmyarray& record) const;
    // A run's selection with the task's own copy of it and the options;
    // `error` refuses the selection.
    struct Job {
        std::shared_ptr<numlib::Tmyarray> record;
        multivariate::pca::Input input;
        multivariate::pca::Options options;
        std::string error;
    };
    // The job of `record` with the options and counts read now; empty after
    // a refused count (its text shown).
    std::optional<Job> jobOf(std::shared_ptr<numlib::Tmyarray> record) const;
    // A run's task, its show (see shows in the source), whose job's
    // selection becomes the window's with the results, and its options.
    static multivariate::pca::Result computeJob(const Job& job, const base::ProgressCallback& progress);
    auto shows();
    ui::RunOptions how() const;
    void showResult(multivariate::pca::Result result, std::shared_ptr<numlib::Tmyarray> record, int requestedBoot);
    void fillSummary(int requestedBoot);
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
    std::unique_ptr<multivariate::PlotChecks> m_checks;
    QCheckBox* m_scaleCheck = nullptr;
    QCheckBox* triplotCheck = nullptr;
    QRadioButton* coeffRadio = nullptr;
    QRadioButton* corrRadio = nullptr;
    QCheckBox* brstickCheck = nullptr;
    graph::ImagePlotBox* PaintBox2 = nullptr;
    QWidget* m_tab3d = nullptr;
    multivariate::Pca3dTab* m_view3d = nullptr;

    std::shared_ptr<numlib::Tmyarray> m_record;
    multivariate::pca::Result m_result;
    graph::PlotPage grc2, grc3;
};
