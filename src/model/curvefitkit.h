#pragma once
// The frame shared by the curve-fit windows: the plot box, the two-column
// selection taken by the execute pattern, and the plot of the data with a
// fitted curve and its band, drawn from the data a result belongs to.

#include "base/messages.h"
#include "graph/ui/plotwindow.h"
#include "model/curvefit.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/tasks.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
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

protected:
    // A plot box with a bitmap of `bitmap` pixels.
    CurveFitKit(QWidget* owner, QSize bitmap);
    // Fetches the selection (nothing while busy) and checks it, then its
    // pairs with `refuse` when given (a refusal text, empty when they fit the
    // window's options); on success it replaces the window's data, otherwise
    // its message is shown and nothing changes.
    using PairsCheck = std::function<std::string(const curvefit::Pairs&)>;
    bool takeSelection(std::int32_t minPairs = 3, const char* fewPairs = curvefit::kThreePairs,
                       const PairsCheck& refuse = {});
    // The data of the selection last taken.
    const std::shared_ptr<const curvefit::Columns>& data() const { return m_data; }
    const std::shared_ptr<const curvefit::Pairs>& pairs() const { return m_pairs; }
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
    // Fills a residual grid: the headers, then a row for each pair.
    static void fillResiduals(ui::ResultGrid* grid, const std::array<const char*, 4>& headers,
                              const std::vector<std::array<std::string, 4>>& rows);
    // Delivers `fit` finished without intervals; with `bootstrap`, runs
    // `boot` on the pairs as a task and delivers the fit finished with it
    // (a failed bootstrap told as the kit tells a task's error, after the
    // run's other messages; the fit then still delivered, without
    // intervals). Meanwhile redraws show `shown` without its band.
    template <class Result, class Fit, class BootFn, class Finish, class Deliver>
    void finishFit(Fit fit, bool bootstrap, BootFn boot, Finish finish, std::unique_ptr<ShownFit<Result>>& shown,
                   Deliver deliver)
    {
        using Boot = std::invoke_result_t<BootFn&, const curvefit::Pairs&, const Fit&, const base::ProgressCallback&>;
        if (!bootstrap) {
            deliver(finish(std::move(fit), Boot{}, false));
            return;
        }
        run(
            ui::given(std::pair{pairs(), std::move(fit)}),
            [boot, finish](const auto& in, const base::ProgressCallback& progress) {
                Boot b = boot(*in.first, in.second, progress);
                if (!b.error.empty())
                    base::showError(b.error);
                return finish(in.second, std::move(b), true);
            },
            [deliver](Result r) { deliver(std::move(r)); }, {.random = true, .progress = true, .partial = true});
        if (shown)
            shown->result.boot = Boot{};
        columnsPlot();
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

private:
    numlib::TcolumnsP m_columns;
    std::shared_ptr<const curvefit::Columns> m_data;
    std::shared_ptr<const curvefit::Pairs> m_pairs;
};

} // namespace model
