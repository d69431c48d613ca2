/*
 * Shows rarefaction results as curves or as one value per sample, with a grid of the same numbers.
 * execute turns the selected table into a shared Input and computes from it; the step box reruns
 * the computation, while the other controls redraw from the stored result. Plot and grid both read
 * through value and deviation, so they follow the same index and confidence choices. Names, result
 * and sample list have to change together, which is why signals are blocked while the list is
 * refilled.
 */
#include "diversity/rarefactform.h"

#include "diversity/diversity.h"
#include "diversity/formkit.h"
#include "diversity/numberstab.h"
#include "graph/core/builders.h"
#include "graph/core/colormaps.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "graph/core/texts.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/gridfill.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include <cmath>
#include <tuple>

namespace rf = diversity::rarefaction;

namespace {

// These values are compared with the current index of the combo boxes, so their order has to match
// the order of the items.
enum Index { iRichness, iExpH, iInvD, iH };
enum Conf { cNone, cConditional, cUnconditional };
enum GridSigma { gOne, gTwo, gNone };

constexpr std::uint32_t kBarBlack = 0xFF000000;
constexpr std::uint32_t kCurveRed = 0xFFFF0000;
constexpr std::uint32_t kBandBlue = 0xFF0000FF;

std::string rarefactCell(double x)
{
    return diversity::alpha::shown(x, 6);
}

} // namespace

TrarefactForm::TrarefactForm(QWidget* owner) : ResultFrame(owner, description)
{
    plot.add(new QLabel("Sample", plot.page));
    sampleCombo = plot.add(ui::comboBox("sampleCombo", {"All"}, plot.page));
    CheckBox1 = plot.add(ui::checkBox("Step by one", "CheckBox1", plot.page));
    registerComputeControl(CheckBox1);
    plot.add(new QLabel("95% confidence", plot.page));
    confCombo = plot.add(ui::comboBox("confCombo", {"None", "Conditional", "Unconditional"}, plot.page));
    // Set before the connections below are made, so this initial choice starts no redraw.
    confCombo->setCurrentIndex(cConditional);
    plot.add(new QLabel("Index", plot.page));
    indexCombo =
        plot.add(ui::comboBox("indexCombo", {"Richness S", "Shannon exp(H)", "Simpson 1/D", "Shannon H"}, plot.page));
    oneNCheck = plot.add(ui::checkBox("Plot for smallest N", "oneNCheck", plot.page));
    addSettingsButton();

    std::tie(Grid1, gridCombo) = diversity::numberstab::addNumbersTab(*this);

    connect(sampleCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (m_computed)
            columnsPlot();
    });
    // The step changes the subsample sizes themselves, so a redraw is not enough and the curves
    // are computed again.
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { compute(); });
    connect(confCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (m_computed) {
            columnsPlot();
            fillGrid();
        }
    });
    connect(indexCombo, &QComboBox::currentIndexChanged, this, [this] { indexChanged(); });
    connect(oneNCheck, &QCheckBox::toggled, this, [this](bool on) {
        sampleCombo->setEnabled(!on);
        columnsPlot();
    });
    connect(gridCombo, &QComboBox::currentIndexChanged, this, [this] { fillGrid(); });
}

TrarefactForm::~TrarefactForm() = default;

// Deviations exist for richness alone, so any other index sets both deviation choices to none and
// disables them. Going back to richness enables them again but leaves them at none until the user
// picks something.
void TrarefactForm::indexChanged()
{
    if (m_computed) {
        columnsPlot();
        fillGrid();
    }
    const bool richness = indexCombo->currentIndex() == iRichness;
    if (!richness) {
        // Both handlers run, also where a selection already was "None".
        {
            // Blocked so that the two changes do not each start a redraw halfway; the work of
            // their handlers is done once below.
            const QSignalBlocker a(confCombo), b(gridCombo);
            confCombo->setCurrentIndex(cNone);
            gridCombo->setCurrentIndex(gNone);
        }
        if (m_computed)
            columnsPlot();
        fillGrid();
    }
    confCombo->setEnabled(richness);
    gridCombo->setEnabled(richness);
}

