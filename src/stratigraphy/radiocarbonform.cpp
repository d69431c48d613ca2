/*
 * Lays out the calibration window and runs the calibration its controls describe. execute() hands
 * run() three steps: fetch and check the selection, read the options and compute, then store and
 * show the result. recompute() repeats the run through rerun(). The last step sets m_arr,
 * m_options and m_result together, and replot() draws from these rather than from the controls, so
 * the picture matches the grid even after a radio button has been changed without a new run.
 */
#include "stratigraphy/radiocarbonform.h"

#include "base/format.h"
#include "graph/ui/imageplotbox.h"
#include "stratigraphy/plotpanel.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>

namespace rc = stratigraphy::radiocarbon;

namespace {

// The plot's bitmap at creation.
const QSize kRadiocarbonPlotSize(559, 333);

} // namespace

TradiocarbonForm::TradiocarbonForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    layout->addLayout(top);

    QGroupBox* curve = ui::groupBox("Curve", "curveBox", page);
    auto* curveGrid = new QGridLayout(curve);
    // Qt makes radio buttons with the same parent exclude each other, so each group needs its own
    // box as parent; on a shared one, choosing a format would clear the curve.
    intcal20Radio = ui::radioButton("IntCal20", "intcal20Radio", curve, true);
    marinecal20Radio = ui::radioButton("MarineCal20", "marinecal20Radio", curve);
    curveGrid->addWidget(intcal20Radio, 0, 0, 1, 2);
    curveGrid->addWidget(marinecal20Radio, 1, 0, 1, 2);
    // Binding each edit to its Options member lets readOptions() fill both offsets with a single
    // m_deltaR.read().
    deltaREdit = m_deltaR.real(stratigraphy::editRow(curveGrid, 2, "Delta R:", "deltaREdit", {}, 60),
                               &rc::Options::deltaR, rc::kDeltaR);
    sigma_deltaREdit = m_deltaR.real(stratigraphy::editRow(curveGrid, 3, "Delta R sigma:", "sigma_deltaREdit", {}, 60),
                                     &rc::Options::sigmaDeltaR, rc::kSigmaDeltaR);
    top->addWidget(curve);

    QGroupBox* output = ui::groupBox("Output format", "outputBox", page);
    auto* outputColumn = new QVBoxLayout(output);
    bp1950Radio = ui::added(outputColumn, ui::radioButton("BP 1950", "bp1950Radio", output, true));
    bp2kRadio = ui::added(outputColumn, ui::radioButton("BP 2000", "bp2kRadio", output));
    bceRadio = ui::added(outputColumn, ui::radioButton("+/- CE", "bceRadio", output));
    outputColumn->addStretch(1);
    top->addWidget(output);

    QGroupBox* ci = ui::groupBox("Confidence int", "ciBox", page);
    auto* ciColumn = new QVBoxLayout(ci);
    percentileRadio = ui::added(ciColumn, ui::radioButton("Percentile", "percentileRadio", ci, true));
    levelsetRadio = ui::added(ciColumn, ui::radioButton("Level set", "levelsetRadio", ci));
    ciColumn->addStretch(1);
    top->addWidget(ci);

    auto* right = new QVBoxLayout;
    computeButton = ui::added(right, ui::pushButton("Recompute", "computeButton", page));
    refText = ui::named(new ui::ReportView(page), "refText");
    refText->setMaximumHeight(110);
    right->addWidget(refText, 1);
    top->addLayout(right, 1);

    Grid1 = ui::named(new ui::ResultGrid(page), "Grid1");
    Grid1->setDefaultRowHeight(20);
    Grid1->setDefaultColWidth(100);
    Grid1->setFixedColumn(false);
    layout->addWidget(Grid1, 1);
    TabControl1()->addTab(page, "Calibration");
    setPageSource(page, Grid1);

    const stratigraphy::PlotPanel plot = stratigraphy::addPlotPanel(*this, grc, "Plot", kRadiocarbonPlotSize,
                                                                    "PaintBox1", "graphsetButton", graphsetButton);
    PaintBox1 = plot.box;
    plot.column->addStretch(1);

    registerComputeControl(computeButton);
    connect(computeButton, &QPushButton::clicked, this, &TradiocarbonForm::recompute);
    // toggled fires both when IntCal20 is chosen and when it is left, so one connection covers the
    // pair. It reports changes only, hence the direct call afterwards to set the edits' first
    // state, which needs both edits to exist.
    connect(intcal20Radio, &QRadioButton::toggled, this, [this] { intcal20RadioChange(); });
    intcal20RadioChange();
    TabControl1()->setCurrentIndex(0);
}

