/*
 * Takes one column of event times, computes its periodicity spectrum and shows it as curves and a
 * table. execute describes the whole run: gathering and checking the times, reading the options,
 * computing, and storing the result for display. Gamma shape and wrapping alter the numbers and so
 * start a new run, while the significance and phase boxes merely redraw the stored result. Plot
 * and table do nothing until a first result exists.
 */
#include "timeseries/eventperiodicityform.h"

#include "graph/core/builders.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace eventperiodicity = timeseries::eventperiodicity;

TpointspectrumForm::TpointspectrumForm(QWidget* owner) : Frame(owner, description, QSize(419, 380))
{
    QWidget* p = plot.page;
    auto* shape = plot.add(ui::groupBox("Gamma shape", "shapeGroup", p));
    new QVBoxLayout(shape);
    gamma1Radio = ui::added(shape->layout(), ui::radioButton("k=1 (exponential)", "gamma1Radio", shape, true));
    gamma2Radio = ui::added(shape->layout(), ui::radioButton("k=2", "gamma2Radio", shape));
    gamma3Radio = ui::added(shape->layout(), ui::radioButton("k=3", "gamma3Radio", shape));
    wrapCheck = plot.add(ui::checkBox("Wrapping correction", "wrapCheck", p, true));
    sigCheck = plot.add(ui::checkBox("95% significance", "sigCheck", p, true));
    phaseCheck = plot.add(ui::checkBox("Phases", "phaseCheck", p));
    addSettingsButton();
    // The shape decides how the simulated series are drawn, so a new choice needs new simulations.
    for (QRadioButton* radio : {gamma1Radio, gamma2Radio, gamma3Radio}) {
        registerComputeControl(radio);
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            // Switching shape toggles two buttons, the one going off and the one coming on. Acting
            // on the second alone gives one run per choice.
            if (on)
                compute();
        });
    }
    registerComputeControl(wrapCheck);
    connect(wrapCheck, &QCheckBox::toggled, this, [this] { compute(); });
    // R, level and phase are already in the result, so these boxes choose among curves and avoid
    // repeating 1,000 simulations.
    for (QCheckBox* box : {sigCheck, phaseCheck})
        connect(box, &QCheckBox::toggled, this, [this] { columnsPlot(); });

    addNumbersPage({.colWidth = 100});
}

TpointspectrumForm::~TpointspectrumForm() = default;

void TpointspectrumForm::execute()
{
    run(
        ui::selection(ui::fetch::columns,
                      [](const numlib::Tcolumns& c) {
                          // Starts with a placeholder in slot 0, because the calculation expects
                          // its times at 1..n.
                          TarrayE times(1, 0.0);
                          // A refusal carries no times, just the text. The tests below go from the
                          // selection as a whole to the content of the column, so columnlist[0] is
                          // read after it is known to exist.
                          const auto refused = [](std::string error) { return Times{nullptr, std::move(error)}; };
                          if (c.numcolumns < 1 || c.columnlist.empty())
                              return refused(base::kNoDataSelected);
                          if (c.numcolumns > 1)
                              return refused("One column of event times must be selected");
                          if (std::string text = numlib::textcolumnrefusal(c); !text.empty())
                              return refused(std::move(text));
                          const numlib::Tcolumn& column = *c.columnlist[0];
                          for (std::int32_t i = 1; i <= column.nall; ++i)
                              if (column.vec[static_cast<std::size_t>(i)] != MISSING)
                                  times.push_back(column.vec[static_cast<std::size_t>(i)]);
                          // Cells may come in any order, but the span and intervals are taken from
                          // sorted times. Sorting from the second element keeps the placeholder in
                          // slot 0, where a negative time would otherwise displace it.
                          std::sort(times.begin() + 1, times.end());
                          const auto n = static_cast<std::int32_t>(times.size()) - 1;
                          // The count is tested first, so check is not asked about an empty list,
                          // where t[1] would not exist. Missing cells were dropped above and do
                          // not count towards the four.
                          std::string error =
                              n < 4 ? "At least 4 event times required" : eventperiodicity::check(times, n);
                          return Times{std::make_shared<const TarrayE>(std::move(times)), std::move(error)};
                      }),
        ui::fresh([this] {
            eventperiodicity::Options options;
            // The radio buttons are exclusive, so k = 1 needs no test of its own and is also the
            // fallback.
            options.shape = gamma3Radio->isChecked() ? 3 : gamma2Radio->isChecked() ? 2 : 1;
            options.wrap = wrapCheck->isChecked();
            // Captures the options by value, so the calculation works on a fixed set and does not
            // read the widgets while it runs.
            return [options](const Times& t, const base::ProgressCallback& progress) {
                // The size includes the placeholder, hence the - 1: seven stored elements mean six
                // events.
                return eventperiodicity::compute(*t.times, static_cast<std::int32_t>(t.times->size()) - 1, options,
                                                 progress);
            };
        }),
        [this](eventperiodicity::Result result) {
            // Stored before the two calls below, which read m_result rather than take the result
            // as an argument.
            m_result = std::make_shared<const eventperiodicity::Result>(std::move(result));
            columnsPlot();
            fillTable();
        },
        ui::RunOptions{.random = true, .progress = true});
}

void TpointspectrumForm::compute()
{
    rerun();
}

void TpointspectrumForm::columnsPlot()
{
    if (!m_result)
        return;
    const eventperiodicity::Result& r = *m_result;
    grc.plot("Period", {});
    const bool phases = phaseCheck->isChecked();
    // Phases are times and R lies between 0 and 1, so the two are drawn as alternatives on one
    // axis and the title follows the choice.
    grc->ylabeltext = phases ? "Phase" : "R";
    graph::setscale(*grc);
    if (phases) {
        graph::addpolyline(*grc, r.period, r.phase, 2, 0xFF008000u, graph::DashStyle::Solid, false);
    } else {
        graph::addpolyline(*grc, r.period, r.R, 2, 0xFF0000FFu, graph::DashStyle::Solid, false);
        // The level is a bound on R, so it is drawn with the R curve and left out of the phase
        // plot even when its box is checked.
        if (sigCheck->isChecked())
            graph::addpolyline(*grc, r.period, r.level, 2, 0xFFFF0000u, graph::DashStyle::Solid, false);
    }
    graph::autoscale(*grc, false, true);
    // The trial periods begin just above the mean interval, so the axis start is set to zero after
    // the scaling, which could otherwise replace it.
    grc->xscalestart = 0.0;
    grc.draw();
}

void TpointspectrumForm::fillTable()
{
    if (!m_result)
        return;
    const eventperiodicity::Result& r = *m_result;
    static const char* const headers[] = {"Period", "R", "95% level", "Phase"};
    // Same order as the headers, since the column number picks from both lists; a new column must
    // be added at the same place in each.
    const TarrayE* const columns[] = {&r.period, &r.R, &r.level, &r.phase};
    fillNumbers(headers, eventperiodicity::kPeriods, 6, [&columns](int c, std::size_t k) { return (*columns[c])[k]; });
}