void TrarefactForm::execute()
{
    const auto samples = [](const numlib::Tmyarray& a) {
        // The refusal travels in the error member with a null input, so nothing may dereference
        // input before the error has been looked at.
        if (a.numrows < 3)
            return Samples{nullptr, {}, rf::kThreeRows};
        auto input = std::make_shared<rf::Input>();
        input->arr = a.arr;
        input->rows = a.numrows;
        input->M = a.numcolumns;
        return Samples{std::move(input), a.colnames, {}};
    };
    // The outer lambda reads the check box and the inner one holds the setting by value, so the
    // computation itself touches no widget.
    const auto curves = [this] {
        const rf::Options options{.stepByOne = CheckBox1->isChecked()};
        return [options](const Samples& s, const base::ProgressCallback& progress) {
            return rf::compute(*s.input, options, progress);
        };
    };
    run(ui::selection(ui::fetch::array, samples), ui::fresh(curves),
        [this](rf::Result result, const Samples& s) {
            // Compares the shared pointer, not the contents: each table accepted above gets its
            // own Input, so even an equal table counts as new. For the same Input the list and the
            // chosen sample stay as they are.
            if (s.input != m_input) {
                // A new selection: its samples in the list.
                m_input = s.input;
                m_names = s.names;
                {
                    // clear, addItem and setCurrentIndex can all change the index; unblocked, they
                    // would ask for a plot while m_result still belongs to the previous samples
                    // and m_names to the new ones.
                    const QSignalBlocker block(sampleCombo);
                    sampleCombo->clear();
                    sampleCombo->addItem("All");
                    for (const std::string& name : m_names)
                        sampleCombo->addItem(QString::fromStdString(name));
                    sampleCombo->setCurrentIndex(0);
                }
                // With one sample there is nothing to compare at a common size, so the option is
                // unticked, silently because the result is not stored yet, and then disabled.
                if (m_input->M == 1) {
                    const QSignalBlocker block(oneNCheck);
                    oneNCheck->setChecked(false);
                }
                oneNCheck->setEnabled(m_input->M > 1);
                sampleCombo->setEnabled(!oneNCheck->isChecked());
            }
            m_result = std::move(result);
            m_computed = true;
            drawPlot();
            fillGrid();
        },
        {.progress = true});
}

void TrarefactForm::compute()
{
    rerun();
}

// k and i count from 1, and k must not exceed the sample's veclens entry, since compute fills no
// point beyond it.
double TrarefactForm::value(std::int32_t k, std::int32_t i) const
{
    switch (indexCombo->currentIndex()) {
    case iExpH:
        return m_result.hrfv[k][i];
    case iInvD:
        return m_result.drfv[k][i];
    case iH:
        // hrfv holds exp(H), so its logarithm gives H back and no separate table is needed.
        return std::log(m_result.hrfv[k][i]);
    default:
        return m_result.rfv[k][i];
    }
}

double TrarefactForm::deviation(std::int32_t k, std::int32_t i) const
{
    // "None" also ends up at the conditional deviation; callers decide beforehand whether a
    // deviation is wanted.
    return confCombo->currentIndex() == cUnconditional ? m_result.sdvopen[k][i] : m_result.sdv[k][i];
}

void TrarefactForm::columnsPlot()
{
    if (m_computed)
        run(ui::held, [this] { drawPlot(); });
}

