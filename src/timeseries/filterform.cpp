/*
 * Takes one sheet column, designs a filter for it and shows the gain, the taps or the filtered
 * series as a graph and a table. execute copies the column and starts a design run; showDesign
 * stores the column, design and filter from it before fillGrid and columnsPlot read them. A
 * changed option goes through optionChanged to a rerun that takes its design from the boxes, while
 * filterData is a separate run that replaces just the filtered series. The data vectors are shared
 * pointers to const and count from 1, so a worker can hold one while the window moves on to
 * another.
 */
#include "timeseries/filterform.h"

#include "base/format.h"
#include "graph/core/builders.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "numlib/descstat.h"
#include "timeseries/series.h"
#include "ui/controls.h"
#include "ui/fieldgrid.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>

namespace firfilter = timeseries::firfilter;

namespace {

QDoubleSpinBox* frequencySpin(const QString& name, double lo, double hi, double value, QWidget* parent)
{
    auto* spin = ui::named(new QDoubleSpinBox(parent), name);
    // The decimals come first because the box rounds its range and value to them: at Qt's default
    // of two, the 0.004 minimum of the transition box would become 0.00.
    spin->setDecimals(3);
    spin->setRange(lo, hi);
    spin->setSingleStep(0.002);
    spin->setValue(value);
    return spin;
}

} // namespace

TfilterForm::TfilterForm(QWidget* owner) : Frame(owner, description, QSize(448, 416)), m_designer(firfilter::design)
{
    QWidget* p = plot.page;
    plot.add(new QLabel("Filter type", p));
    // The entries stand in the order of FilterType, since the index is cast straight to it.
    filtertypeCombo = plot.add(ui::comboBox("filtertypeCombo", {"Lowpass", "Highpass", "Bandpass", "Bandstop"}, p));
    ui::FieldGrid fields(plot.add(new QWidget(p)));
    QWidget* f = fields.holder();
    fromSpin = fields.add("From (0-0.5)", frequencySpin("fromSpin", 0.0, 0.5, 0.0, f));
    toSpin = fields.add("To (0-0.5)", frequencySpin("toSpin", 0.0, 0.5, 0.1, f));
    tapsSpin = fields.add("Order", ui::spinBox("tapsSpin", 5, 255, 67, f));
    // Arrow steps of 2 from 67 stay on odd orders, where the middle tap falls exactly on a sample.
    tapsSpin->setSingleStep(2);
    transSpin = fields.add("Transition", frequencySpin("transSpin", 0.004, 0.2, 0.02, f));
    plot.add(new QLabel("Plot", p));
    plotCombo = plot.add(ui::comboBox("plotCombo",
                                      {"Filter response, linear", "Filter response, log", "Impulse response",
                                       "Filtered data", "Original+filtered data"},
                                      p));
    flipCheck = plot.add(ui::checkBox("Flip axes", "flipCheck", p));
    applyButton = plot.add(ui::pushButton("Apply filter", "applyButton", p));
    addSettingsButton();
    addNumbersPage({.colWidth = 100, .pageName = "ScrollBox1"});

    registerComputeControl(applyButton);
    // Connected after the boxes got their start values, so building the window starts no design.
    connect(filtertypeCombo, &QComboBox::currentIndexChanged, this, &TfilterForm::optionChanged);
    for (QDoubleSpinBox* spin : {fromSpin, toSpin, transSpin})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &TfilterForm::optionChanged);
    connect(tapsSpin, &QSpinBox::valueChanged, this, &TfilterForm::optionChanged);
    // A change of plot needs no run: both views are redrawn from the stored filter and series.
    connect(plotCombo, &QComboBox::currentIndexChanged, this, [this] {
        columnsPlot();
        fillGrid();
    });
    connect(flipCheck, &QCheckBox::toggled, this, [this] { columnsPlot(); });
    connect(applyButton, &QPushButton::clicked, this, &TfilterForm::filterData);
}

TfilterForm::~TfilterForm() = default;

