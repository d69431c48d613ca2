#pragma once
// The Q-mode factor analysis window: the eigenvalue summary with the number
// of varimax factors and the saving of the transfer function, the factor
// scatter, the factor table, the taxa's score bars and table, and with an
// environmental first column the reconstruction plot with its
// cross-validation and the reconstruction table.

#include "graph/ui/plotwindow.h"
#include "multivariate/cabfac.h"
#include "multivariate/calibration.h"
#include "multivariate/pcoplots.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/options.h"

#include <memory>
#include <string>

class TcabfacForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"CABFAC factor analysis", "cabfac.html", {760, 460}};
    explicit TcabfacForm(QWidget* owner);
    ~TcabfacForm() override;

    // Fetches the selection, asks whether the first column is the variable,
    // checks and computes; Cancel or a refusal leaves the window, its record
    // and what it shows as they were.
    void execute();
    // The rotation and transfer function for the factors in factorsSpin.
    void compute();
    // The cross-validated values for crossvalCombo's choice, then the plot.
    void crossValidate();
    void columnsPlot1();
    void columnsPlot2();
    void columnsPlot3();
    void saveButtonClick();

    const multivariate::cabfac::Prepared* prepared() const { return m_prepared.get(); }
    const multivariate::cabfac::Model* model() const { return m_model.get(); }
    // The values the reconstruction plot shows.
    const TarrayE& reconstructed() const { return m_recon; }
    graph::GraphHandle* graph1() const { return grc.get(); }
    graph::GraphHandle* graph2() const { return grc2.get(); }
    graph::GraphHandle* graph3() const { return grc3.get(); }

private:
    // The eigenanalysis of a selection with the model of its first choice
    // of factors (none after a refusal).
    struct Analysis {
        std::string error;
        std::shared_ptr<const multivariate::cabfac::Prepared> prepared;
        std::shared_ptr<const multivariate::cabfac::Model> model;
    };
    // The model of another count of factors. A singular fit still has its
    // factors, shown with the reason why the reconstruction is empty: the
    // run itself does not fail.
    struct Fitted {
        std::shared_ptr<const multivariate::cabfac::Model> model;
        static constexpr bool infallible = true;
    };
    // What the reconstruction shows, with the reason when it shows nothing:
    // no sample with an estimate, or no spread to plot. That takes only the
    // reconstruction away, not the run: the factors above it stay current.
    struct Recon {
        TarrayE values;
        std::string unshown;
        static constexpr bool infallible = true;
    };
    // The factor count the spin box takes for a new analysis.
    static int factorsFor(const multivariate::cabfac::Prepared& p);
    // The analysis and its record become the window's.
    void showAnalysis(Analysis a, std::shared_ptr<numlib::Tmyarray> record);
    // The model becomes the window's: the summary, the factor lists, plots
    // and tables; a singular fit empties the reconstruction and says why.
    void showModel(std::shared_ptr<const multivariate::cabfac::Model> model);
    // R2 and RMSE "NA" and an empty reconstruction plot.
    void clearReconstruction();
    void fillSummary();
    void fillFactors();
    void fillScores();
    void fillEnv();

    QSpinBox* factorsSpin = nullptr;
    QPushButton* saveButton = nullptr;
    ui::ResultGrid* summaryGrid = nullptr;
    QComboBox* pc1Combo = nullptr;
    QComboBox* pc2Combo = nullptr;
    ui::BoundOptions<multivariate::pcoplots::Flags> m_plot{this};
    ui::ResultGrid* factorsGrid = nullptr;
    QComboBox* compoCombo = nullptr;
    ui::ResultGrid* scoresGrid = nullptr;
    QComboBox* crossvalCombo = nullptr;
    ui::BoundOptions<multivariate::calibration::PlotOptions> m_reconPlot{this};
    QLabel* r2Label = nullptr;
    QLabel* rmsepLabel = nullptr;
    ui::ResultGrid* reconGrid = nullptr;
    graph::PlotPage grc2, grc3;

    std::shared_ptr<numlib::Tmyarray> m_record;
    std::shared_ptr<const multivariate::cabfac::Prepared> m_prepared;
    std::shared_ptr<const multivariate::cabfac::Model> m_model;
    TarrayE m_recon;
};