void TrarefactForm::drawPlot()
{
    // The graph gets columnsPlot rather than this method, so a later re-plot passes through its
    // m_computed check.
    grc.plot([this] { columnsPlot(); });
    const int index = indexCombo->currentIndex();
    const bool band = index == iRichness && confCombo->currentIndex() != cNone;
    const char* const titles[] = {"Taxa S", "Shannon exp(H)", "Simpson 1/D", "Shannon H"};
    grc->ylabeltext =
        index == iRichness && confCombo->currentIndex() != cNone ? "Taxa S (95% confidence)" : titles[index];
    graph::setscale(*grc);
    const std::int32_t M = m_result.M;
    if (oneNCheck->isChecked()) {
        // The last point that every sample has. Totals of 2537 and 340 at step 10 give 253 and 34
        // points, so the samples are compared at point 34, n = 331.
        const std::int32_t k = m_result.smallestindx;
        grc->title = "Rarefaction to N=" + std::to_string(m_result.nv[static_cast<std::size_t>(k)]);
        // The samples by name along x: no axis title.
        grc->xlabels = true;
        grc->xlabeltext.clear();
        grc->M = M;
        grc->xlabelstringlist = m_names;
        TarrayE v(static_cast<std::size_t>(M) + 1, 0.0);
        for (std::int32_t i = 1; i <= M; ++i) {
            // k is 0 when some sample has no points; the results start at 1, so zeros are plotted
            // instead of reading them.
            v[static_cast<std::size_t>(i)] = k > 0 ? value(k, i) : 0.0;
            if (band && k > 0) {
                // Half the width of a normal 95% interval: a value of 12 with a deviation of 1.5
                // gets a bar from 9.06 to 14.94.
                const double sd = 1.96 * deviation(k, i);
                if (sd != 0.0)
                    graph::addvertbarline(*grc, v[static_cast<std::size_t>(i)] - sd,
                                          v[static_cast<std::size_t>(i)] + sd, i, 0, kBarBlack,
                                          graph::DashStyle::Solid);
            }
        }
        graph::adddotseries(*grc, v, 1, kBarBlack, false);
        graph::addseriesline(*grc, v, 1, kBarBlack, graph::DashStyle::Solid, false);
        graph::autoscale(*grc, true, true);
        // Set after autoscale so that these limits hold: the samples stand at x = 1..M, with one
        // unit free on either side.
        grc->xscalestart = 0;
        grc->xscaleend = M + 1;
        graph::setscale(*grc);
    } else {
        grc->xlabels = false;
        grc->xlabeltext = "Specimens";
        std::vector<std::uint32_t> colours;
        graph::makecolors(colours, M, grc->discretecolorscheme);
        const int chosen = sampleCombo->currentIndex();
        std::int32_t first = 1, last = M;
        // Item 0 is "All", so the combo index is also the sample number, while m_names counts from
        // 0.
        if (chosen > 0) {
            first = last = chosen;
            grc->title = m_names[static_cast<std::size_t>(chosen) - 1];
        } else {
            grc->title.clear();
        }
        // Also true under "All" when the table has one sample, which then gets the red curve and
        // blue band too.
        const bool single = first == last;
        for (std::int32_t i = first; i <= last; ++i) {
            const std::int32_t len = m_result.veclens[static_cast<std::size_t>(i)];
            TarrayE x(static_cast<std::size_t>(len) + 1, 0.0), y = x, lo = x, hi = x;
            for (std::int32_t k = 1; k <= len; ++k) {
                x[static_cast<std::size_t>(k)] = m_result.nv[static_cast<std::size_t>(k)];
                y[static_cast<std::size_t>(k)] = value(k, i);
                const double sd = band ? 1.96 * deviation(k, i) : 0.0;
                lo[static_cast<std::size_t>(k)] = y[static_cast<std::size_t>(k)] - sd;
                hi[static_cast<std::size_t>(k)] = y[static_cast<std::size_t>(k)] + sd;
            }
            const std::uint32_t colour = single ? kCurveRed : colours[static_cast<std::size_t>(i) - 1];
            const std::uint32_t bandColour = single ? kBandBlue : colour;
            graph::addpolyline(*grc, x, y, 2, colour, graph::DashStyle::Solid, false);
            if (band) {
                graph::addpolyline(*grc, x, lo, 2, bandColour, graph::DashStyle::Solid, false);
                graph::addpolyline(*grc, x, hi, 2, bandColour, graph::DashStyle::Solid, false);
            }
            // The name goes beside the last point; a sample without points has none to attach it
            // to.
            if (!single && len > 0)
                graph::addtext(*grc, x[static_cast<std::size_t>(len)] - 1, y[static_cast<std::size_t>(len)], 1,
                               kBandBlue, m_names[static_cast<std::size_t>(i) - 1], true);
        }
        graph::autoscale(*grc, false, true);
    }
    graph::drawgraph(*grc);
    PaintBox1->update();
}

void TrarefactForm::fillGrid()
{
    if (!m_computed)
        return;
    const std::int32_t M = m_result.M, P = m_result.P;
    const bool sigma = gridCombo->currentIndex() != gNone && confCombo->currentIndex() != cNone;
    const double times = gridCombo->currentIndex() == gTwo ? 2.0 : 1.0;
    const bool richness = indexCombo->currentIndex() == iRichness;
    ui::refill(*Grid1, sigma ? 2 * M + 1 : M + 1, P + 1, [&] {
        Grid1->setCell(0, 0, "Samp size");
        for (std::int32_t k = 1; k <= P; ++k)
            Grid1->setCell(0, k, std::to_string(m_result.nv[static_cast<std::size_t>(k)]));
        for (std::int32_t i = 1; i <= M; ++i) {
            // With deviations each sample takes two columns: sample 3 is in column 5 and its
            // deviation in column 6, which makes 2 * M + 1 columns with the sizes.
            const int c = sigma ? 2 * i - 1 : i;
            Grid1->setCell(c, 0, m_names[static_cast<std::size_t>(i) - 1]);
            if (sigma)
                Grid1->setCell(c + 1, 0, times == 2.0 ? "Std.err 2s" : "Std.err 1s");
            // Shorter samples stop early, and rows beyond their last point get no value.
            const std::int32_t len = m_result.veclens[static_cast<std::size_t>(i)];
            for (std::int32_t k = 1; k <= len; ++k) {
                Grid1->setCell(c, k, rarefactCell(value(k, i)));
                // indexChanged fills the grid once before it resets the combos, so a deviation
                // column can still be asked for with another index; it then shows 0.
                if (sigma)
                    Grid1->setCell(c + 1, k, rarefactCell(richness ? times * deviation(k, i) : 0.0));
            }
        }
    });
}
