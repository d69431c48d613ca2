/*
 * Drives the alpha diversity window: the selected columns become samples, their indices are
 * computed, and the results fill a grid and a plot. execute fetches and checks a selection, while
 * compute repeats the run on the selection already held; computing reads the options and builds
 * the work. A finished run goes to showResult, which stores it before calling fillGrid and
 * columnsPlot. Those two take the computation options from the stored result and not from the
 * Numbers tab, so a changed option shows only after another run. The tables at the top are matched
 * to grid rows and combo entries by position.
 */
#include "diversity/diversityform.h"

#include "base/refusals.h"

#include "graph/core/builders.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "shell/document/selection.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>

namespace alpha = diversity::alpha;
using alpha::CiType;
using alpha::ColumnResult;
using alpha::Limits;

namespace {

constexpr std::uint32_t kBlack = 0xFF000000;

// The grid's row labels, rows 1 to 16.
const char* const kRowLabels[] = {"Taxa_S",    "Individuals",    "Dominance_D",  "Simpson_1-D",
                                  "Shannon_H", "Evenness_e^H/S", "Brillouin",    "Menhinick",
                                  "Margalef",  "Equitability_J", "Fisher_alpha", "Berger-Parker",
                                  "Chao-1",    "iChao-1",        "ACE",          "Squares"};

// The bootstrap limits of grid rows 3 to 16.
constexpr alpha::BootIndex kRowBoot[] = {alpha::bD,         alpha::bSimpson,   alpha::bH,        alpha::bEvenness,
                                         alpha::bBrillouin, alpha::bMenhinick, alpha::bMargalef, alpha::bEquitability,
                                         alpha::bAlpha,     alpha::bBerger,    alpha::bChao1,    alpha::bIChao1,
                                         alpha::bAce,       alpha::bSquares};

// The plot's indices, in the order of indexCombo.
enum PlotIndex {
    // The values double as subscripts of kPlotTitles and kPlotBoot and as indexCombo positions, so
    // an entry added or moved here must be added or moved in all three.
    pS,
    pN,
    pD,
    pSimpson,
    pH,
    pEven,
    pBrill,
    pMenhinick,
    pMargalef,
    pJ,
    pAlpha,
    pBerger,
    pChao,
    pIChao,
    pAce,
    pSquares
};
const char* const kPlotTitles[] = {"S",        "N", "D",     "1-D",    "H",      "exp(H)/S", "Brillouin", "Menhinick",
                                   "Margalef", "J", "alpha", "Berger", "Chao-1", "iChao-1",  "ACE",       "Squares"};
// Individuals has no bootstrap limits, hence the -1. It must not be used as a subscript;
// columnsPlot leaves out pN before it looks up this table.
constexpr int kPlotBoot[] = {alpha::bS,         -1,
                             alpha::bD,         alpha::bSimpson,
                             alpha::bH,         alpha::bEvenness,
                             alpha::bBrillouin, alpha::bMenhinick,
                             alpha::bMargalef,  alpha::bEquitability,
                             alpha::bAlpha,     alpha::bBerger,
                             alpha::bChao1,     alpha::bIChao1,
                             alpha::bAce,       alpha::bSquares};

// An index in the grid: general format, 4 digits, "NA" when undefined.
std::string cell(double x)
{
    return alpha::shown(x, 4);
}
// An interval limit: empty when undefined.
std::string limit(double x)
{
    // Unlike cell, which writes "NA", an undefined limit leaves its cell blank.
    return std::isfinite(x) ? alpha::shown(x, 4) : std::string();
}

// The plotted value of an index; the evenness over ACE when the Shannon
// correction uses it, as in the grid.
double plotted(const ColumnResult& r, int index, bool log2, bool overAce)
{
    // The values come from the stored result in natural units, and only H is rescaled here. A
    // single taxon plots an equitability of 0, where alpha::equitability would give NaN and the
    // grid shows an empty cell.
    switch (index) {
    case pS:
        return r.S;
    case pN:
        return r.n;
    case pD:
        return r.D;
    case pSimpson:
        return 1.0 - r.D;
    case pH:
        // Dividing a natural H by ln 2 gives it in bits: four equally common taxa have H = 1.386,
        // which becomes 2.
        return log2 ? r.H / std::numbers::ln2 : r.H;
    case pEven:
        return alpha::evenness(r, overAce);
    case pBrill:
        return r.brillouin;
    case pMenhinick:
        return alpha::menhinick(r);
    case pMargalef:
        return alpha::margalef(r);
    case pJ:
        return r.S <= 1 ? 0.0 : alpha::equitability(r);
    case pAlpha:
        return r.alpha;
    case pBerger:
        return alpha::bergerparker(r);
    case pChao:
        return r.chao1;
    case pIChao:
        return r.ichao1;
    case pAce:
        return r.ace;
    default:
        return r.squares;
    }
}

// The analytic limits of a plotted index; none (NaN) for the others.
Limits analytic(const ColumnResult& r, int index, bool log2)
{
    const double nan = std::nan("");
    switch (index) {
    case pD:
        return r.simpsonAna;
    case pSimpson:
        // Subtracting from 1 reverses the order, so the upper limit of D gives the lower limit of
        // 1-D: limits 0.1 and 0.3 of D become 0.7 and 0.9.
        return {1.0 - r.simpsonAna.hi, 1.0 - r.simpsonAna.lo};
    case pH:
        return log2 ? Limits{r.shannonAna.lo / std::numbers::ln2, r.shannonAna.hi / std::numbers::ln2} : r.shannonAna;
    case pAlpha:
        return r.fisherAna;
    case pChao:
        return r.chao1Ana;
    case pIChao:
        return r.ichao1Ana;
    default:
        return {nan, nan};
    }
}

double orMissing(double x)
{
    // Turns NaN and infinities into the missing-value marker before a value reaches the graph
    // routines.
    return std::isfinite(x) ? x : MISSING;
}

bool isBootstrap(CiType type)
{
    return type == CiType::BootPercentiles || type == CiType::BootCentered;
}

// The options' refusal: a bootstrap N out of range.
std::string optionsRefusal(const alpha::Options& options)
{
    // bootN matters only to the two bootstrap types, so a 0 in the box does not stop a run with
    // "None" or "Analytic".
    if (isBootstrap(options.ciType) && (options.bootN < 1 || options.bootN > 100'000'000))
        return alpha::kIllegalBootN;
    return {};
}

// The samples of `columns`, or the text that refuses them.
struct Samples {
    alpha::Input input;
    std::string error;
};
Samples samplesOf(const numlib::Tcolumns& columns)
{
    // One sample is made per column, in column order, which lets showResult pair the results with
    // the column names by position.
    Samples out;
    for (const auto& column : columns.columnlist) {
        out.input.samples.push_back(alpha::columnsample(column->vec, column->nall));
        // Samples are 1-based with slot 0 unused, so a size below 2 means that the column had no
        // positive value. One such column refuses the whole selection, and the samples gathered so
        // far are dropped.
        if (out.input.samples.back().size() < 2)
            return {{}, alpha::kAllZero};
    }
    return out;
}

} // namespace

