#pragma once
// The weighted averaging window: observed against estimated values, the
// optima and tolerances, the reconstructions and the cross-validation.

#include "multivariate/calibrationkit.h"
#include "multivariate/wa.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>

namespace graph {
struct GraphHandle;
}

class TwaForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TwaForm(QWidget* owner);
    ~TwaForm() override;

    // Fetches and checks the selection and computes; a refusal leaves the
    // window, its record and what it shows as they were.
    void execute();
    // The computation on the record held with "Tol. weighted" as it is now.
    void compute();
    void plot_x_vs_xhat();

    const multivariate::wa::Result* result() const { return m_result.get(); }
    graph::GraphHandle* graph() const;

private:
    void run(std::shared_ptr<numlib::Tmyarray> record);
    void show(multivariate::wa::Result result, std::shared_ptr<numlib::Tmyarray> record);
    void filloptima();

    std::unique_ptr<multivariate::calibrationkit::CalibrationPlot> m_plot;
    QCheckBox* tolwCheck = nullptr;
    multivariate::calibrationkit::CalibrationPages m_pages;

    std::shared_ptr<numlib::Tmyarray> m_record;
    std::shared_ptr<const multivariate::wa::Result> m_result;
};
