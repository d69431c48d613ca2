#pragma once
// The window side of the calibration frame: the "Plot" page with the
// observed values against the estimates, its check boxes, "R2:" and the
// graph settings, and the "Reconstructions" and "Cross validation" tables.

#include "base/arrays.h"
#include "graph/ui/plotwindow.h"
#include "multivariate/wa.h"
#include "numlib/records.h"
#include "numlib/reportwriter.h"
#include "ui/refusals.h"

#include <QLabel>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace multivariate::calibrationkit {

class CalibrationPlot {
public:
    // Where the "Plot" side page's box stands: 469 x 416.
    static graph::PageLayout layout();
    // The options of `grc`, the window's plot page laid out as layout()
    // says: the check boxes "Row labels", "95% ellipses" and "Convex hulls"
    // (each calling `replot`); the window adds its own controls, then
    // finish() adds "Graph settings" and the labels.
    CalibrationPlot(ui::AnalysisForm& form, graph::PlotPage& grc, std::function<void()> replot);
    ~CalibrationPlot();
    // "Graph settings" (graphsetButton1), then "R2:" and the given captions
    // with their value labels, in order; returns the value labels after r2Label.
    std::vector<QLabel*> finish(const std::vector<std::pair<QString, QString>>& labels);

    // Observed against estimated values of the modern rows 1..n; a zero
    // variance shows its message and leaves the plot as it was.
    void plot(const TarrayE& observed, const TarrayE& estimate, int n, const numlib::Tmyarray& rec);
    // An empty plot and "R2:" "NA", for a fit that gave no estimates.
    void clear();

    const ui::SidePage& page() const { return m_grc.side(); }

private:
    graph::PlotPage& m_grc;
    QCheckBox* m_labels = nullptr;
    QCheckBox* m_ellipses = nullptr;
    QCheckBox* m_hulls = nullptr;
    QLabel* m_r2 = nullptr;
    std::function<void()> m_replot;
};

// The selection in the calibration layout, as the computations take it.
wa::Input inputOf(const numlib::Tmyarray& rec);
// The checks of weighted averaging on a selection: its refusal (empty when
// accepted); the warning "No downcore samples specified" is shown here and
// the analysis goes on.
std::string selectionRefusal(const numlib::Tmyarray& rec);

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
void fillRecon(ui::ResultGrid* grid, const numlib::Tmyarray& rec, int nmod, const TarrayE& values, int npal);
// The variable's name, "Reconstructed", "Residual" for the modern rows (5
// significant digits); an undefined estimate "NA".
void fillCrossval(ui::ResultGrid* grid, const numlib::Tmyarray& rec, int nmod, const TarrayE& observed,
                  const TarrayE& estimate);
// A column of the taxa's table: its caption and the values 1..ntax.
using OptimaColumn = std::pair<std::string, const TarrayE*>;
// "Species" and the columns' captions over the taxa 1..ntax (the names of
// the columns 2..) with their values (4 significant digits).
void fillOptima(ui::ResultGrid* grid, const numlib::Tmyarray& rec, int ntax, const std::vector<OptimaColumn>& columns);

// RMSE and RMSEP (5 significant digits), the reconstructions and the
// cross-validation of a result with the fields of weighted averaging's.
template <typename Result>
void showErrors(const CalibrationPages& pages, const numlib::Tmyarray& rec, const Result& r)
{
    pages.rmseLabel->setText(QString::fromStdString(numlib::num(r.rmse, 5)));
    pages.rmsepLabel->setText(QString::fromStdString(numlib::num(r.rmsep, 5)));
    fillRecon(pages.Grid1, rec, r.nmod, r.xpal, r.npal);
    fillCrossval(pages.Grid2, rec, r.nmod, r.x, r.crossval);
}

// The frame of a calibration window on a result with weighted averaging's
// fields: execute fetches and checks the selection and computes, compute
// runs again on the record held with the window's options as they are now;
// each run is one worker task whose result fills the errors, the window's
// optima and the plot. A refusal leaves the window, its record and what it
// shows as they were. The window adds its controls to the plot page, then
// calls finish().
template <typename Result, typename Options>
class CalibrationWindowKit : public graph::PlotWindow {
public:
    using Compute = Result (*)(const wa::Input&, const Options&, const base::ProgressCallback&);

    CalibrationWindowKit(QWidget* owner, const ui::Description& description, Compute compute)
        : graph::PlotWindow(owner), m_compute(compute)
    {
        describe(description);
        addPlot(CalibrationPlot::layout());
        m_plot = std::make_unique<CalibrationPlot>(*this, grc, [this] { plot_x_vs_xhat(); });
    }

    void execute()
    {
        run(ui::selection(
                ui::fetch::array,
                [](numlib::TmyarrayP& fetched) {
                    std::string refusal = selectionRefusal(*fetched);
                    return Selected{std::shared_ptr<numlib::Tmyarray>(std::move(fetched)), std::move(refusal)};
                }),
            ui::fresh([this] {
                return
                    [fn = m_compute, options = options()](const Selected& s, const base::ProgressCallback& progress) {
                        return fn(inputOf(*s.record), options, progress);
                    };
            }),
            [this](Result result, const Selected& s) { showResult(std::move(result), s.record); },
            {.random = false, .progress = true});
    }
    // The selection held again, with the options as they are now.
    void compute() { rerun(); }
    void plot_x_vs_xhat()
    {
        if (m_result && m_record && fitted(*m_result))
            m_plot->plot(m_result->x, m_result->xhat, m_result->nmod, *m_record);
    }

    const Result* result() const { return m_result.get(); }

protected:
    // The options the window's controls say now.
    virtual Options options() const = 0;
    // The columns of the taxa's table of a result.
    virtual std::vector<OptimaColumn> optima(const Result& r) const = 0;
    // Adds `control` to the plot page's column: a compute control whose
    // `changed` signal computes again.
    template <typename W, typename Signal>
    W* addComputeOption(W* control, Signal changed)
    {
        m_plot->page().add(control);
        registerComputeControl(control);
        connect(control, changed, this, [this] { compute(); });
        return control;
    }
    void finish() { m_pages = finishPages(*this, *m_plot); }

    std::unique_ptr<CalibrationPlot> m_plot;
    CalibrationPages m_pages;
    std::shared_ptr<numlib::Tmyarray> m_record;
    std::shared_ptr<const Result> m_result;

private:
    // A result whose full fit failed (a singular regression) has nothing to plot.
    static bool fitted(const Result& r)
    {
        if constexpr (requires { r.fitError; })
            return r.fitError.empty();
        else
            return true;
    }
    // The selection a run works on, with its refusal.
    struct Selected {
        std::shared_ptr<numlib::Tmyarray> record;
        std::string error;
    };
    void showResult(Result result, std::shared_ptr<numlib::Tmyarray> record)
    {
        m_record = std::move(record);
        m_result = std::make_shared<const Result>(std::move(result));
        const Result& r = *m_result;
        showErrors(m_pages, *m_record, r);
        fillOptima(m_pages.GridOptima, *m_record, r.ntax, optima(r));
        QWidget::show();
        if constexpr (requires { r.fitError; }) {
            // A singular regression of the full fit: said once, and nothing plotted.
            if (!r.fitError.empty()) {
                m_plot->clear();
                ui::showError(r.fitError);
                return;
            }
        }
        plot_x_vs_xhat();
    }

    Compute m_compute;
};

} // namespace multivariate::calibrationkit
