/*
 * Turns selected x, y, z rows into an interpolated grid in two stages. Fetching a selection stores
 * the trend residuals, the square around the points and the table of point pairs, and drops the
 * earlier grid. Computing copies these and the settings into a job for the worker, and the
 * delivered result is held as a shared constant that the map, the numbers and the cross-validation
 * table all read. The semivariogram tab redraws from the stored pairs and leaves its model in
 * m_model, which a kriging job copies. Fetching therefore has to come first, and the semivariogram
 * must be drawn before kriging, since its drawing sets the model index.
 */
#include "geometry/griddingform.h"

#include "base/format.h"
#include "geometry/selectcolumns.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "numlib/rotations.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/radiogroup.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace gr = geometry::gridding;
namespace sv = geometry::semivariogram;

namespace {

QString text(double v, int digits)
{
    return QString::fromStdString(base::formatGeneral(v, digits));
}

// A plot box of 381 x 345 on a page with an option column at its right.
const ui::SidePage& plotpage(ui::AnalysisForm& form, const QString& caption, graph::PlotPage& page, const QString& name)
{
    page.build(form, {.caption = caption, .bitmap = QSize(381, 345), .boxName = name, .minimum = QSize(200, 200)});
    return page.side();
}

} // namespace

// The window's own handlers are connected after all the boxes exist and hold their start texts, so
// building the pages runs none of them.
TgriddingForm::TgriddingForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    // Settings
    auto* settings = new QWidget;
    auto* column = new QVBoxLayout(settings);
    column->addWidget(ui::radioGroup("Algorithm", "algorithmGroup", settings,
                                     {{"Inverse distance weighting", "inverseRadio", &inverseRadio},
                                      {"Thin-plate spline", "splineRadio", &splineRadio},
                                      {"Multiquadric", "multiRadio", &multiRadio},
                                      {"Kriging", "krigingRadio", &krigingRadio}}));
    auto* nn = new QHBoxLayout;
    nn->addWidget(new QLabel("Neighbourhood:", settings));
    NNEdit = ui::countBox("NNEdit", "0", settings);
    nn->addWidget(NNEdit);
    nn->addStretch();
    column->addLayout(nn);
    crossvalCheck = ui::added(column, ui::checkBox("Cross-validate (jackknife)", "crossvalCheck", settings));
    QGroupBox* sizeGroup = ui::added(column, ui::groupBox("Matrix size", "sizeGroup", settings));
    auto* sizes = new QGridLayout(sizeGroup);
    sizes->addWidget(new QLabel("Columns:", sizeGroup), 0, 0);
    columnEdit = ui::countBox("columnEdit", "100", sizeGroup);
    sizes->addWidget(columnEdit, 0, 1);
    sizes->addWidget(new QLabel("Rows:", sizeGroup), 1, 0);
    rowEdit = ui::countBox("rowEdit", "100", sizeGroup);
    sizes->addWidget(rowEdit, 1, 1);
    m_settings.whole(rowEdit, &gr::Settings::rows, gr::kRows);
    m_settings.whole(columnEdit, &gr::Settings::columns, gr::kColumns);
    // The upper limit bound here is only a general one. The true limit is the number of points,
    // known after a selection, so readJob checks that separately.
    m_settings.whole(NNEdit, &gr::Settings::neighbours, gr::kNeighbourhood);
    m_settings.flag(crossvalCheck, &gr::Settings::crossval);
    auto* computeRow = new QHBoxLayout;
    computeButton = ui::pushButton("Compute", "computeButton", settings);
    computeRow->addWidget(computeButton);
    computeRow->addStretch();
    column->addLayout(computeRow);
    column->addStretch();
    TabControl1()->addTab(settings, "Settings");

    // Semivariogram
    const ui::SidePage& semi = plotpage(*this, "Semivariogram", grc, "PaintBox1");
    PaintBox1 = grc.box();
    auto* form = new QWidget(semi.page);
    auto* fields = new QGridLayout(form);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(new QLabel("Model:", form), 0, 0);
    modelCombo = ui::comboBox("modelCombo", sv::kModelNames, form);
    fields->addWidget(modelCombo, 0, 1);
    // The two arrays run in parallel: entry k of names goes to the member that entry k of edits
    // points to. A new box needs an entry in both, a higher loop bound, and the SSerror row below
    // moved down.
    const std::pair<const char*, QLineEdit**> edits[] = {
        {"Nugget:", &nuggetEdit}, {"Range:", &rangeEdit}, {"Scale:", &scaleEdit}, {"Bins:", &binsEdit}};
    const char* names[] = {"nuggetEdit", "rangeEdit", "scaleEdit", "binsEdit"};
    for (int k = 0; k < 4; ++k) {
        fields->addWidget(new QLabel(edits[k].first, form), k + 1, 0);
        *edits[k].second = ui::lineEdit(names[k], form);
        fields->addWidget(*edits[k].second, k + 1, 1);
    }
    // The bindings take the pointers the loop has just filled; before it the four members are
    // still null.
    m_nugget.real(nuggetEdit, &sv::Typed::nugget, sv::kNugget);
    m_range.real(rangeEdit, &sv::Typed::range, sv::kRange);
    m_scale.real(scaleEdit, &sv::Typed::scale, sv::kScale);
    m_numbinsTyped.whole(binsEdit, &sv::Typed::bins, sv::kBins);
    fields->addWidget(new QLabel("SSerror:", form), 5, 0);
    r2Label = ui::named(new QLabel(form), "r2Label");
    fields->addWidget(r2Label, 5, 1);
    semi.add(form);
    optimButton = semi.add(ui::pushButton("Optimize", "optimButton", semi.page));
    semi.add(
        ui::radioGroup("Plot", "semiPlotGroup", semi.page,
                       {{"Semivariogram", "semiRadio", &semiRadio}, {"Distance counts", "countRadio", &countRadio}}));
    // Both settings buttons stay enabled and open nothing until a grid is computed.
    graphsetButton = semi.add(ui::pushButton("Graph settings", "graphsetButton", semi.page));

    // Plot
    const ui::SidePage& plot = plotpage(*this, "Plot", grc2, "PaintBox2");
    PaintBox2 = grc2.box();
    dataCheck = plot.add(ui::checkBox("Data points", "dataCheck", plot.page));
    labelsCheck = plot.add(ui::checkBox("Labels", "labelsCheck", plot.page));
    contourCheck = plot.add(ui::checkBox("Contours", "contourCheck", plot.page));
    convexCheck = plot.add(ui::checkBox("Crop to points", "convexCheck", plot.page));
    plotGroupBox =
        plot.add(ui::radioGroup("Map", "plotGroupBox", plot.page,
                                {{"Values", "valuesRadio", &valuesRadio}, {"Std. error", "stdRadio", &stdRadio}}));
    graphsetButton2 = plot.add(ui::pushButton("Graph settings", "graphsetButton2", plot.page));

    // Numbers and Cross validation
    numbersGrid = addNumbersPage({.name = "numbersGrid"});
    numbersGrid->setFixedRow(false);
    crossvalGrid = addGridPage("Cross validation", "crossvalGrid");
    // Column 0 has no title because it holds the point names; columns 1 to 5 take titles 0 to 4.
    crossvalGrid->setSize(6, 1);
    for (int c = 1; c <= 5; ++c)
        crossvalGrid->setCell(c, 0, std::array{"x", "y", "z", "Cross val", "Difference"}[c - 1]);
    auto* mse = new QHBoxLayout;
    mse->addWidget(new QLabel("Mean squared error:", crossvalGrid->parentWidget()));
    mseLabel = ui::named(new QLabel(gr::kNotAvailable, crossvalGrid->parentWidget()), "mseLabel");
    mse->addWidget(mseLabel);
    mse->addStretch();
    if (auto* layout = qobject_cast<QBoxLayout*>(crossvalGrid->parentWidget()->layout()))
        layout->addLayout(mse);

    registerComputeControl(computeButton);
    connect(computeButton, &QPushButton::clicked, this, [this] { compute(); });
    // The signal's bool goes straight into setEnabled, so the box can be edited only while inverse
    // distance is chosen.
    connect(inverseRadio, &QRadioButton::toggled, NNEdit, &QLineEdit::setEnabled);
    connect(modelCombo, &QComboBox::currentIndexChanged, this, [this] { semiColumnsPlot(); });
    // Each semivariogram box applies what it gives as it is typed.
    const auto applyTyped = [this](ui::BoundOptions<sv::Typed>& binding, QLineEdit* edit, auto apply) {
        // The binding is captured by reference, which holds because the bindings are members of
        // this window; edit and apply are copied, since this helper ends with the constructor. A
        // text that is refused changes neither the model nor the plot, so the last accepted value
        // stays in force.
        connect(edit, &QLineEdit::textChanged, this, [this, &binding, edit, apply] {
            if (const auto v = typed(binding, edit)) {
                apply(*v);
                semiColumnsPlot();
            }
        });
    };
    applyTyped(m_nugget, nuggetEdit, [this](const sv::Typed& v) { m_model.nugget = v.nugget; });
    applyTyped(m_scale, scaleEdit, [this](const sv::Typed& v) { m_model.scale = v.scale; });
    applyTyped(m_range, rangeEdit, [this](const sv::Typed& v) { m_model.range = v.range; });
    // The class count goes to m_numbins and not into the model; the redraw then groups the stored
    // pairs anew.
    applyTyped(m_numbinsTyped, binsEdit, [this](const sv::Typed& v) { m_numbins = v.bins; });
    for (QRadioButton* radio : {semiRadio, countRadio})
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            // Changing the choice fires toggled for the button switched off as well as for the one
            // switched on; the test leaves one redraw.
            if (on)
                semiColumnsPlot();
        });
    connect(optimButton, &QPushButton::clicked, this, &TgriddingForm::optimButtonClick);
    for (QCheckBox* box : {dataCheck, labelsCheck, contourCheck})
        connect(box, &QCheckBox::toggled, this, [this] {
            if (m_result)
                columnsPlot();
        });
    // Cropping and the choice of values or standard errors change the table as well as the map,
    // while the three boxes above change only the map.
    auto redrawAndRefill = [this] {
        if (!m_result)
            return;
        columnsPlot();
        fillNumbers();
    };
    connect(convexCheck, &QCheckBox::toggled, this, redrawAndRefill);
    for (QRadioButton* radio : {valuesRadio, stdRadio})
        connect(radio, &QRadioButton::toggled, this, [redrawAndRefill](bool on) {
            if (on)
                redrawAndRefill();
        });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { openSettings(grc); });
    connect(graphsetButton2, &QPushButton::clicked, this, [this] { openSettings(grc2); });
}

