/*
 * Runs the regression on a selection and a chosen tree, and shows it as a scatter plot, a report
 * and a page of likelihood curves. execute() checks the trees and rows. fitting() then reads the
 * controls and builds the covariance matrix, and the function it returns does the long computation
 * without the widgets. adopt() stores the outcome and shows it. The profiles are kept as long as
 * data and tree stay the same, so a change of lambda only repeats the short fit.
 */
#include "model/pglsform.h"

#include "graph/core/builders.h"
#include "graph/core/colormaps.h"
#include "graph/core/grcontext.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pg = model::pgls;

namespace {

// Colours are written as alpha, red, green, blue, with alpha ff for opaque.
constexpr std::uint32_t kBlue = 0xff0000ffu;
constexpr std::uint32_t kRed = 0xffff0000u;
// The bitmap of both plot pages.
constexpr QSize kPlotBitmap(394, 355);

} // namespace

TPGLSForm::TPGLSForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);
    TabControl1()->setObjectName("TabControl1");

    const ui::SidePage plot =
        addPlot({.caption = "Plot", .bitmap = kPlotBitmap, .pageName = "TabItemPlot", .minimum = QSize(200, 200)});
    QGroupBox* method = plot.add(ui::groupBox("Method", "GroupBox1", plot.page));
    auto* methods = new QVBoxLayout(method);
    PGLSButton = ui::added(methods, ui::radioButton("PGLS", "PGLSButton", method, true));
    RMAButton = ui::added(methods, ui::radioButton("PhylRMA", "RMAButton", method));
    RMAButton->setEnabled(false);
    plot.add(new QLabel("Tree no.:", plot.page));
    treeSpin = plot.add(ui::spinBox("treeSpin", 1, 1, 1, plot.page));
    QGroupBox* lambda = plot.add(ui::groupBox("Lambda", "GroupBox2", plot.page));
    auto* lambdas = new QVBoxLayout(lambda);
    lambdazeroRadio = ui::added(lambdas, ui::radioButton("0 (=OLS)", "lambdazeroRadio", lambda));
    lambdaoneRadio = ui::added(lambdas, ui::radioButton("1 (full PGLS)", "lambdaoneRadio", lambda, true));
    lambdaoptimRadio = ui::added(lambdas, ui::radioButton("Max likelihood", "lambdaoptimRadio", lambda));
    labelsCheck = plot.add(ui::checkBox("Labels", "labelsCheck", plot.page));
    plot.add(new QLabel("Slope:", plot.page));
    slopeLabel = plot.add(ui::named(new QLabel(plot.page), "slopeLabel"));
    plot.add(new QLabel("Intercept:", plot.page));
    intLabel = plot.add(ui::named(new QLabel(plot.page), "intLabel"));
    registerResultWidgets({slopeLabel, intLabel});
    addSettingsButton();

    stat_HTMLText = addReportPage("Statistics", "stat_HTMLText");
    stat_HTMLText->parentWidget()->setObjectName("TabItemStats");

    // The likelihood page has a graph context of its own, so its settings and scales stay apart
    // from those of the scatter plot.
    PaintBox2 = grc2.build(*this, {.caption = "Lambda",
                                   .bitmap = kPlotBitmap,
                                   .pageName = "TabItemProfiles",
                                   .boxName = "PaintBox2",
                                   .minimum = QSize(200, 200)});
    const ui::SidePage profiles = grc2.side();
    xCheck = profiles.add(ui::checkBox("x", "xCheck", profiles.page));
    yCheck = profiles.add(ui::checkBox("y", "yCheck", profiles.page));
    bothCheck = profiles.add(ui::checkBox("Both", "bothCheck", profiles.page));
    residCheck = profiles.add(ui::checkBox("Residuals", "residCheck", profiles.page, true));
    grc2.addSettingsButton("graphsetButton2");
    TabControl1()->setCurrentIndex(0);

    // These controls decide what is computed, unlike the boxes connected further down, which only
    // redraw a plot from stored results.
    for (QWidget* w : std::initializer_list<QWidget*>{treeSpin, lambdazeroRadio, lambdaoneRadio, lambdaoptimRadio})
        registerComputeControl(w);
    connect(treeSpin, &QSpinBox::valueChanged, this, [this] { treeSpinChange(); });
    // Switching from one radio button to another toggles both. Reacting only to the one that
    // becomes checked gives one run per switch.
    for (QRadioButton* b : {lambdazeroRadio, lambdaoneRadio, lambdaoptimRadio})
        connect(b, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                compute();
        });
    connect(labelsCheck, &QCheckBox::toggled, this, [this] { columnsPlot(); });
    for (QCheckBox* c : {xCheck, yCheck, bothCheck, residCheck})
        connect(c, &QCheckBox::toggled, this, [this] { lambdaPlot(); });
}

