/*
 * Runs the transform for one selected column and shows the result as an image of time against
 * scale, as a curve along one scale picked by a slider, and as a table. execute fetches, fills and
 * detrends the series, transform packs the options into a closure, and showResult stores the
 * finished result before the drawing methods read it. compute repeats the run on the series
 * already held. Both plots and the table share m_result and return early while it is null; its
 * scales are in samples and are multiplied by the sample interval when shown.
 */
#include "timeseries/waveletform.h"

#include "base/format.h"
#include "graph/core/builders.h"
#include "graph/core/contours.h"
#include "graph/core/lines.h"
#include "graph/core/matrix.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "numlib/descstat.h"
#include "numlib/fourier.h"
#include "timeseries/scalogram.h"
#include "timeseries/series.h"
#include "ui/controls.h"
#include "ui/fieldgrid.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

#include <cmath>

namespace wavelet = timeseries::wavelet;

TwaveletForm::TwaveletForm(QWidget* owner) : Frame(owner, description, QSize(419, 380))
{
    QWidget* p = plot.page;
    plot.add(new QLabel("Basis function", p));
    // The position of an item is the value kept in Options::basis, so the order must stay that of
    // wavelet::basis: 0 Morlet, 1 Paul, 2 and 3 the two DOG forms.
    basisCombo =
        m_options.choice(plot.add(ui::comboBox("basisCombo", {"Morlet", "Paul, m=4", "DOG, m=2", "DOG, m=6"}, p)),
                         &wavelet::Options::basis);
    powerCheck = m_options.flag(plot.add(ui::checkBox("Power", "powerCheck", p, true)), &wavelet::Options::power);
    linearCheck = plot.add(ui::checkBox("Linear scale units", "linearCheck", p));
    coiCheck = plot.add(ui::checkBox("Cone of influence", "coiCheck", p, true));
    sigCheck = plot.add(ui::checkBox("p=0.05 signif. level", "sigCheck", p));
    ui::FieldGrid edits(plot.add(new QWidget(p)));
    Label1 = ui::named(new QLabel("Lag:", edits.holder()), "Label1");
    lagEdit = m_options.real(edits.add(Label1, ui::lineEdit("lagEdit", edits.holder())), &wavelet::Options::lag,
                             wavelet::kLag);
    intervalEdit = m_options.real(edits.add("Sample interval:", ui::lineEdit("intervalEdit", edits.holder())),
                                  &wavelet::Options::interval, wavelet::kInterval);
    // The lag belongs to the red-noise background of the significance level, so its box follows
    // sigCheck, on every toggle and every redraw.
    Label1->setEnabled(false);
    lagEdit->setEnabled(false);
    computeButton = plot.add(ui::pushButton("Recompute", "computeButton", p));
    addSettingsButton();
    addNumbersPage({.colWidth = 100, .pageName = "TabItemNumbers"});

    PaintBox2 = grc2.build(
        *this, {.caption = "Filter", .bitmap = QSize(419, 380), .pageName = "TabItemFilter", .boxName = "PaintBox2"});
    const ui::SidePage filter = grc2.side();
    filter.add(new QLabel("Scale", filter.page));
    scaleTrack = filter.add(ui::named(new QSlider(Qt::Horizontal, filter.page), "scaleTrack"));
    scaleTrack->setRange(1, 100);
    scaleTrack->setValue(1);
    filtcoiCheck = filter.add(ui::checkBox("Cone of influence", "filtcoiCheck", filter.page));
    ui::FieldGrid values(filter.add(new QWidget(filter.page)));
    scaleLabel = values.value("Scale:", "scaleLabel");
    logscaleLabel = values.value("log2 scale:", "logscaleLabel");
    graphsetButton2 = grc2.addSettingsButton("graphsetButton2");
    TabControl1()->setCurrentIndex(0);

    // These controls start a new run. The scale units do so as well: fillGrid fixes the unit when
    // it is called, and the showResult that ends a run calls it again.
    for (QWidget* w : std::initializer_list<QWidget*>{basisCombo, powerCheck, linearCheck, computeButton})
        registerComputeControl(w);
    // Connected after the initial values are set, so setting the slider above draws nothing.
    connect(basisCombo, &QComboBox::currentIndexChanged, this, &TwaveletForm::compute);
    connect(powerCheck, &QCheckBox::toggled, this, &TwaveletForm::compute);
    connect(linearCheck, &QCheckBox::toggled, this, [this] { compute(); });
    // Cone and contour are laid over an image already computed, so these two boxes only redraw
    // from m_result.
    connect(coiCheck, &QCheckBox::toggled, this, [this] { columnsPlot(); });
    connect(sigCheck, &QCheckBox::toggled, this, [this] {
        Label1->setEnabled(sigCheck->isChecked());
        lagEdit->setEnabled(sigCheck->isChecked());
        columnsPlot();
    });
    connect(computeButton, &QPushButton::clicked, this, &TwaveletForm::compute);
    connect(scaleTrack, &QSlider::valueChanged, this, [this] { columnsPlot2(); });
    connect(filtcoiCheck, &QCheckBox::toggled, this, [this] { columnsPlot2(); });
}