gr::Algorithm TgriddingForm::algorithm() const
{
    if (splineRadio->isChecked())
        return gr::Algorithm::spline;
    if (multiRadio->isChecked())
        return gr::Algorithm::multiquadric;
    if (krigingRadio->isChecked())
        return gr::Algorithm::kriging;
    // Inverse distance is also the answer when no button is checked.
    return gr::Algorithm::inverse;
}

// Works in three steps: the first reads the points and removes their plane, the second derives the
// square and the semivariogram, and the last moves everything into the window. Members are
// assigned only in the last step, so an error found in the first leaves the points and the grid as
// they were.
void TgriddingForm::execute()
{
    struct Checked {
        numlib::TmyarrayP arr;
        gr::Points points;
        gr::Trend trend;
        std::string error;
    };
    run(
        ui::selection(
            ui::fetch::array,
            [](numlib::TmyarrayP& fetched) {
                gr::Read read = gr::readpoints(*fetched);
                if (!read.error.empty())
                    return Checked{nullptr, {}, {}, std::move(read.error)};
                // Points on one line have no trend plane: the solver's text, nothing changes.
                gr::Plane plane = gr::trendplane(read.points);
                // trendplane worked on the points in place, so arrz already holds residuals here,
                // and the pair table below describes those and not z as read.
                return Checked{std::move(fetched), std::move(read.points), plane.trend, std::move(plane.error)};
            }),
        [](const Checked& c) {
            Start start;
            const gr::Points& p = c.points;
            gr::boundgridding(p.arrx, p.arry, p.arrM, start.region.minx, start.region.maxx, start.region.miny,
                              start.region.maxy);
            // The pairs are kept apart from the classes so that another number of bins needs only
            // calcbins, not a new pass over the points.
            start.pairs = sv::pairtable(p);
            start.bins = sv::calcbins(start.pairs, 10);
            // The starting scale is the highest value among classes that hold pairs; empty classes
            // are passed over. Counts 4, 0, 7 with values 1.2, 9, 2.5 give 2.5, and no filled
            // class at all gives 0.
            double largest = 0;
            for (std::int32_t j = 1; j <= start.bins.numbins; ++j)
                if (start.bins.count[j] > 0)
                    largest = std::max(largest, start.bins.binsvec[j]);
            start.model.model = -1;
            start.model.nugget = 0;
            start.model.range = 0.8 * start.bins.maxxsemi;
            start.model.scale = largest;
            return start;
        },
        [this](Start start, Checked c) {
            arr = std::move(c.arr);
            m_points = std::move(c.points);
            m_trend = c.trend;
            m_region = start.region;
            // The default is 10, or fewer when there are fewer points: 6 points give 6, 200 give
            // 10. This keeps it within the limit that readJob enforces.
            m_settings.put(NNEdit, QString::number(std::min<std::int32_t>(m_points.arrM, 10)));
            NNEdit->setEnabled(inverseRadio->isChecked());
            m_pairs = std::move(start.pairs);
            m_numbins = 10;
            m_bins = std::move(start.bins);
            m_model = start.model;
            {
                // Without the blockers each put would fire textChanged, whose handler would write
                // the text, rounded to 5 digits, back into m_model and redraw while other boxes
                // still show the old selection.
                const QSignalBlocker b1(nuggetEdit), b2(rangeEdit), b3(scaleEdit), b4(binsEdit);
                m_nugget.put(nuggetEdit, text(m_model.nugget, 5));
                m_range.put(rangeEdit, text(m_model.range, 5));
                m_scale.put(scaleEdit, text(m_model.scale, 5));
                m_numbinsTyped.put(binsEdit, "10");
            }
            // The grid of the earlier points goes with them: Compute makes
            // the new one.
            m_result.reset();
            grc2.clear();
            for (ui::ResultGrid* grid : {numbersGrid, crossvalGrid}) {
                grid->clearCells();
                grid->setSize(0, 0);
            }
            mseLabel->setText(gr::kNotAvailable);
            // This has to follow the assignments above: it reads m_pairs and m_numbins, and
            // replaces the model index -1 by the one in the combo box.
            semiColumnsPlot();
            // No map of the new points yet: a Compute that fails has no
            // earlier results to mark (the semivariogram is the new one).
            showsNoResults();
        });
}

