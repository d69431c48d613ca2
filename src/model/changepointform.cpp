/*
 * Holds one selection of columns, runs the change-point sampler on it when Compute is pressed, and
 * shows the outcome in a plot and a grid that follow the same three radio buttons. Data passes
 * from execute, which stores the selection in arr, through compute, which hands it to the sampler,
 * to columnsPlot and fillTable, which read the stored result. The flag m_computed ties these steps
 * together: execute clears it, a delivered result for the current selection sets it, and the two
 * display methods do nothing without it. Options are read from the edits when a run is asked for.
 */
#include "model/changepointform.h"

#include "base/format.h"
#include "graph/core/areas.h"
#include "graph/core/builders.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/fieldgrid.h"
#include "ui/dialogs.h"
#include "ui/radiocolumn.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace cp = model::changepoint;

TchangepointForm::TchangepointForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    const ui::SidePage plot = addPlot({.caption = "Plot", .bitmap = QSize(440, 406), .minimum = QSize(200, 200)});
    ui::FieldGrid fields(plot.add(new QWidget(plot.page)));
    QWidget* panel = fields.holder();
    // Binding an edit to a member of cp::Options and to its declaration is what lets compute
    // obtain both numbers with a single m_options.read().
    chpmaxEdit =
        fields.add(ui::named(new QLabel("Max chpoints:", panel), "Label18"),
                   m_options.whole(ui::countBox("chpmaxEdit", "", panel), &cp::Options::kmax, cp::kMaxChangePoints));
    NsimEdit = fields.add(ui::named(new QLabel("Simulations:", panel), "Label1"),
                          m_options.whole(ui::countBox("NsimEdit", "", panel), &cp::Options::nsims, cp::kSimulations));
    computeButton = ui::pushButton("Compute", "computeButton", panel);
    fields.span(computeButton);
    nLabel = fields.add(ui::named(new QLabel("Av. # chpoints:", panel), "Label3"),
                        ui::named(new QLabel("-", panel), "nLabel"));
    GroupBox1 = plot.add(ui::groupBox("Plot", "GroupBox1", plot.page));
    static constexpr const char* kPlots[] = {"Change points", "Av. model", "History"};
    ui::radioColumn(GroupBox1, kPlots,
                    {{&cpRadio, "cpRadio"}, {&modelRadio, "modelRadio"}, {&historyRadio, "historyRadio"}}, 0);
    plot.add(ui::named(new QLabel("Model plot", plot.page), "Label2"));
    varComboBox = plot.add(ui::named(new QComboBox(plot.page), "varComboBox"));
    flipCheck = plot.add(ui::checkBox("Flip axes", "flipCheck", plot.page));
    addSettingsButton();

    addNumbersPage({.colWidth = 125});

    registerComputeControl(computeButton);
    connect(computeButton, &QPushButton::clicked, this, [this] { compute(); });
    for (QRadioButton* radio : {cpRadio, modelRadio, historyRadio})
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            // Switching radios toggles two of them, one off and one on. Reacting to the one turned
            // on gives a single redraw per switch.
            if (!on)
                return;
            columnsPlot();
            fillTable();
        });
    // Flip and the variable choice redraw the plot alone, because the table lists all variables
    // and has no orientation.
    connect(flipCheck, &QCheckBox::toggled, this, &TchangepointForm::columnsPlot);
    connect(varComboBox, &QComboBox::currentIndexChanged, this, &TchangepointForm::columnsPlot);
}

TchangepointForm::~TchangepointForm() = default;

// Takes a new selection without starting the sampler. The previous m_result and m_resultArr stay
// in place, but m_computed goes false, so changing a radio, the variable or the flip leaves the
// display as it is until Compute delivers again.
void TchangepointForm::execute()
{
    // A column without a value cannot be filled.
    const auto refusal = [](const numlib::Tmyarray& a) { return numlib::emptycolumnrefusal(a); };
    run(ui::selection(ui::fetch::array, refusal), ui::asIs, [this](numlib::Tmyarray a) {
        // A fresh shared object replaces the old one instead of changing it, so a running task or
        // a stored result that still holds the earlier selection keeps valid data.
        arr = std::make_shared<const numlib::Tmyarray>(std::move(a));
        m_computed = false;
        // Clearing and refilling the box moves its current index, and each move would call
        // columnsPlot. The block lasts until the end of this lambda.
        const QSignalBlocker block(varComboBox);
        varComboBox->clear();
        for (const std::string& name : arr->colnames)
            varComboBox->addItem(QString::fromStdString(name));
        varComboBox->setCurrentIndex(0);
    });
}

// Starts the sampler on the current selection. Both lambdas capture arr as data, so the selection
// stays alive and can be recognised when the result arrives, even if execute has replaced arr in
// the meantime.
bool TchangepointForm::compute()
{
    if (!arr)
        return false;
    return run(
        ui::asked([this] { return m_options.read(); }),
        [data = arr](const cp::Options& o, const base::ProgressCallback& progress) {
            return cp::computechangepoint(data->arr, data->numrows, data->numcolumns, o, progress);
        },
        [this, data = arr](cp::Result r) {
            m_result = std::make_shared<const cp::Result>(std::move(r));
            m_resultArr = data;
            // Pointer comparison, not content: if selection A was computed while B became current,
            // A's result is stored but m_computed stays false, and the two calls below return at
            // once.
            m_computed = data == arr;
            nLabel->setText(QString::fromStdString(base::formatGeneral(m_result->avchp, 3)));
            columnsPlot();
            fillTable();
        },
        {.random = true, .progress = true});
}

