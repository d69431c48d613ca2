/*
 * Builds a window with a plot page and a report page, computes the circular statistics of one
 * selected column as a task, and redraws the plot from the stored result. A run copies the
 * column's values and row colours, computes and formats the report, then stores result, colours
 * and name together before columnsPlot draws them. The axial and geographic boxes change the
 * statistics, so they start a new run; the other controls only redraw. Before the first completed
 * run there is nothing to draw, and the controls merely set options.
 */
#include "geometry/circoneform.h"

#include "geometry/buttonlists.h"
#include "geometry/selectcolumns.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "numlib/records.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/radiogroup.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace co = geometry::circone;
namespace cr = geometry::circrose;

namespace {

constexpr const char* kSelectOneColumn = "Please select one column";

// What the statistics task hands back.
struct TaskResult {
    co::Result result;
    std::string report;
    std::string error; // the computation's own
};

// The column a run works on: its values with each position's row colour.
struct Column {
    TarrayE values;    // [1..nall]
    // Shares its index with values, so a position recorded for a present value also finds that
    // value's colour.
    TarrayCol colours; // [1..nall]
    std::string name;
};
} // namespace

TcirconeForm::TcirconeForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    addPlot({.caption = "Plot", .bitmap = QSize(385, 405)});
    PaintBox1->setMinimumSize(200, 200);
    const ui::SidePage plot = grc.side();
    plot.page->setObjectName("TabItemRose");
    Panel4 = plot.add(ui::named(new QWidget(plot.page), "Panel4"));
    auto* panel = new QVBoxLayout(Panel4);
    panel->setContentsMargins(0, 0, 0, 0);

    panel->addWidget(
        ui::radioGroup("Plot type", "GroupBox1", Panel4,
                       {{"Rose plot", "roseRadio", &roseRadio}, {"Arrow plot", "arrowRadio", &arrowRadio}}));
    panel->addWidget(ui::radioGroup(
        "Grid type", "GroupBox2", Panel4,
        {{"None", "noneRadio", &noneRadio}, {"Coarse", "coarseRadio", &coarseRadio}, {"Fine", "fineRadio", &fineRadio}},
        2));

    geometry::addCheckBoxes(panel, Panel4,
                            {{"Axial (orientations)", "orientCheck", &orientCheck},
                             {"Geogr. convention", "geoCheck", &geoCheck},
                             {"Equal area", "equalareaCheck", &equalareaCheck},
                             {"Mean", "meanCheck", &meanCheck},
                             {"Counts", "countsCheck", &countsCheck},
                             {"Kernel density", "kdeCheck", &kdeCheck}});
    auto* binsRow = new QHBoxLayout;
    binsRow->addWidget(new QLabel("Plot bins:", Panel4));
    plotbinsEdit = m_plotOptions.whole(ui::lineEdit("plotbinsEdit", Panel4), &cr::Options::bins, cr::kPlotBins);
    plotbinsEdit->setMaximumWidth(60);
    binsRow->addWidget(plotbinsEdit);
    panel->addLayout(binsRow);
    graphsetButton = grc.addSettingsButton("graphsetButton", panel);

    HTMLText1 = addReportPage("Statistics", "HTMLText1");
    HTMLText1->parentWidget()->setObjectName("TabItemStats");

    registerComputeControl(orientCheck);
    registerComputeControl(geoCheck);

    for (QRadioButton* radio : {roseRadio, arrowRadio, noneRadio, coarseRadio, fineRadio})
        connect(radio, &QRadioButton::toggled, this, [this](bool checked) {
            // Switching between radio buttons toggles two of them, one off and one on; acting only
            // on the checked one gives a single redraw. The check boxes below redraw on both
            // changes.
            if (checked)
                columnsPlot();
        });
    for (QCheckBox* box : {equalareaCheck, meanCheck, countsCheck, kdeCheck})
        connect(box, &QCheckBox::toggled, this, &TcirconeForm::columnsPlot);
    // textEdited fires for typing but not for setText, so text set by code does not redraw.
    connect(plotbinsEdit, &QLineEdit::textEdited, this, &TcirconeForm::columnsPlot);
    // A recompute that cannot start leaves the box as the shown result has it.
    for (QCheckBox* box : {orientCheck, geoCheck})
        connect(box, &QCheckBox::toggled, this, [this, box](bool checked) {
            // Without an adopted result the box may change freely, as the next run reads it
            // anyway.
            if (hasAdopted() && !recompute()) {
                // Without the blocker, setChecked would emit toggled and enter this handler again
                // for the restored state.
                const QSignalBlocker blocker(box);
                box->setChecked(!checked);
            }
        });
}

TcirconeForm::~TcirconeForm() = default;

