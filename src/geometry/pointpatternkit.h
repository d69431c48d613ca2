#pragma once
// The frame shared by the point-pattern windows that test the selected points
// against random patterns: the plot page with its option column, the
// "Numbers" grid, the Compute button, the fetched pattern and the last
// completed run. Each window adds its own options and draws its own curves.

#include "base/arrays.h"
#include "geometry/columndata.h"
#include "geometry/plotcolumnkit.h"
#include "geometry/selectcolumns.h"
#include "numlib/records.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"

#include <QPushButton>
#include <QSize>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace geometry {

template <class Pattern, class Result>
class PointPatternKit : public PlotColumnKit {
public:
    // Starts a run; false when it did not start.
    virtual bool compute() = 0;
    virtual void columnsPlot() = 0;
    virtual void fillTable() = 0;

    QPushButton* computeButton = nullptr;

    const Pattern& pattern() const { return m_pattern; }
    // The last completed run (none before the first).
    const std::optional<Result>& result() const { return m_result; }

protected:
    explicit PointPatternKit(QWidget* owner) : PlotColumnKit(owner, QSize(360, 380), "TabItemPlot") {}

    // The "Compute" button in the option column at the current place.
    void addComputeButton()
    {
        computeButton = ui::added(m_column, ui::pushButton("Compute", "computeButton", m_panel));
    }

    // Closes the option column with "Graph settings", adds the "Numbers"
    // page and wires Compute.
    void finishPages()
    {
        addSettingsButton(m_column);
        addNumbersPage({.pageName = "TabItemNumbers"});
        registerComputeControl(computeButton);
        connect(computeButton, &QPushButton::clicked, this, [this] { compute(); });
    }

    // What a run works on: the selection and its pattern.
    struct PatternInput {
        std::shared_ptr<const numlib::Tcolumns> columns;
        Pattern pattern;
        std::string error;
    };
    // The selected pairs made into a pattern by `setup`, as a run's source.
    template <class SetupFn>
    static auto patternSelection(SetupFn setup)
    {
        return ui::selection(ui::fetch::columns, [setup](numlib::TcolumnsP& fetched) {
            selectcolumns::TakenPairs pairs = selectcolumns::takePairs(fetched);
            if (!pairs.error.empty())
                return PatternInput{nullptr, {}, std::move(pairs.error)};
            auto s = setup(pairs.pairs.vec1, pairs.pairs.vec2, pairs.pairs.N);
            return PatternInput{std::move(pairs.columns), std::move(s.pattern), std::move(s.error)};
        });
    }
    // Whether a run's input is the selection whose points the window holds
    // (a rerun), not a new one.
    bool holds(const PatternInput& in) const { return in.columns == m_columns; }

    // A run's computation: compute(pattern, progress) on its pattern, as a
    // task with the random generators and progress (patternRun).
    template <class Compute>
    static auto onPattern(Compute compute)
    {
        return [compute](const PatternInput& in, const base::ProgressCallback& progress) {
            return compute(in.pattern, progress);
        };
    }
    static ui::RunOptions patternRun() { return {.random = true, .progress = true}; }
    // A run's show: a result that `complete` accepts becomes the last
    // completed run with its selection and pattern, then `shown()`, the plot
    // and the table.
    template <class Complete, class Shown>
    auto showing(Complete complete, Shown shown)
    {
        return [this, complete, shown](Result r, const PatternInput& in) {
            if (!complete(r))
                return;
            m_columns = in.columns;
            m_pattern = in.pattern;
            m_result = std::move(r);
            shown();
            columnsPlot();
            fillTable();
        };
    }

    // Starts the graph redrawn by columnsPlot (see startDistancePlot).
    bool startPlot()
    {
        return startDistancePlot([this] { columnsPlot(); });
    }

    std::shared_ptr<const numlib::Tcolumns> m_columns;
    Pattern m_pattern;
    std::optional<Result> m_result;
};

} // namespace geometry