void TchangepointForm::columnsPlot()
{
    if (!m_computed || !m_result)
        return;
    const cp::Result& r = *m_result;
    // Names, symbols and colours come from the selection the result was computed on, not from arr,
    // so they match the rows of r.
    const numlib::Tmyarray& a = *m_resultArr;
    const bool flip = flipCheck->isChecked();
    if (grc.beginDrawing()) {
        grc->axes = true;
        grc->xlabels = false;
    }
    graph::setscale(*grc);
    // Swaps the axis titles along with the data when flipped. The history branch sets its titles
    // directly because it ignores the flip.
    auto titles = [&](const std::string& position, const std::string& value) {
        grc->xlabeltext = flip ? value : position;
        grc->ylabeltext = flip ? position : value;
    };
    if (historyRadio->isChecked()) {
        grc->xlabeltext = "Iteration";
        grc->ylabeltext = "Log likelihood";
        TarrayE x(r.nhistory + 1, 0.0), y(r.nhistory + 1, 0.0);
        // The two extremes give the burn-in marker its height. The log-likelihood is a negated sum
        // of squares and cannot exceed 0, so high has to start from the first value; started at 0
        // it would draw the marker far above the trace.
        double low = 0, high = r.nhistory > 0 ? r.history[1] : 0;
        for (std::int32_t j = 1; j <= r.nhistory; ++j) {
            // Turns the index of a kept value back into its iteration: with thinning 10, entries
            // 1, 2 and 3 stand at 1, 11 and 21, so a burn-in of 20000 falls between entries 2000
            // and 2001.
            x[j] = (j - 1) * r.thinning + 1;
            y[j] = r.history[j];
            low = std::min(low, y[j]);
            high = std::max(high, y[j]);
        }
        graph::addpolyline(*grc, x, y, 2, 0xFFFF0000, graph::DashStyle::Solid, false);
        graph::addline(*grc, r.burnin, low, r.burnin, high, 1, 0xFF0000FF, graph::DashStyle::Solid, -1);
        graph::autoscale(*grc, false, true);
    } else if (modelRadio->isChecked()) {
        // An empty box reports index -1, which becomes variable 1. The box counts from 0, the
        // result arrays from 1.
        const int v = std::max(0, varComboBox->currentIndex()) + 1;
        titles("Position", v - 1 < static_cast<int>(a.colnames.size()) ? a.colnames[v - 1] : std::string());
        TarrayE pos(r.N + 1, 0.0), val(r.N + 1, 0.0), model(r.N + 1, 0.0);
        for (std::int32_t i = 1; i <= r.N; ++i) {
            pos[i] = i;
            val[i] = r.values[i][v];
            // The model is in standardised units and is brought back to those of the data: a value
            // of 1.5 with deviation 2 and mean 10 is drawn at 13. Note the index order, variable
            // first here but position first in values.
            model[i] = r.meanmodel[v][i] * r.colstd[v] + r.colmeans[v];
        }
        graph::addpoints(*grc, pos, val, 1, a.rowsymbols, a.rownames, a.rowcolors, flip);
        graph::addseriesline(*grc, model, 1, 0xFFFF0000, graph::DashStyle::Solid, flip);
        // The two flags follow the axis that carries the values: the second one normally, the
        // first one when flipped.
        graph::autoscale(*grc, flip, !flip);
    } else {
        titles("Position", "Change points (%)");
        for (std::int32_t i = 1; i <= r.N; ++i) {
            // Share of the counted iterations in which i was a change point: 250 out of 1000 gives
            // a bar of 25. Bars reach half a position to both sides, so position 3 covers 2.5 to
            // 3.5 and neighbours touch.
            const double h = 100.0 * r.histogram[i] / r.nupdated;
            if (flip)
                graph::addrect(*grc, 0, i - 0.5, h, i + 0.5, 1, 0xFF008080, false, false);
            else
                graph::addrect(*grc, i - 0.5, 0, i + 0.5, h, 1, 0xFF008080, false, false);
        }
        graph::autoscale(*grc, flip, !flip);
    }
    graph::drawgraph(*grc);
    ++m_plots;
}

// Rebuilds the whole grid for the chosen view from the same result and with the same conversions
// as the plot. The model view lists all variables side by side, whereas the plot shows the one
// picked in varComboBox.
void TchangepointForm::fillTable()
{
    if (!m_computed || !m_result)
        return;
    const cp::Result& r = *m_result;
    const numlib::Tmyarray& a = *m_resultArr;
    // Positions count from 1 and rownames from 0. A position beyond the names gets an empty label.
    auto name = [&](int i) { return i - 1 < static_cast<int>(a.rownames.size()) ? a.rownames[i - 1] : std::string(); };
    numlib::TextGrid cells;
    if (historyRadio->isChecked()) {
        cells.push_back({"Iteration", "Log likel."});
        for (std::int32_t j = 1; j <= r.nhistory; ++j)
            cells.push_back({base::formatGeneral((j - 1) * r.thinning + 1, 5), base::formatGeneral(r.history[j], 5)});
    } else if (modelRadio->isChecked()) {
        StringList header{"Position"};
        for (const std::string& c : a.colnames)
            header.push_back(c);
        cells.push_back(header);
        for (std::int32_t i = 1; i <= r.N; ++i) {
            StringList row{name(i)};
            for (std::int32_t v = 1; v <= r.M; ++v)
                row.push_back(base::formatGeneral(r.meanmodel[v][i] * r.colstd[v] + r.colmeans[v], 5));
            cells.push_back(std::move(row));
        }
    } else {
        cells.push_back({"Position", " % change points"});
        for (std::int32_t i = 1; i <= r.N; ++i)
            cells.push_back({name(i), base::formatGeneral(100.0 * r.histogram[i] / r.nupdated, 4)});
    }
    Grid1->beginUpdate();
    Grid1->setCells(cells);
    Grid1->endUpdate();
}
