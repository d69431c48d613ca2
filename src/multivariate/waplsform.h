#pragma once
// The weighted-averaging partial least squares window: observed against
// fitted values, the taxon coefficients, the reconstructions and the
// cross-validation, for a chosen number of components.

#include "multivariate/calibrationkit.h"
#include "multivariate/wapls.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>

namespace graph {
struct GraphHandle;
}

class TwaPLSForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TwaPLSForm(QWidget* owner);
    ~TwaPLSForm() override;

    // Fetches and checks the selection and computes; a refusal leaves the
    // window, its record and what it shows as they were.
    void execute();
    // The computation on the record held with the components in ncompSpin.
    void compute();
    void plot_x_vs_xhat();

    const multivariate::wapls::Result* result() const { return m_result.get(); }
    graph::GraphHandle* graph() const;

private:
    void run(std::shared_ptr<numlib::Tmyarray> record);
    void show(multivariate::wapls::Result result, std::shared_ptr<numlib::Tmyarray> record);
    void filloptima();

    std::unique_ptr<multivariate::calibrationkit::CalibrationPlot> m_plot;
    QSpinBox* ncompSpin = nullptr;
    multivariate::calibrationkit::CalibrationPages m_pages;

    std::shared_ptr<numlib::Tmyarray> m_record;
    std::shared_ptr<const multivariate::wapls::Result> m_result;
};