TdiversityForm::TdiversityForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    // Numbers: the grid and the options of the computation.
    divGrid = ui::named(new ui::ResultGrid(this), "divGrid");
    divGrid->setDefaultColWidth(90);
    const ui::SidePage numbers = addSidePage("Numbers", divGrid);
    numbers.page->setObjectName("TabItemSummary");
    setPageSource(numbers.page, divGrid);
    numbers.add(new QLabel("Bootstrap N:", numbers.page));
    bootEdit = numbers.add(ui::spinBox("bootEdit", 0, 9999, 0, numbers.page));
    numbers.add(new QLabel("CI type:", numbers.page));
    bootCombo = numbers.add(
        ui::comboBox("bootCombo", {"None", "Boot, percentiles", "Boot, centered", "Analytic"}, numbers.page));
    unbiasCheck = numbers.add(ui::checkBox("Unbiased versions", "unbiasCheck", numbers.page, true));
    numbers.add(new QLabel("Shannon settings:", numbers.page));
    chaoShannonCheck = numbers.add(ui::checkBox("Use ACE for S", "chaoShannonCheck", numbers.page));
    log2Check = numbers.add(ui::checkBox("log2", "log2Check", numbers.page));
    computeButton = numbers.add(ui::pushButton("Recompute", "computeButton", numbers.page));
    registerComputeControl(computeButton);
    connect(computeButton, &QPushButton::clicked, this, &TdiversityForm::compute);

    // Plot: one index across the columns.
    const ui::SidePage plot = addPlot({.caption = "Plot", .bitmap = QSize(378, 336), .pageName = "TabItemScatter"});
    plot.add(new QLabel("Index", plot.page));
    indexCombo = plot.add(ui::comboBox("indexCombo",
                                       {"Taxa S", "Individuals", "Dominance D", "Simpson 1-D", "Shannon H", "Evenness",
                                        "Brillouin", "Menhinick", "Margalef", "Equitability", "Fisher's alpha",
                                        "Berger-Parker", "Chao-1", "iChao-1", "ACE", "Squares"},
                                       plot.page));
    indexCombo->setMaxVisibleItems(16);
    // Chosen before the signals are connected, so that setting the initial index does not call
    // columnsPlot.
    indexCombo->setCurrentIndex(pD);
    errorCheck = plot.add(ui::checkBox("Error bars", "errorCheck", plot.page, true));
    fenceCheck = plot.add(ui::checkBox("Connecting line", "fenceCheck", plot.page));
    flipCheck = plot.add(ui::checkBox("Flip axes", "flipCheck", plot.page));
    addSettingsButton();
    // The plot controls only redraw the stored result. The options on the Numbers tab have no such
    // connection, because they change the computation itself and take effect with "Recompute".
    connect(indexCombo, &QComboBox::currentIndexChanged, this, [this] { columnsPlot(); });
    for (QCheckBox* box : {errorCheck, fenceCheck, flipCheck})
        connect(box, &QCheckBox::toggled, this, [this] { columnsPlot(); });
    TabControl1()->setCurrentIndex(0);
}