std::optional<TgriddingForm::Job> TgriddingForm::readJob()
{
    // Taken ahead of read(), so that the neighbourhood in force until now is at hand if the new
    // one is refused.
    const gr::Settings before = m_settings.current();
    const std::optional<gr::Settings> settings = m_settings.read();
    if (!settings)
        return std::nullopt;
    Job job;
    job.in.algorithm = algorithm();
    // The index is copied from the combo box, which gives -1 when nothing is chosen. The other
    // algorithms do not need a model, so only kriging is refused.
    if (job.in.algorithm == gr::Algorithm::kriging && m_model.model < 0) {
        ui::Dialogs::error(gr::kNoSemivariogram);
        return std::nullopt;
    }
    // Only inverse distance looks at the box; for the others neighbours stays 0 whatever it holds.
    // With 12 points a typed 12 passes, while 15 is refused and no job is made.
    if (job.in.algorithm == gr::Algorithm::inverse) {
        // No more neighbours than points: the box gets back its last value.
        if (const std::string refused = gr::neighbourhood(m_points.arrM).refusal(settings->neighbours);
            !refused.empty()) {
            m_settings.put(NNEdit, QString::number(before.neighbours));
            ui::Dialogs::error(QString::fromStdString(refused));
            return std::nullopt;
        }
        job.in.neighbours = settings->neighbours;
    }
    // Points, square, model and trend are copied, so typing in a box or fetching another selection
    // cannot alter a job that is already running.
    job.in.points = m_points;
    job.in.region = m_region;
    job.in.model = m_model;
    job.trend = m_trend;
    job.M = settings->rows;
    job.N = settings->columns;
    job.crossval = settings->crossval;
    return job;
}

