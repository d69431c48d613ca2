#pragma once
// The Q-mode factor analysis window: the eigenvalue summary with the number
// of varimax factors and the saving of the transfer function, the factor
// scatter, the factor table, the taxa's score bars and table, and with an
// environmental first column the reconstruction plot with its
// cross-validation and the reconstruction table.

#include "graph/ui/plotpage.h"
#include "multivariate/cabfac.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>

namespace multivariate {
class PlotChecks;
}

class TcabfacForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TcabfacForm(QWidget* owner);
    ~TcabfacForm() override;

    // Fetches the selection, asks whether the first column is the variable,
    // checks and computes; Cancel or a refusal leaves the window, its record
    // and what it shows as they were.
    void execute();
    // The rotation and transfer function for the factors in factorsSpin.
    void compute();
    // The cross-validated values for crossvalCombo's choice, then the plot.
    void crossvalidate();
    void columnsplot1();
    void columnsplot2();
    void columnsplot3();
    void saveButtonClick();

    const multivariate::cabfac::Prepared* prepared() const { return m_prepared.get(); }
    const multivariate::cabfac::Model* model() const { return m_model.get(); }
    // The values the reconstruction plot shows.
    const TarrayE& reconstructed() const { return m_recon; }
    graph::GraphHandle* graph1() const { return grc1.get(); }
    graph::GraphHandle* graph2() const { return grc2.get(); }
    graph::GraphHandle* graph3() const { return grc3.get(); }

private:
    void showResult(std::shared_ptr<numlib::Tmyarray> record,
                    std::shared_ptr<const multivariate::cabfac::Prepared> prepared);
    // R2 and RMSE "NA" and an empty reconstruction plot.
    void clearReconstruction();
    void fillsummary();
    void fillfactors();
    void fillscores();
    void fillenv();

    QSpinBox* factorsSpin = nullptr;
    QPushButton* saveButton = nullptr;
    ui::ResultGrid* summaryGrid = nullptr;
    QComboBox* pc1Combo = nullptr;
    QComboBox* pc2Combo = nullptr;
    std::unique_ptr<multivariate::PlotChecks> m_checks;
    ui::ResultGrid* factorsGrid = nullptr;
    QComboBox* compoCombo = nullptr;
    ui::ResultGrid* scoresGrid = nullptr;
    QComboBox* crossvalCombo = nullptr;
    std::unique_ptr<multivariate::PlotChecks> m_reconChecks;
    QLabel* r2Label = nullptr;
    QLabel* rmsepLabel = nullptr;
    ui::ResultGrid* reconGrid = nullptr;
    graph::PlotPage grc1, grc2, grc3;

    std::shared_ptr<numlib::Tmyarray> m_record;
    std::shared_ptr<const multivariate::cabfac::Prepared> m_prepared;
    std::shared_ptr<const multivariate::cabfac::Model> m_model;
    TarrayE m_recon;
};