TradiocarbonForm::~TradiocarbonForm() = default;

void TradiocarbonForm::execute()
{
    // The selection's refusal, then the delta R boxes' (read at each run).
    run(ui::selection(ui::fetch::array,
                      [](numlib::TmyarrayP& fetched) {
                          // The check must come before the move on the next line, which hands the
                          // selection over to Samples.
                          std::string error = rc::checkSelection(*fetched);
                          return Samples{std::move(fetched), std::move(error)};
                      }),
        ui::fresh([this] {
            const std::optional<rc::Options> read = readOptions();
            // The options are captured by value, so a calculation keeps the settings it started
            // with. The default from value_or() only lets the lambda be built after a refused box;
            // the return below then gives an empty optional and the lambda goes unused.
            auto calibrate = [options = read.value_or(rc::Options{})](const Samples& s) {
                return Calibrated{rc::compute(*s.arr, options), options, {}};
            };
            return read ? std::optional(calibrate) : std::optional<decltype(calibrate)>();
        }),
        [this](Calibrated c, const Samples& s) {
            // These three members must be set before replot(), which returns without drawing while
            // the result or the selection is missing.
            m_arr = s.arr;
            m_options = c.options;
            m_result = std::make_unique<rc::Result>(std::move(c.result));
            refText->setText(rc::citation(m_options.curve));
            Grid1->beginUpdate();
            Grid1->setCells(m_result->grid);
            Grid1->setDefaultColWidth(100);
            Grid1->endUpdate();
            replot();
        });
}

void TradiocarbonForm::intcal20RadioChange()
{
    // The offsets apply to the marine curve only, so their edits are disabled on IntCal20.
    const bool marine = !intcal20Radio->isChecked();
    deltaREdit->setEnabled(marine);
    sigma_deltaREdit->setEnabled(marine);
}

std::optional<rc::Options> TradiocarbonForm::readOptions()
{
    rc::Options o;
    o.curve = intcal20Radio->isChecked() ? rc::Curve::IntCal20 : rc::Curve::Marine20;
    // BP 1950 is what remains when neither of the other two buttons is checked.
    o.format = bp2kRadio->isChecked()  ? rc::Format::BP2000
               : bceRadio->isChecked() ? rc::Format::CE
                                       : rc::Format::BP1950;
    o.ci = levelsetRadio->isChecked() ? rc::Ci::LevelSet : rc::Ci::Percentile;
    // The offset boxes are read for Marine20 alone, so unreadable text left in them while disabled
    // cannot stop an IntCal20 run.
    if (o.curve == rc::Curve::Marine20)
        return m_deltaR.read(o);
    return o;
}

void TradiocarbonForm::recompute()
{
    rerun();
}

void TradiocarbonForm::replot()
{
    if (!m_result || !m_arr)
        return;
    // This method is passed along as the graph's own redraw routine. Axes and row labels are
    // switched on only when beginDrawing() returns true; otherwise their settings stay as they
    // are.
    if (grc.beginDrawing([this] { replot(); })) {
        grc->axes = true;
        grc->ylabels = true;
    }
    rc::plot(*grc, *m_result, m_options, *m_arr);
    grc.draw();
}