TwaveletForm::~TwaveletForm() = default;

void TwaveletForm::execute()
{
    run(
        ui::selection(ui::fetch::columns,
                      [](const numlib::Tcolumns& c) {
                          Series series;
                          // This test carries the lower limit of 32 values, wavelet::check the
                          // upper one. The second reads the first column, so it waits until the
                          // selection has passed.
                          series.error = timeseries::series::checkOneColumn(c, wavelet::kMinValues);
                          if (series.error.empty())
                              series.error = wavelet::check(c.columnlist[0]->nall);
                          if (!series.error.empty())
                              return series;
                          const numlib::Tcolumn& column = *c.columnlist[0];
                          const std::int32_t n = column.nall;
                          // A copy, so that filling and detrending leave the fetched column as it
                          // was. Taking n + 1 elements keeps the unused element 0 and the values
                          // at [1..n].
                          auto vec = std::make_shared<TarrayE>(column.vec.begin(), column.vec.begin() + n + 1);
                          // Gaps are filled before the trend is fitted, or the marker of a missing
                          // value would enter the fit as data.
                          numlib::fillmissingseries(*vec);
                          // Sample numbers are enough as the abscissa: the residuals from a
                          // straight line are the same for any even spacing, so the sample
                          // interval plays no part.
                          TarrayE positions(static_cast<std::size_t>(n) + 1, 0.0);
                          for (std::int32_t i = 1; i <= n; ++i)
                              positions[static_cast<std::size_t>(i)] = i;
                          numlib::detrendlinear(positions, *vec, n);
                          series.vec = std::move(vec);
                          series.n = n;
                          return series;
                      }),
        ui::fresh([this] { return transform(); }),
        [this](wavelet::Result result, const Series& series) { showResult(std::move(result), series); },
        ui::RunOptions{.progress = true});
}

void TwaveletForm::compute()
{
    rerun();
}

// The closure owns a copy of the options, so a box changed during the run does not reach it. A
// refused entry gives nullopt instead of a closure.
std::optional<TwaveletForm::Transform> TwaveletForm::transform()
{
    const std::optional<wavelet::Options> options = m_options.read();
    if (!options)
        return std::nullopt;
    return [o = *options](const Series& series, const base::ProgressCallback& progress) {
        return wavelet::compute(*series.vec, series.n, o, progress);
    };
}

void TwaveletForm::showResult(wavelet::Result result, const Series& series)
{
    m_vec = series.vec;
    m_n = series.n;
    // Stored before the three calls below, which all read it. It is shared and const because the
    // table's cell source keeps a reference of its own.
    m_result = std::make_shared<const wavelet::Result>(std::move(result));
    columnsPlot();
    columnsPlot2();
    fillGrid();
}

void TwaveletForm::columnsPlot()
{
    // Done ahead of the test for a result, so the lag box is right in an empty window too.
    Label1->setEnabled(sigCheck->isChecked());
    lagEdit->setEnabled(sigCheck->isChecked());
    if (!m_result)
        return;
    const wavelet::Result& r = *m_result;
    const double dt = r.interval;
    const std::int32_t J = r.nscale, N = r.n;
    if (grc.beginDrawing()) {
        grc->axes = true;
        // One character by count: GCC 12 reports a false overflow for the literal "i" here.
        grc->xlabeltext.assign(1, 'i');
        grc->negativey = true;
    }
    // The scale label follows the check box and is therefore set on every draw, not just when
    // beginDrawing returns true.
    grc->linearizey = linearCheck->isChecked();
    grc->ylabeltext = linearCheck->isChecked() ? "Scale" : "log2 scale";
    // Row s for scale s, smallest first (the top of the negated axis).
    TarrayDD m(J + 1, N + 1);
    // The result stores scales in reverse: with J = 48, scale 1 is in column 48 and scale 48 in
    // column 1. The copy m also leaves the shared result untouched by the log2 step.
    for (std::int32_t s = 1; s <= J; ++s)
        for (std::int32_t t = 1; t <= N; ++t)
            m[s][t] = r.all[t][J - s + 1];
    double lo = 0.0, hi = 0.0;
    if (r.power) {
        const timeseries::scalogram::Range range = timeseries::scalogram::toLog2(m, J, N);
        lo = range.lo;
        hi = range.hi;
    } else {
        // The real part takes both signs and has no logarithm, so its range is that of the plain
        // values.
        lo = hi = m[1][1];
        for (std::int32_t s = 1; s <= J; ++s)
            for (std::int32_t t = 1; t <= N; ++t) {
                lo = std::min(lo, m[s][t]);
                hi = std::max(hi, m[s][t]);
            }
    }
    // The vertical axis is -log2(scale * interval). With an interval of 0.5, a scale of 2 samples
    // lies at 0 and one of 64 samples at -log2(32) = -5, so small scales are at the top.
    const double x1 = 0.0, x2 = N * dt;
    const double y1 = -std::log2(r.scale[static_cast<std::size_t>(J)] * dt);
    const double y2 = -std::log2(r.scale[1] * dt);
    // allsig is a ratio of power to its significance level, so the real part gets no contour even
    // with the box checked.
    if (sigCheck->isChecked() && r.power)
        graph::addcontours(*grc, r.allsig, x1, y1, x2, y2, false, TarrayE{0.0}, TarrayE{0.0}, 1, 0.0, 2.0,
                           grc->colorscheme == 0 ? 0xFF000000u : 0xFF0000FFu);
    graph::addmatrix(*grc, m, x1, y1, x2, y2, 0, 0, true);
    if (coiCheck->isChecked()) {
        TarrayE cx(static_cast<std::size_t>(N) + 1, 0.0), cy(static_cast<std::size_t>(N) + 1, 0.0);
        for (std::int32_t t = 1; t <= N; ++t) {
            cx[static_cast<std::size_t>(t)] = t * dt;
            // The cone is in samples like the scales and needs the same factor and negated
            // logarithm to fall on the image's axis.
            cy[static_cast<std::size_t>(t)] = -std::log2(r.coi[static_cast<std::size_t>(t)] * dt);
        }
        graph::addpolyline(*grc, cx, cy, 0, 0xFF000000u, graph::DashStyle::Solid, false);
    }
    timeseries::scalogram::frameImage(*grc, {lo, hi}, x1, y1, x2, y2);
    grc.draw();
}