void TfilterForm::execute()
{
    const auto type = static_cast<firfilter::FilterType>(filtertypeCombo->currentIndex());
    run(ui::selection(ui::fetch::columns,
                      [type](const numlib::Tcolumns& c) {
                          Column read;
                          read.error = timeseries::series::checkOneColumn(c, 3);
                          if (!read.error.empty())
                              return read;
                          const numlib::Tcolumn& column = *c.columnlist[0];
                          read.name = column.name;
                          read.n = column.nall;
                          // Elements 0 to n are copied because the data start at index 1. The gaps
                          // are filled in this copy, so the fetched column keeps its missing
                          // values.
                          auto vec = std::make_shared<TarrayE>(column.vec.begin(), column.vec.begin() + read.n + 1);
                          numlib::fillmissingseries(*vec);
                          read.vec = std::move(vec);
                          // The edges are a starting point that adjust moves to suit the type: a
                          // bandpass begins at 0.022 instead of 0, a highpass at 0.01.
                          read.design = firfilter::Design{type, 0.0, 0.1, 0.02, 67};
                          return read;
                      }),
        ui::fresh([this](const Column& column) {
            // The boxes are read here, and the returned function holds copies of the design and
            // the designer, so it touches neither widgets nor members.
            return [designer = m_designer, design = designFor(column)](const Column&) {
                return firfilter::designAdjusted(design, designer);
            };
        }),
        [this](firfilter::Designed designed, const Column& column) { showDesign(std::move(designed), column); });
}

firfilter::Design TfilterForm::designFor(const Column& column) const
{
    // Compares pointers, not values: another buffer counts as a new column even with equal
    // numbers, and its default design then wins over the boxes.
    if (column.vec != m_vec)
        return column.design;
    return firfilter::Design{static_cast<firfilter::FilterType>(filtertypeCombo->currentIndex()), fromSpin->value(),
                             toSpin->value(), transSpin->value(), tapsSpin->value()};
}

void TfilterForm::showDesign(firfilter::Designed designed, const Column& column)
{
    // Taken before m_vec is replaced below, after which the test would be false for every column.
    const bool fresh = column.vec != m_vec;
    if (fresh) {
        m_name = column.name;
        m_n = column.n;
        m_vec = column.vec;
        // Until a filter is applied the output is the input itself, so the data plots and
        // filtered() have a series as soon as a column is held.
        m_vecout = column.vec;
    }
    m_design = designed.design;
    // The adjusted edges go back into the boxes, so the user sees what was designed and the next
    // rerun starts from it.
    writeDesign();
    m_filter = std::move(designed.filter);
    ++m_designs;
    fillGrid();
    // Plots 3 and 4 show series that a new design leaves alone until filterData runs, so only a
    // new column redraws them here.
    if (fresh || plotCombo->currentIndex() < 3)
        columnsPlot();
}

void TfilterForm::writeDesign()
{
    // Without the blockers, each setValue that changes a box would call optionChanged and ask for
    // another design.
    const QSignalBlocker b1(fromSpin), b2(toSpin), b3(tapsSpin), b4(transSpin);
    fromSpin->setValue(m_design.from);
    toSpin->setValue(m_design.to);
    tapsSpin->setValue(m_design.taps);
    transSpin->setValue(m_design.transition);
}

void TfilterForm::optionChanged()
{
    rerun();
}

void TfilterForm::filterData()
{
    if (!m_vec || m_filter.h.empty())
        return;
    // The warning does not stop the run; the taps are applied as they are.
    if (m_filter.filterfailed)
        ui::Dialogs::warning(firfilter::kNotOptimal);
    // The worker gets the taps as its input and its own hold on the column, so it reads no member
    // of the window.
    run(
        ui::given(m_filter.h),
        [vec = m_vec, n = m_n](const auto& h, const base::ProgressCallback& progress) {
            return Filtered{std::make_shared<const TarrayE>(firfilter::filterData(*vec, n, h, progress))};
        },
        [this](Filtered filtered) {
            m_vecout = std::move(filtered.out);
            // The first three plots show the design, which filtering does not change.
            if (plotCombo->currentIndex() > 2)
                columnsPlot();
            fillGrid();
        },
        ui::RunOptions{.progress = true});
}