// Without a fetched selection nothing starts. Otherwise readJob supplies the job, the worker
// function sees only that job and the progress callback, and the last function brings the grid
// back into the window.
bool TgriddingForm::compute()
{
    if (!arr)
        return false;
    return run(
        ui::asked([this] { return readJob(); }),
        [](const Job& job, const base::ProgressCallback& progress) {
            return gr::computegrid(job.in, job.trend, job.M, job.N, job.crossval, progress);
        },
        [this](gr::Result r) {
            // Shared ownership lets the cell source of the numbers table hold the result itself,
            // so resetting m_result later does not pull the data from under it.
            m_result = std::make_shared<const gr::Result>(std::move(r));
            // The map's names and hull are those of the points it was computed
            // from, also while a new selection waits for Compute.
            const gr::Points& p = m_result->input.points;
            m_look.names = p.names;
            // The hull and the names must be in m_look before the two calls below, which use them
            // for the map and for cropping the table.
            numlib::convexhull(p.arrx, p.arry, m_look.hullx, m_look.hully);
            columnsPlot();
            fillNumbers();
            fillCrossval();
        },
        {.progress = true});
}

void TgriddingForm::columnsPlot()
{
    // Standard errors exist only for kriging, so with another algorithm chosen the map is put back
    // to values and the choice is disabled. This happens even when there is no grid to draw.
    const bool kriging = krigingRadio->isChecked();
    if (!kriging) {
        // valuesRadio's own handler calls columnsPlot, so an unblocked change would enter this
        // method a second time and refill the table as well.
        const QSignalBlocker block(valuesRadio);
        valuesRadio->setChecked(true);
    }
    plotGroupBox->setEnabled(kriging);
    if (!m_result)
        return;
    drawMap();
}