TdiversityForm::~TdiversityForm() = default;

alpha::Options TdiversityForm::readOptions() const
{
    alpha::Options o;
    o.unbiased = unbiasCheck->isChecked();
    o.aceForShannon = chaoShannonCheck->isChecked();
    // The combo's entries stand in the order of CiType, so the position converts directly. The
    // clamp turns Qt's -1 for no current entry into None.
    o.ciType = static_cast<CiType>(std::clamp(bootCombo->currentIndex(), 0, 3));
    o.bootN = bootEdit->value();
    return o;
}

void TdiversityForm::execute()
{
    // Checks run from the general to the particular: nothing selected or a bad column, then the
    // options, then the samples. A refusal travels as the error text of a Prepared with no
    // columns.
    const auto samples = [this](numlib::TcolumnsP& fetched) {
        // Group columns alone leave no sample to compute.
        if (std::string error =
                fetched->numcolumns < 1 ? std::string(base::kNoDataSelected) : shell::stringcolumnerror(*fetched);
            !error.empty())
            return Prepared{nullptr, {}, std::move(error)};
        for (const auto& column : fetched->columnlist)
            if (alpha::hasnoninteger(column->vec, column->nall)) {
                // A warning: the indices are still computed.
                ui::Dialogs::warning(alpha::kNoninteger);
                // One warning covers the whole selection, however many columns hold fractions.
                break;
            }
        // The options are refused before the samples, as a recompute would.
        if (std::string error = optionsRefusal(readOptions()); !error.empty())
            return Prepared{nullptr, {}, std::move(error)};
        // The samples must be built before the next line moves `fetched` away.
        Samples s = samplesOf(*fetched);
        return Prepared{std::move(fetched), std::move(s.input), std::move(s.error)};
    };
    run(ui::selection(ui::fetch::columns, samples), ui::fresh([this](ui::RunOptions& o) { return computing(o); }),
        [this](Computed c, const Prepared& p) {
            // The names are taken from the columns this run prepared, so they agree in number and
            // order with its results.
            StringList names;
            for (const auto& column : p.columns->columnlist)
                names.push_back(column->name);
            showResult(std::move(c.result), c.log2, std::move(names));
        });
}

void TdiversityForm::compute()
{
    rerun();
}

std::optional<std::variant<TdiversityForm::Task, TdiversityForm::Here>> TdiversityForm::computing(
    ui::RunOptions& run) const
{
    // The options are read once and copied into the work below, so changes to the controls during
    // a bootstrap do not reach it.
    const alpha::Options options = readOptions();
    if (ui::refused(optionsRefusal(options)))
        return std::nullopt;
    // log2 is no part of alpha::Options, since it affects only the display. It is captured here so
    // that it belongs to the same run as the options.
    const auto computed = [log2 = log2Check->isChecked()](alpha::Result r) {
        // Copied out first, because the next line moves r into the result.
        std::string error = r.error;
        return Computed{std::move(r), log2, std::move(error)};
    };
    // These types draw no random numbers and run without a progress callback; only the bootstrap
    // needs the generator and the longer route below.
    if (!isBootstrap(options.ciType))
        return Here([options, computed](const Prepared& p) { return computed(alpha::compute(p.input, options)); });
    run = {.random = true, .progress = true};
    return Task([options, computed](const Prepared& p, const base::ProgressCallback& progress) {
        return computed(alpha::compute(p.input, options, progress));
    });
}