TPGLSForm::~TPGLSForm() = default;

void TPGLSForm::execute()
{
    // Turns the fetched array into the input of a run. On a refusal it returns with only the error
    // set, so arr and rows remain empty.
    const auto rows = [this](numlib::TmyarrayP& fetched) {
        Selected in;
        if (in.error = treesRefusal(); !in.error.empty())
            return in;
        auto r = std::make_shared<pg::Rows>();
        if (in.error = pg::selectRows(*fetched, *r); !in.error.empty())
            return in;
        // Moved only after selectRows() has read it.
        in.arr = std::move(fetched);
        in.rows = std::move(r);
        return in;
    };
    run(ui::selection(ui::fetch::array, rows), ui::fresh([this](const Selected& in) { return fitting(in); }),
        [this](Done done, const Selected& in) { adopt(std::move(done), in); }, {.progress = true});
}

void TPGLSForm::treeSpinChange()
{
    // Another tree is fitted with lambda 1 (its show checks the radio).
    compute();
}

// Finds the tree and builds its covariance matrix. False means there is no usable tree. A refusal
// by covariance() still returns true and leaves its text in job.error, so the caller has to test
// both.
bool TPGLSForm::covarianceOn(Job& job, const pg::Rows& rows, std::size_t tree) const
{
    job.tree = (*m_doc->mainForest)[tree];
    if (!job.tree || !job.tree->root)
        return false;
    auto C = std::make_shared<TarrayDD>();
    job.error = pg::covariance(*job.tree->root, rows, *C);
    job.C = std::move(C);
    return true;
}

void TPGLSForm::compute()
{
    rerun();
}

std::optional<TPGLSForm::Fitting> TPGLSForm::fitting(const Selected& in) const
{
    if (!m_doc || m_doc->treeCount() == 0)
        return std::nullopt;
    // The same array as the one on show means a refit after a change of controls; a different one
    // means new data.
    const bool shown = in.arr == arr;
    // New data starts with the first tree. Otherwise the 1-based spin value is limited to the
    // trees there are now: 5 with only 3 trees left becomes 3, index 2.
    const auto k =
        shown ? static_cast<std::size_t>(std::clamp(treeSpin->value(), 1, static_cast<int>(m_doc->treeCount())) - 1)
              : std::size_t{0};
    Job job;
    if (!covarianceOn(job, *in.rows, k) || ui::refused(job.error))
        return std::nullopt;
    // The radio buttons count only while data and tree are those on show, since the maximum
    // likelihood choice needs profiles that are already computed. In that case lambdamax[3], from
    // the residual model, is used. For another tree or new data job.used keeps its initial value.
    if (shown && job.tree == m_shownTree && m_profiles) {
        job.profiles = m_profiles;
        job.used = lambdazeroRadio->isChecked() ? 0.0 : lambdaoptimRadio->isChecked() ? m_profiles->lambdamax[3] : 1.0;
    }
    // The job is captured by value and holds all the function needs, so the controls may change
    // while it runs.
    return Fitting([job](const Selected& data, const base::ProgressCallback& progress) {
        Done done{pg::fit(*job.C, *data.rows, job.used), job, {}};
        // A failed fit makes the profiles pointless, and a job that brought its profiles along
        // needs no new ones. Either way the 1001 grid points are skipped.
        if (!done.fit.error.empty() || done.job.profiles) {
            done.error = done.fit.error;
            return done;
        }
        pg::Profiles p = pg::profiles(*job.C, *data.rows, progress);
        // The profiles' messages come before their error.
        for (const std::string& m : p.messages)
            base::showError(m);
        // Copied before p is moved into the shared object on the next line.
        done.error = p.error;
        done.job.profiles = std::make_shared<const pg::Profiles>(std::move(p));
        return done;
    });
}

