#pragma once
// The "LOESS smoothing" window: y smoothed against x by robust local lines,
// the curve over the points, and on request a 95 % band from a residual
// bootstrap (a worker task). The plot options only redraw the smooth last
// delivered, and stay usable while a bootstrap runs.

#include "model/curvefitkit.h"
#include "model/loess.h"
#include "ui/options.h"
#include "ui/widgetsfwd.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

class TloessForm : public model::CurveFitKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"LOESS smoothing", "loess.html", {560, 420}};
    explicit TloessForm(QWidget* owner);

    // Takes a selection of two columns, resets the factor to 0.2, smooths and
    // shows the window.
    void execute();
    // Smooths the data shown with the factor in smoothEdit; with
    // "Bootstrap" the replicates run as a task and everything is shown when
    // it ends.
    void compute();
    void columnsPlot() override;

    // The smooth last delivered, and the factor it used.
    const model::loess::Result* result() const { return m_shown ? &m_shown->result : nullptr; }
    double smoothFact() const { return m_smoothfact; }

    QLineEdit* smoothEdit = nullptr;
    QCheckBox* bootCheck = nullptr;
    QCheckBox* pointsCheck = nullptr;

private:
    using Shown = model::ShownFit<model::loess::Result, model::loess::Selection>;
    void deliver(std::shared_ptr<const model::loess::Selection> data, model::loess::Result result);

    // What a smooth runs on: the selection's data.
    struct Input {
        std::shared_ptr<const model::loess::Selection> data;
        std::string error;
    };
    // A smooth and the factor it used.
    struct Smooth {
        model::loess::Result result;
        double f = 0.2;
        std::string error;
    };
    using Here = std::function<Smooth(const Input&)>;
    using Task = std::function<Smooth(const Input&, const base::ProgressCallback&)>;
    // The smooth of `in` with the options of now (new data from the factor
    // 0.2): on the GUI thread, or with "Bootstrap" as a task holding the
    // generators (its `run` options). Nothing when the factor is refused.
    std::optional<std::variant<Task, Here>> smoothing(const Input& in, ui::RunOptions& run);

    std::unique_ptr<Shown> m_shown;
    double m_smoothfact = 0.2;
    ui::BoundOptions<model::loess::Options> m_options{this};
};