void TdiversityForm::showResult(alpha::Result result, bool log2, StringList names)
{
    m_result = std::move(result);
    m_names = std::move(names);
    m_log2 = log2;
    // Taken from the result and not from bootCombo, which may have been changed since the run was
    // started.
    const CiType type = m_result.options.ciType;
    m_haveboot = isBootstrap(type);
    const bool intervals = type != CiType::None;
    {
        // setChecked would otherwise emit toggled and draw the plot once before the grid is
        // filled; columnsPlot is called below anyway. Each new result therefore also resets the
        // box to whether intervals exist, whatever the user had set.
        const QSignalBlocker block(errorCheck);
        errorCheck->setChecked(intervals);
        errorCheck->setEnabled(intervals);
    }
    fillGrid();
    columnsPlot();
}

void TdiversityForm::fillGrid()
{
    const auto ncols = static_cast<int>(m_result.columns.size());
    const CiType type = m_result.options.ciType;
    const bool intervals = type != CiType::None;
    // With intervals each sample takes three grid columns: value, lower and upper limit.
    const int width = intervals ? 3 : 1;
    // Multiplying by 1/ln 2, about 1.443, turns a natural H into bits. It applies to the Shannon
    // row and its limits alone; evenness needs the natural H for its exp(H).
    const double hscale = m_log2 ? 1.0 / std::numbers::ln2 : 1.0;
    divGrid->beginUpdate();
    // One extra column holds the row labels and one extra row the names: four samples with
    // intervals need 3 * 4 + 1 = 13 columns.
    divGrid->setSize(width * ncols + 1, 17);
    for (int r = 1; r <= 16; ++r)
        divGrid->setCell(0, r, kRowLabels[r - 1]);
    // Has to follow the loop above, which has just written the ordinary label into row 5.
    if (m_log2)
        divGrid->setCell(0, 5, "ShannonH_log2");
    const bool overAce = m_result.options.aceForShannon;
    for (int i = 1; i <= ncols; ++i) {
        const ColumnResult& r = m_result.columns[static_cast<std::size_t>(i - 1)];
        // The grid column of the sample's value. With intervals sample 1 is at 1 and sample 2 at 3
        // * 2 - 2 = 4, its limits at 5 and 6.
        const int c = intervals ? 3 * i - 2 : i;
        divGrid->setCell(c, 0, m_names[static_cast<std::size_t>(i - 1)]);
        // The order must match kRowLabels. Equitability is left blank for a single taxon, where ln
        // S is 0 and the ratio is undefined.
        const std::string values[16] = {std::to_string(r.S),
                                        std::to_string(r.n),
                                        cell(r.D),
                                        cell(alpha::simpson(r)),
                                        cell(r.H * hscale),
                                        cell(alpha::evenness(r, overAce)),
                                        cell(r.brillouin),
                                        cell(alpha::menhinick(r)),
                                        cell(alpha::margalef(r)),
                                        r.S <= 1 ? std::string() : cell(alpha::equitability(r)),
                                        cell(r.alpha),
                                        cell(alpha::bergerparker(r)),
                                        cell(r.chao1),
                                        cell(r.ichao1),
                                        cell(r.ace),
                                        cell(r.squares)};
        for (int row = 1; row <= 16; ++row)
            divGrid->setCell(c, row, values[row - 1]);
        if (!intervals)
            continue;
        divGrid->setCell(c + 1, 0, "95% Lower");
        divGrid->setCell(c + 2, 0, "95% Upper");
        // Writes both limits of a row beside the value in column c. The scale is applied before
        // formatting, and an undefined limit stays NaN through it and comes out blank.
        const auto pair = [&](int row, Limits l, double scale = 1.0) {
            divGrid->setCell(c + 1, row, limit(l.lo * scale));
            divGrid->setCell(c + 2, row, limit(l.hi * scale));
        };
        if (m_haveboot) {
            // Taxa are whole numbers, so these limits are written without decimals. The finite
            // test comes before the cast, since converting NaN to an integer is undefined
            // behaviour.
            const Limits s = r.boot[alpha::bS];
            divGrid->setCell(c + 1, 1, std::isfinite(s.lo) ? std::to_string(static_cast<std::int64_t>(s.lo)) : "");
            divGrid->setCell(c + 2, 1, std::isfinite(s.hi) ? std::to_string(static_cast<std::int64_t>(s.hi)) : "");
            // BootIndex has no entry for Individuals, so both limits repeat n.
            divGrid->setCell(c + 1, 2, std::to_string(r.n));
            divGrid->setCell(c + 2, 2, std::to_string(r.n));
            // kRowBoot starts at grid row 3, hence the offset: row 5 reads entry 2, bH, the one
            // row that takes the log2 scale.
            for (int row = 3; row <= 16; ++row)
                pair(row, r.boot[static_cast<std::size_t>(kRowBoot[row - 3])], row == 5 ? hscale : 1.0);
        } else {
            // Blanks every limit first, because analytic intervals exist only for the rows filled
            // below.
            for (int row = 1; row <= 16; ++row) {
                divGrid->setCell(c + 1, row, "");
                divGrid->setCell(c + 2, row, "");
            }
            pair(3, r.simpsonAna);
            // The limits swap places, as in analytic: the upper limit of D yields the lower limit
            // of 1-D.
            pair(4, {1.0 - r.simpsonAna.hi, 1.0 - r.simpsonAna.lo});
            pair(5, r.shannonAna, hscale);
            pair(11, r.fisherAna);
            pair(13, r.chao1Ana);
            // Both limits are -1 when iChao-1 has no interval; the row then stays blank. A NaN
            // lower limit fails the comparison too.
            if (r.ichao1Ana.lo >= 0.0)
                pair(14, r.ichao1Ana);
        }
    }
    divGrid->endUpdate();
}