void TPGLSForm::adopt(Done done, const Selected& in)
{
    // Data and tree are compared with those still on show, so this must come before the members
    // are overwritten below. For a change of either, the radio goes to lambda 1. All three buttons
    // are blocked, because checking one unchecks another and a signal would start a new run.
    if (in.arr != arr || done.job.tree != m_shownTree) {
        const QSignalBlocker b1(lambdaoneRadio), b2(lambdazeroRadio), b3(lambdaoptimRadio);
        lambdaoneRadio->setChecked(true);
    }
    if (in.arr != arr) {
        // Both calls can change the value, and an unblocked change would run the fit once more.
        const QSignalBlocker block(treeSpin);
        treeSpin->setRange(1, static_cast<int>(m_doc->treeCount()));
        treeSpin->setValue(1);
    }
    treeSpin->setEnabled(true);
    arr = in.arr;
    m_rows = in.rows;
    m_shownTree = done.job.tree;
    m_profiles = std::move(done.job.profiles);
    m_fit = std::move(done.fit);
    // The report needs the lambda of this fit, which the radio buttons may no longer tell once the
    // user has clicked on.
    m_used = done.job.used;
    m_hasFit = true;
    showResult();
}

void TPGLSForm::showResult()
{
    // Without profiles no part of the display is touched.
    if (!m_profiles)
        return;
    stat_HTMLText->setText(pg::report(*m_profiles, m_used, m_fit));
    slopeLabel->setText(QString::fromStdString(numlib::num(m_fit.slope, 4)));
    intLabel->setText(QString::fromStdString(numlib::num(m_fit.intercept, 4)));
    columnsPlot();
    lambdaPlot();
}

void TPGLSForm::columnsPlot()
{
    // The labels box can ask for a drawing before the first run has delivered anything.
    if (!arr || !m_rows || !m_hasFit)
        return;
    grc.plot([this] { columnsPlot(); });
    auto& g = *grc;
    const pg::Rows& rows = *m_rows;
    const int n = rows.n();
    g.xlabeltext = arr->colnames.size() > 0 ? arr->colnames[0] : std::string();
    g.ylabeltext = arr->colnames.size() > 1 ? arr->colnames[1] : std::string();
    graph::setscale(g);
    // The graph arrays are filled from element 1, while the rows' vectors start at 0; hence the
    // size n + 1 and the kk - 1 below.
    TarrayE x(static_cast<std::size_t>(n) + 1), y(static_cast<std::size_t>(n) + 1);
    StringList symbols, names;
    TarrayCol colours(static_cast<std::size_t>(n) + 1);
    for (int k = 1; k <= n; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        // The selection row, 2 or more. Symbols and names are looked up at r - 1 and colours at r,
        // so row 2 uses rowsymbols[1] and rowcolors[2]. Lists that are too short give an empty
        // text or opaque black.
        const auto r = static_cast<std::size_t>(rows.index[kk - 1]);
        x[kk] = rows.x[kk - 1];
        y[kk] = rows.y[kk - 1];
        symbols.push_back(r - 1 < arr->rowsymbols.size() ? arr->rowsymbols[r - 1] : std::string());
        names.push_back(r - 1 < arr->rownames.size() ? arr->rownames[r - 1] : std::string());
        colours[kk] = r < arr->rowcolors.size() ? arr->rowcolors[r] : 0xff000000u;
    }
    graph::addpoints(g, x, y, 1, symbols, names, colours, false);
    if (labelsCheck->isChecked())
        graph::addlabels(g, x, y, kBlue, names, true, false);
    // The line spans only the observed x. With intercept 1, slope 2 and x from 0 to 4 it runs from
    // (0, 1) to (4, 9). Rows that were accepted hold at least three values, so both iterators can
    // be read.
    const auto [lo, hi] = std::minmax_element(rows.x.begin(), rows.x.end());
    graph::addline(g, *lo, m_fit.intercept + m_fit.slope * *lo, *hi, m_fit.intercept + m_fit.slope * *hi, 1, kRed,
                   graph::DashStyle::Solid, -1);
    graph::autoscale(g, true, true);
    graph::drawgraph(g);
}