void TcirconeForm::resizeEvent(QResizeEvent* event)
{
    ui::AnalysisForm::resizeEvent(event);
    // Keeps the box 20 pixels taller than it is wide, the same margin as the initial 385 by 405
    // bitmap.
    PaintBox1->setFixedHeight(PaintBox1->width() + 20);
}

void TcirconeForm::execute()
{
    // While busy the probe is skipped: it would report this window's own run.
    run(ui::selection(ui::fetch::columns,
                      [](const numlib::Tcolumns& fetched) -> std::optional<Column> {
                          // The generators are asked about only once the column itself is
                          // accepted; either refusal yields no Column.
                          if (ui::refused(geometry::selectcolumns::columnsRefusal(fetched, 1, kSelectOneColumn)) ||
                              !ui::generatorsFree())
                              return std::nullopt;
                          // Slot 0 is unused, hence nall + 1 elements. Opaque black stays wherever
                          // the selection has no colour for a row.
                          const numlib::Tcolumn& column = *fetched.columnlist[0];
                          // The selection's row colours by position in the column's span.
                          TarrayCol colours(column.nall + 1, 0xff000000);
                          // The column may start at another row than the selection. With
                          // column.firstrow 5 and fetched.firstrow 3 the offset is 2, so position
                          // 1 takes rowcolors[3]. Rows outside the colour array are skipped.
                          const int offset = column.firstrow - fetched.firstrow;
                          for (int i = 1; i <= column.nall; ++i) {
                              const int row = offset + i;
                              if (row >= 1 && row < static_cast<int>(fetched.rowcolors.size()))
                                  colours[i] = fetched.rowcolors[row];
                          }
                          return Column{column.vec, std::move(colours), column.name};
                      }),
        ui::fresh([this] {
            // The check boxes are read here, and the inner function captures only the copied
            // options, not the form, so it touches no widget while computing.
            return [o = options()](const Column& in, const base::ProgressCallback& progress) {
                numlib::Tcolumn column;
                // The array counts its unused slot 0: 11 elements mean 10 values.
                column.nall = static_cast<int>(in.values.size()) - 1;
                column.vec = in.values;
                TarrayI rows;
                // compute accepts no missing values. They are dropped here, and rows keeps each
                // remaining value's position in the column, which would otherwise be lost.
                const TarrayE present = numlib::presentvalues(column, &rows);
                TaskResult out;
                out.result = co::compute(present, rows, o, progress);
                out.report = co::report(out.result);
                out.error = out.result.error;
                return out;
            };
        }),
        [this](TaskResult out, const Column& in) {
            HTMLText1->setText(out.report);
            m_result = std::move(out.result);
            // Replaced along with the result, since the plot looks up colours for the positions of
            // this very run.
            m_resultColours = in.colours;
            m_resultName = in.name;
            columnsPlot();
        },
        {.random = true, .progress = true});
}

co::Options TcirconeForm::options() const
{
    return {.axial = orientCheck->isChecked(), .geographic = geoCheck->isChecked()};
}

bool TcirconeForm::recompute()
{
    // The order matters: rerun is reached only with an adopted result and free generators. False
    // tells the check box handler to restore its box.
    return hasAdopted() && ui::generatorsFree() && rerun();
}

cr::Options TcirconeForm::plotOptions()
{
    cr::Options o;
    o.plot = arrowRadio->isChecked() ? cr::PlotType::arrow : cr::PlotType::rose;
    // Fine is the fallback when neither of the other two is checked.
    o.grid = noneRadio->isChecked()     ? cr::GridType::none
             : coarseRadio->isChecked() ? cr::GridType::coarse
                                        : cr::GridType::fine;
    o.equalarea = equalareaCheck->isChecked();
    o.mean = meanCheck->isChecked();
    o.counts = countsCheck->isChecked();
    o.kernel = kdeCheck->isChecked();
    // A text that is not a bin count (yet) draws with the last one that was.
    if (m_plotOptions.refusalOf(plotbinsEdit, plotbinsEdit->text()).empty())
        m_plotOptions.check();
    // o carries everything except the bin count, which is bound to plotbinsEdit and merged in
    // here.
    return m_plotOptions.current(o);
}

void TcirconeForm::columnsPlot()
{
    // A failed computation has no valid fields besides its message, so nothing may be drawn from
    // it.
    if (!m_result || !m_result->error.empty())
        return;
    const cr::Options o = plotOptions();
    if (grc.beginDrawing()) {
        // The callback runs this whole method again, so a later redraw picks up the current result
        // and controls.
        grc->plotcallback = [this] { columnsPlot(); };
    }
    graph::setscale(*grc);
    cr::columnsPlot(*grc, *m_result, m_resultColours, m_resultName, o);
    graph::setscale(*grc);
    graph::drawgraph(*grc);
}