void TdiversityForm::columnsPlot()
{
    // The plot controls can call this before any run has succeeded, when there is nothing to draw.
    if (m_result.columns.empty())
        return;
    grc.plot([this] { columnsPlot(); });
    const auto ncols = static_cast<int>(m_result.columns.size());
    const bool flip = flipCheck->isChecked();
    const int index = std::clamp(indexCombo->currentIndex(), 0, 15);
    grc->flipaxes = flip;
    grc->xlabels = true;
    grc->M = ncols;
    grc->xlabelstringlist = m_names;
    graph::setscale(*grc);
    const bool overAce = m_result.options.aceForShannon;
    std::string title = kPlotTitles[index];
    if (index == pH && m_log2)
        title = "H (log2)";
    if (index == pEven && overAce)
        title = "exp(H)/ACE";
    // The title belongs to the value axis; a flipped graph draws that axis
    // horizontally with its title.
    grc->xlabeltext.clear();
    grc->ylabeltext = title;

    // Slot 0 is unused, so that v[c] is the value of column c and is plotted at position c.
    TarrayE v(static_cast<std::size_t>(ncols) + 1, 0.0);
    for (int c = 1; c <= ncols; ++c)
        v[static_cast<std::size_t>(c)] =
            orMissing(plotted(m_result.columns[static_cast<std::size_t>(c - 1)], index, m_log2, overAce));
    graph::adddotseries(*grc, v, 1, kBlack, flip);
    if (fenceCheck->isChecked())
        graph::addseriesline(*grc, v, 1, kBlack, graph::DashStyle::Solid, flip);
    const CiType type = m_result.options.ciType;
    // Individuals is left out because it has no interval of either kind and its kPlotBoot entry is
    // -1.
    if (errorCheck->isChecked() && index != pN && type != CiType::None) {
        for (int c = 1; c <= ncols; ++c) {
            const ColumnResult& r = m_result.columns[static_cast<std::size_t>(c - 1)];
            Limits l = analytic(r, index, m_log2);
            if (m_haveboot) {
                // Bootstrap limits replace the analytic ones for each index. They are stored for
                // the natural H, so the log2 scaling has to be repeated here.
                l = r.boot[static_cast<std::size_t>(kPlotBoot[index])];
                if (index == pH && m_log2)
                    l = {l.lo / std::numbers::ln2, l.hi / std::numbers::ln2};
            }
            // Skips undefined limits and intervals of no width. The equality test also catches the
            // -1, -1 pair of an iChao-1 without an interval, which would otherwise be drawn as a
            // bar at -1.
            if (!std::isfinite(l.lo) || !std::isfinite(l.hi) || l.lo == l.hi)
                continue;
            if (flip)
                graph::addhoribarline(*grc, l.lo, l.hi, c, 1, kBlack, graph::DashStyle::Solid);
            else
                graph::addvertbarline(*grc, l.lo, l.hi, c, 1, kBlack, graph::DashStyle::Solid);
        }
    }
    graph::autoscale(*grc, true, true);
    // The columns' axis is set after autoscale so that these limits stand. It runs one unit past
    // the columns at each end: three columns at 1, 2 and 3 get an axis from 0 to 4. When flipped,
    // that axis is y.
    if (flip) {
        grc->yscalestart = 0;
        grc->yscaleend = ncols + 1;
    } else {
        grc->xscalestart = 0;
        grc->xscaleend = ncols + 1;
    }
    // Called again because the axis limits have changed since the first call.
    graph::setscale(*grc);
    graph::drawgraph(*grc);
    PaintBox1->update();
}