void TPGLSForm::lambdaPlot()
{
    if (!m_profiles)
        return;
    grc2.plot([this] { lambdaPlot(); });
    auto& g = *grc2;
    std::vector<std::uint32_t> colours;
    // Four colours are made whatever is ticked, and each model takes the one at its own index, so
    // a curve keeps its colour when others are switched off.
    graph::makecolors(colours, 4, g.discretecolorscheme);
    g.xlabeltext = "Lambda";
    g.ylabeltext = "Log likelihood";
    graph::setscale(g);
    // Element 1 is lambda 0 and element 1001 is lambda 1, shifted by one against the 0-based
    // profiles.
    TarrayE lambda(static_cast<std::size_t>(pg::kGrid) + 1);
    for (int i = 1; i <= pg::kGrid; ++i)
        lambda[static_cast<std::size_t>(i)] = (i - 1) / 1000.0;
    g.legendstringlist.clear();
    // Five elements for at most four curves, as entries are stored from index 1.
    g.legendcolors.assign(5, 0);
    // The boxes must stand in the order of the profiles: x, y, joint, residuals.
    const std::array<QCheckBox*, 4> boxes{xCheck, yCheck, bothCheck, residCheck};
    int drawn = 0;
    for (std::size_t m = 0; m < 4; ++m) {
        if (!boxes[m]->isChecked())
            continue;
        const std::vector<double>& prof = m_profiles->profile[m];
        // Each curve is drawn relative to its own maximum, so models with very different
        // likelihoods fit one axis. With a maximum of -42.3, a value of -45.3 is drawn at -3 and
        // the peak at 0.
        double top = -HUGE_VAL;
        for (double v : prof)
            if (!std::isnan(v))
                top = std::max(top, v);
        TarrayE y(static_cast<std::size_t>(pg::kGrid) + 1, MISSING);
        TarrayE x = lambda;
        for (int i = 1; i <= pg::kGrid; ++i) {
            const double v = prof[static_cast<std::size_t>(i - 1)];
            // An undefined point is marked missing in x as well; y was filled with the missing
            // value from the start.
            if (std::isnan(v))
                x[static_cast<std::size_t>(i)] = MISSING;
            else
                y[static_cast<std::size_t>(i)] = v - top;
        }
        // No value was defined for this model, so it gets neither a curve nor a legend entry.
        if (top == -HUGE_VAL)
            continue;
        graph::addpolyline(g, x, y, 1, colours[m], graph::DashStyle::Solid, false);
        g.legendstringlist.push_back(boxes[m]->text().toStdString());
        // The list's size after the push is the 1-based number of the new entry.
        g.legendcolors[g.legendstringlist.size()] = colours[m];
        ++drawn;
    }
    // A single curve needs no legend.
    g.legend = drawn >= 2;
    graph::autoscale(g, false, false);
    // Lambda always runs from 0 to 1, so the range found by autoscale is replaced and the scale
    // set once more before drawing.
    g.xscalestart = 0;
    g.xscaleend = 1;
    graph::setscale(g);
    graph::drawgraph(g);
}

void TPGLSForm::treesChanged()
{
    // Before the first run there is no shown tree to compare with.
    if (!arr || !m_doc)
        return;
    const int n = static_cast<int>(m_doc->treeCount());
    // With every tree gone the last result stays on screen; only the choice of tree is switched
    // off.
    if (n == 0) {
        treeSpin->setEnabled(false);
        return;
    }
    {
        // A shorter range can pull the value down, for example from 5 to 3. The signal is blocked
        // because the comparison below decides whether a new run is due.
        const QSignalBlocker block(treeSpin);
        treeSpin->setRange(1, n);
    }
    // Not while a run is busy: the spin box, a compute control, gets its
    // state back when the run ends, and a run could not start.
    whenIdle([this] {
        treeSpin->setEnabled(true);
        // the shown tree still in its place: nothing to recompute
        if ((*m_doc->mainForest)[static_cast<std::size_t>(treeSpin->value() - 1)] != m_shownTree)
            treeSpinChange();
    })();
}
