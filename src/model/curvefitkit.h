#pragma once
// The frame shared by the curve-fit windows: the plot box, the two-column
// selection read as pairs, the computation of a fit with its bootstrap as
// one run, and the plot of the data with a fitted curve and its band, drawn
// from the data a result belongs to.

#include "base/messages.h"
#include "graph/ui/plotwindow.h"
#include "model/curvefit.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/tasks.h"
#include "ui/widgetsfwd.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace model {

// A result and the data it belongs to, kept together.
template <class Result, class Data = curvefit::Columns>
struct ShownFit {
    std::shared_ptr<const Data> data;
    Result result;
};

class CurveFitKit : public graph::PlotWindow {
    Q_OBJECT
public:
    ~CurveFitKit() override;
    // Rebuilds and draws the plot of the fit last delivered.
    virtual void columnsPlot() = 0;

    // "Labels" (the row names shown) and "Flip axes" (x and y exchanged),
    // made by addLabelsAndFlip (null in a window that has not made them).
    QCheckBox* labelsCheck = nullptr;
    QCheckBox* flipCheck = nullptr;

protected:
    // The plot box will have a bitmap of `bitmap` pixels.
    CurveFitKit(QWidget* owner, QSize bitmap);
    // What a fit runs on: the selection's data and pairs.
    struct FitInput {
        std::shared_ptr<const curvefit::Columns> data;
        std::shared_ptr<const curvefit::Pairs> pairs;
        std::string error;
    };
    // A check of the pairs for the window's options: a refusal text, empty
    // when they fit.
    using PairsCheck = std::function<std::string(const curvefit::Pairs&)>;
    // The selection as a run's source: two columns read as pairs, at least
    // `minPairs` of them (else `fewPairs`), then `refuse` when given.
    static auto selectedPairs(std::int32_t minPairs = 3, const char* fewPairs = curvefit::kThreePairs,
                              PairsCheck refuse = {})
    {
        return ui::selection(ui::fetch::columns, [minPairs, fewPairs, refuse](numlib::TcolumnsP& columns) {
            curvefit::Selection s = curvefit::curvepairs(std::move(columns), minPairs, fewPairs);
            if (s.error.empty() && refuse)
                s.error = refuse(s.pairs);
            return FitInput{std::make_shared<const curvefit::Columns>(std::move(s.data)),
                            std::make_shared<const curvefit::Pairs>(std::move(s.pairs)), std::move(s.error)};
        });
    }
    // The "Plot" tab (TabItemPlot of TabControl1) around the plot box, its
    // options column the page's: addSettingsButton() puts "Graph settings"
    // at its foot.
    ui::SidePage addPlotSide();
    // The "Plot" tab with a control panel of `width` pixels on the box's
    // right; returns the panel's column layout (for addSettingsButton(column)).
    QVBoxLayout* addPlotPanel(int width);
    // The "Residuals" page of four columns (Grid1 of the windows), the
    // columns `colWidth` pixels wide when given.
    ui::ResultGrid* addResidualPage(int colWidth = 0);
    // "Labels" then "Flip axes" at the foot of the panel's `column` or of
    // `side`; both redraw the plot.
    void addLabelsAndFlip(QVBoxLayout* column);
    void addLabelsAndFlip(const ui::SidePage& side);
    // A row of addValueRows: the caption, the value label's name and the
    // member that takes it.
    struct ValueRow {
        const char* caption;
        const char* name;
        QLabel** label;
    };
    // A grid of value labels showing "-" (ui::valueRow), one row each from
    // the top, at the foot of the panel's `column`; the labels are greyed
    // with the window's results.
    void addValueRows(QVBoxLayout* column, std::initializer_list<ValueRow> rows);
    // A grid of captioned controls (the caption, then the control), one row
    // each from the top, at the foot of the panel's `column`.
    void addControlRows(QVBoxLayout* column, std::initializer_list<std::pair<const char*, QWidget*>> rows);
    // `control` disabled while a run is busy, its `signal` starting `compute`.
    template <class Control, class Signal, class Compute>
    void computeOn(Control* control, Signal signal, Compute compute)
    {
        registerComputeControl(control);
        connect(control, signal, this, compute);
    }
    // Fills a residual grid: the headers, then a row for each pair.
    static void fillResiduals(ui::ResultGrid* grid, const std::array<const char*, 4>& headers,
                              const std::vector<std::array<std::string, 4>>& rows);
    // A fit's result, or the error that failed its run.
    template <class Result>
    struct Fitted {
        Result result;
        std::string error;
    };
    // A run's computation on a task (a bootstrap) or on the GUI thread.
    template <class Result>
    using Fitting = std::variant<std::function<Fitted<Result>(const FitInput&, const base::ProgressCallback&)>,
                                 std::function<Fitted<Result>(const FitInput&)>>;
    // The computation of one run: `fit(input)` (its error fails the run),
    // with `bootstrap` then `boot(pairs, fit, progress)` as a task (a failed
    // bootstrap is told after the run's other messages and the fit delivered
    // without intervals), finished by `finish(pairs, fit, boot, asked)`.
    template <class FitFn, class BootFn, class Finish>
    static auto fitting(bool bootstrap, FitFn fit, BootFn boot, Finish finish)
    {
        using Fit = std::invoke_result_t<FitFn&, const FitInput&>;
        using Boot = std::invoke_result_t<BootFn&, const curvefit::Pairs&, const Fit&, const base::ProgressCallback&>;
        using Result = std::invoke_result_t<Finish&, const curvefit::Pairs&, Fit, Boot, bool>;
        using Made = Fitting<Result>;
        if (!bootstrap)
            return Made(std::in_place_index<1>, [fit, finish](const FitInput& in) {
                Fit f = fit(in);
                std::string error = f.error;
                return Fitted<Result>{error.empty() ? finish(*in.pairs, std::move(f), Boot{}, false) : Result{},
                                      std::move(error)};
            });
        return Made(std::in_place_index<0>,
                    [fit, boot, finish](const FitInput& in, const base::ProgressCallback& progress) {
                        Fit f = fit(in);
                        if (!f.error.empty())
                            return Fitted<Result>{Result{}, f.error};
                        Boot b = boot(*in.pairs, f, progress);
                        if (!b.error.empty())
                            base::showError(b.error);
                        return Fitted<Result>{finish(*in.pairs, std::move(f), std::move(b), true), {}};
                    });
    }
    // Draws `curve` at `t` over the points of `data`, with the bootstrap's
    // band when it is complete.
    template <class Boot>
    void drawFit(const curvefit::Columns& data, const TarrayE& t, const TarrayE& curve, const Boot& boot,
                 const std::string& title, bool labels, bool flip)
    {
        const bool band = boot.complete();
        drawCurve(data, {.t = t,
                         .curve = curve,
                         .conflo = band ? &boot.conflo : nullptr,
                         .confhi = band ? &boot.confhi : nullptr,
                         .title = title,
                         .labels = labels,
                         .flip = flip});
    }
    // Draws `plot` over the points of `data` (created on first use).
    void drawCurve(const curvefit::Columns& data, const curvefit::CurvePlot& plot);
    // Empties the plot (created on first use), lets build fill it, and draws it.
    void drawPlot(const std::function<void(graph::grcontext&)>& build);

    // The plot box's bitmap.
    const QSize m_bitmap;

private:
    // Makes "Labels" and "Flip axes" on `parent`, each given to `add`.
    void addLabelsAndFlip(const std::function<void(QCheckBox*)>& add, QWidget* parent);
};

} // namespace model