void TgriddingForm::drawMap()
{
    // The function passes itself as the callback, so drawing through it reads the check boxes
    // afresh without touching the Map group, which columnsPlot takes care of.
    grc2.plot([this] { drawMap(); });
    graph::setscale(*grc2);
    grc2->xlabels = false;
    gr::PlotOptions o;
    o.data = dataCheck->isChecked();
    o.labels = labelsCheck->isChecked();
    o.contours = contourCheck->isChecked();
    o.crop = convexCheck->isChecked();
    o.stderror = stdRadio->isChecked();
    gr::columnsPlot(*grc2, *m_result, m_look, o);
    graph::setscale(*grc2);
    graph::drawgraph(*grc2);
    ++m_plots;
}

void TgriddingForm::fillNumbers()
{
    if (!m_result)
        return;
    // The arrays count from 1 and carry an unused element 0, so a grid of 100 rows has length 101.
    // The table is again one larger each way, for the node coordinates.
    const std::int32_t M = static_cast<std::int32_t>(m_result->grd.length()) - 1;
    const std::int32_t N = static_cast<std::int32_t>(m_result->grd.rowlength()) - 1;
    // The table gets a function instead of texts, as a 2000 by 2000 grid would mean about four
    // million cells. The function holds copies of the choices made now, so a changed choice shows
    // only after another call of fillNumbers.
    numbersGrid->setCellSource(N + 1, M + 1,
                               [result = m_result, look = m_look, stderror = stdRadio->isChecked(),
                                crop = convexCheck->isChecked()](int c, int r) {
                                   return gr::numberscell(*result, look, stderror, crop, c, r);
                               });
}