void TfilterForm::columnsPlot()
{
    // showDesign sets m_vec and m_vecout together, so this one test covers both.
    if (!m_vec)
        return;
    // A new graph each time, axes on.
    grc.free();
    graph::setscale(grc.plot());
    const bool flip = flipCheck->isChecked();
    grc->flipaxes = flip; // the axis titles go with the data
    const int item = plotCombo->currentIndex();
    constexpr std::uint32_t black = 0xFF000000u, red = 0xFFFF0000u;
    if (item <= 1) {
        grc->xlabeltext = "Frequency";
        grc->ylabeltext = item == 0 ? "Gain" : "Gain (dB)";
        const std::int32_t n = m_filter.specN;
        // Element 0 is a filler: the points are pushed from index 1 on, as in the data vectors.
        TarrayE x(1, 0.0), y(1, 0.0);
        x.reserve(static_cast<std::size_t>(n) + 1);
        y.reserve(static_cast<std::size_t>(n) + 1);
        for (std::int32_t i = 1; i <= n; ++i) {
            const double g = m_filter.hspec[static_cast<std::size_t>(i)];
            // A zero gain has no decibel value: left out of the curve.
            if (item == 1 && !(g > 0.0))
                continue;
            // The points stop just short of 0.5: 67 taps give 2048 of them, the last at 2047 * 0.5
            // / 2048 = 0.49976.
            x.push_back((i - 1) * 0.5 / n);
            y.push_back(item == 0 ? g : 20.0 * std::log10(g));
        }
        graph::addpolyline(*grc, x, y, 2, black, graph::DashStyle::Solid, flip);
    } else if (item == 2) {
        grc->xlabeltext = "Tap";
        grc->ylabeltext = "Coefficient";
        // h counts from 0; the leading element shifts it so that h[0] is drawn as tap 1.
        TarrayE y(1, 0.0);
        y.insert(y.end(), m_filter.h.begin(), m_filter.h.end());
        graph::addseriesline(*grc, y, 1, black, graph::DashStyle::Solid, flip);
        graph::adddotseries(*grc, y, 1, black, flip);
    } else {
        grc->xlabeltext = "i";
        grc->ylabeltext = m_name;
        graph::addseriesline(*grc, *m_vecout, 1, red, graph::DashStyle::Solid, flip);
        if (item == 4)
            graph::addseriesline(*grc, *m_vec, 1, black, graph::DashStyle::Solid, flip);
    }
    graph::autoscale(*grc, false, false);
    graph::openFlatRanges(*grc); // a constant series: its line on an opened axis
    graph::drawgraph(*grc);
}

void TfilterForm::fillGrid()
{
    if (!m_vec)
        return;
    const int item = plotCombo->currentIndex();
    Grid1->beginUpdate();
    Grid1->clearCells();
    if (item <= 1) {
        const std::int32_t n = m_filter.specN;
        Grid1->setSize(2, n + 1);
        Grid1->setCell(0, 0, "Freq");
        Grid1->setCell(1, 0, item == 0 ? "Gain" : "Gain (dB)");
        for (std::int32_t r = 1; r <= n; ++r) {
            // Unlike the curve, the table keeps a row for a zero gain and writes NA in decibels,
            // so row r stays tied to frequency (r - 1) * 0.5 / n.
            const double g = m_filter.hspec[static_cast<std::size_t>(r)];
            Grid1->setCell(0, r, base::formatGeneral((r - 1) * 0.5 / n, 5));
            if (item == 0)
                Grid1->setCell(1, r, base::formatGeneral(g, 5));
            else
                Grid1->setCell(1, r, g > 0.0 ? base::formatGeneral(20.0 * std::log10(g), 5) : std::string("NA"));
        }
    } else if (item == 2) {
        const auto n = static_cast<std::int32_t>(m_filter.h.size());
        Grid1->setSize(2, n + 1);
        Grid1->setCell(0, 0, "Tap");
        Grid1->setCell(1, 0, "Coeff.");
        for (std::int32_t r = 1; r <= n; ++r) {
            Grid1->setCell(0, r, std::to_string(r));
            Grid1->setCell(1, r, base::formatGeneral(m_filter.h[static_cast<std::size_t>(r - 1)], 5));
        }
    } else {
        // Items 3 and 4 share this table of the output series alone. Before the first filter run
        // it holds the input with its gaps filled.
        Grid1->setSize(2, m_n + 1);
        Grid1->setCell(0, 0, "i");
        Grid1->setCell(1, 0, "Filtered");
        for (std::int32_t r = 1; r <= m_n; ++r) {
            Grid1->setCell(0, r, std::to_string(r));
            Grid1->setCell(1, r, base::formatGeneral((*m_vecout)[static_cast<std::size_t>(r)], 5));
        }
    }
    Grid1->endUpdate();
}
