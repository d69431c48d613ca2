#pragma once
// The window side of the calibration frame: the "Plot" page with the
// observed values against the estimates, its check boxes, "R2:" and the
// graph settings, and the "Reconstructions" and "Cross validation" tables.

#include "base/arrays.h"
#include "graph/ui/plotpage.h"
#include "multivariate/wa.h"
#include "numlib/records.h"
#include "numlib/reportwriter.h"
#include "ui/analysisform.h"

#include <QLabel>
#include <QString>

#include <functional>
#include <memory>

namespace multivariate::calibrationkit {

class CalibrationPlot {
public:
    // The "Plot" side page of `form`: the plot box (469 x 416), the check
    // boxes "Row labels", "95% ellipses" and "Convex hulls" (each calling
    // `replot`); the window adds its own controls, then finish() adds
    // "Graph settings" and the labels.
    CalibrationPlot(ui::AnalysisForm& form, std::function<void()> replot);
    ~CalibrationPlot();
    // "Graph settings" (graphsetButton1), then "R2:" and the given captions
    // with their value labels, in order; returns the value labels after r2Label.
    std::vector<QLabel*> finish(const std::vector<std::pair<QString, QString>>& labels);

    // Observed against estimated values of the modern rows 1..n; a zero
    // variance shows its message and leaves the plot as it was.
    void plot(const TarrayE& observed, const TarrayE& estimate, int n, const numlib::Tmyarray& rec);
    // An empty plot and "R2:" "NA", for a fit that gave no estimates.
    void clear();

    const ui::SidePage& page() const { return m_page; }
    graph::GraphHandle* graph() const { return m_grc.get(); }

private:
    ui::AnalysisForm& m_form;
    ui::SidePage m_page;
    graph::ImagePlotBox* m_box = nullptr;
    QCheckBox* m_labels = nullptr;
    QCheckBox* m_ellipses = nullptr;
    QCheckBox* m_hulls = nullptr;
    QPushButton* m_settings = nullptr;
    QLabel* m_r2 = nullptr;
    std::function<void()> m_replot;
    graph::PlotPage m_grc;
};

// The selection in the calibration layout, as the computations take it.
wa::Input inputOf(const numlib::Tmyarray& rec);
// Fetches the selection through `form` (nothing while it is busy) and applies
// the checks of weighted averaging: the
// warning "No downcore samples specified" goes on, a refusal shows its
// message. Empty after a refusal or a failed fetch.
std::shared_ptr<numlib::Tmyarray> fetchChecked(ui::AnalysisForm& form);

// The outputs after the window's own controls on the plot page: "Graph
// settings", "R2:", "RMSE:" and "RMSEP:", then the pages "Optima",
// "Reconstructions" and "Cross validation"; the plot page shown.
struct CalibrationPages {
    QLabel* rmseLabel = nullptr;
    QLabel* rmsepLabel = nullptr;
    ui::ResultGrid* GridOptima = nullptr;
    ui::ResultGrid* Grid1 = nullptr;
    ui::ResultGrid* Grid2 = nullptr;
};
CalibrationPages finishPages(ui::AnalysisForm& form, CalibrationPlot& plot);

// "Sample" and the variable's name; the downcore rows nmod + 1.. with their
// values (4 significant digits).
void fillrecon(ui::ResultGrid* grid, const numlib::Tmyarray& rec, int nmod, const TarrayE& values, int npal);
// The variable's name, "Reconstructed", "Residual" for the modern rows (5
// significant digits); an undefined estimate "NA".
void fillcrossval(ui::ResultGrid* grid, const numlib::Tmyarray& rec, int nmod, const TarrayE& observed,
                  const TarrayE& estimate);

// RMSE and RMSEP (5 significant digits), the reconstructions and the
// cross-validation of a result with the fields of weighted averaging's.
template <typename Result>
void showErrors(const CalibrationPages& pages, const numlib::Tmyarray& rec, const Result& r)
{
    pages.rmseLabel->setText(QString::fromStdString(numlib::num(r.rmse, 5)));
    pages.rmsepLabel->setText(QString::fromStdString(numlib::num(r.rmsep, 5)));
    fillrecon(pages.Grid1, rec, r.nmod, r.xpal, r.npal);
    fillcrossval(pages.Grid2, rec, r.nmod, r.x, r.crossval);
}

} // namespace multivariate::calibrationkit