void TwaveletForm::columnsPlot2()
{
    if (!m_result)
        return;
    const wavelet::Result& r = *m_result;
    const double dt = r.interval;
    const std::int32_t J = r.nscale, N = r.n;
    grc2.plot("i", {});
    // Slider percent to scale index, rounded down. With J = 128, position 50 gives scale 64; with
    // J = 48, position 2 gives 96 / 100 = 0, which is raised to 1 because scales start there.
    std::int32_t j = J * scaleTrack->value() / 100;
    if (j == 0)
        j = 1;
    const double scale = r.scale[static_cast<std::size_t>(j)];
    scaleLabel->setText(QString::fromStdString(base::formatGeneral(scale * dt, 5)));
    logscaleLabel->setText(QString::fromStdString(base::formatGeneral(std::log2(scale * dt), 5)));
    TarrayE x(static_cast<std::size_t>(N) + 1, 0.0), y(static_cast<std::size_t>(N) + 1, 0.0);
    for (std::int32_t t = 1; t <= N; ++t) {
        x[static_cast<std::size_t>(t)] = (t - 1) * dt;
        y[static_cast<std::size_t>(t)] = r.all[t][J - j + 1];
    }
    graph::addpolyline(*grc2, x, y, 1, 0xFF000000u, graph::DashStyle::Solid, false);
    // Finds the first and last sample whose cone still admits this scale. If none does, left stops
    // at N and right at 1, and the test further down then draws no lines.
    std::int32_t left = 1, right = N;
    while (left < N && !(scale <= r.coi[static_cast<std::size_t>(left)]))
        ++left;
    while (right > 1 && !(scale <= r.coi[static_cast<std::size_t>(right)]))
        --right;
    // The cone lines run the full height of the plot, so the y range must be settled first.
    graph::autoscale(*grc2, false, true);
    if (filtcoiCheck->isChecked() && right * dt > left * dt) {
        for (std::int32_t at : {left, right})
            graph::addline(*grc2, at * dt, grc2->yscalestart, at * dt, grc2->yscaleend, 1, 0xFF808080u,
                           graph::DashStyle::Solid, -1);
    }
    graph::drawgraph(*grc2);
}

void TwaveletForm::fillGrid()
{
    if (!m_result)
        return;
    auto r = m_result;
    const double dt = r->interval;
    const bool linear = linearCheck->isChecked();
    const std::int32_t J = r->nscale, N = r->n;
    // Number of label columns before the samples. With power, column 1 is the significance level
    // and column 2 holds sample 2 - 2 + 1 = 1; with the real part, column 1 holds sample 1.
    const int b = r->power ? 2 : 1;
    // The cell source captures the result by shared pointer and the unit by value, so the table
    // stays consistent after m_result is replaced or the box is toggled.
    Grid1->setCellSource(N + b, J + 1, [r, dt, linear, J, b](int c, int row) -> std::string {
        if (row == 0) {
            if (c == 0)
                return linear ? "Scale" : "log2 scale";
            if (c == 1 && b == 2)
                return "p=0.05 level";
            return base::formatDefault((c - b + 1) * dt);
        }
        // Row s holds scale s.
        if (c == 0) {
            const double scale = r->scale[static_cast<std::size_t>(row)] * dt;
            return base::formatGeneral(linear ? scale : std::log2(scale), 6);
        }
        if (c == 1 && b == 2)
            return base::formatGeneral(r->signif[static_cast<std::size_t>(row)], 6);
        return base::formatGeneral(r->all[c - b + 1][J - row + 1], 5);
    });
}