void TgriddingForm::fillCrossval()
{
    if (!m_result)
        return;
    // The points come from the result and not from m_points, so each estimate stands beside the
    // point it was made for.
    const gr::Points& p = m_result->input.points;
    // Estimates only from this grid's own cross-validation.
    crossvalGrid->setCells(gr::crossvaltable(p, m_result->arrzjack));
    mseLabel->setText(QString::fromStdString(gr::meansquarederror(p, m_result->arrzjack)));
}

std::optional<sv::Typed> TgriddingForm::typed(ui::BoundOptions<sv::Typed>& binding, QLineEdit* edit)
{
    // The refusal is looked up first, and the || then skips accept(), so a refused text never
    // reaches it.
    if (!binding.refusalOf(edit, edit->text()).empty() || !binding.accept())
        return std::nullopt;
    return binding.current();
}

void TgriddingForm::semiColumnsPlot()
{
    if (!arr)
        return;
    const bool counts = countRadio->isChecked();
    geometry::selectcolumns::distancePlot(
        grc, [this] { semiColumnsPlot(); }, counts ? "Number of point pairs" : "Variance", true,
        [this, counts](graph::GraphHandle& g) {
            // The index, the classes and SSerror are renewed inside the drawing callback and in
            // this order, because the plot and the error both need the current model and classes.
            m_model.model = modelCombo->currentIndex();
            m_bins = sv::calcbins(m_pairs, m_numbins);
            sv::semiColumnsPlot(g, m_pairs, m_bins, m_model, counts);
            r2Label->setText(text(sv::sserror(m_bins, m_model), 5));
        });
}

void TgriddingForm::optimButtonClick()
{
    if (!arr)
        return;
    // The fit groups the pairs with the current number of bins itself, so it does not depend on
    // m_bins.
    run(
        ui::held, [this] { return Optimized{sv::optimize(sv::calcbins(m_pairs, m_numbins))}; },
        [this](const Optimized& optimized) {
            const gr::Model& best = optimized.best;
            // The fitted index is not copied here. It goes into the combo box below, and
            // semiColumnsPlot reads it from there, so the box must be set before the redraw.
            m_model.nugget = best.nugget;
            m_model.scale = best.scale;
            m_model.range = best.range;
            {
                // The blockers keep m_model at full precision: otherwise the texts, rounded to 6
                // digits, would be applied to it, with a redraw for each box.
                const QSignalBlocker b1(nuggetEdit), b2(rangeEdit), b3(scaleEdit), b4(modelCombo);
                m_nugget.put(nuggetEdit, text(best.nugget, 6));
                m_scale.put(scaleEdit, text(best.scale, 6));
                m_range.put(rangeEdit, text(best.range, 6));
                modelCombo->setCurrentIndex(best.model);
            }
            semiColumnsPlot();
        });
}

void TgriddingForm::openSettings(const graph::PlotPage& handle)
{
    // The first test holds for both pages alike; the second keeps a page without a graph from
    // being dereferenced.
    if (m_result && handle)
        graph::opengraphsettings(*handle);
}
