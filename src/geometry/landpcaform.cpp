/*
 * Computes the principal components of a selected table of landmark coordinates and shows them as
 * tables and plots on the tabs of one window. A run starts in execute, which fetches and checks a
 * new selection, or in recompute, which takes the record already shown. Both go through compute,
 * which reads the options, hands a copy of the data to a task and passes the outcome to show. That
 * method replaces m_record and m_result together, drops what was derived from the old ones and
 * refills the views. The plotting methods are also connected straight to the controls, so they
 * return early while there is no record.
 */
#include "geometry/landpcaform.h"

#include "geometry/shapepcaviews.h"

#include "base/messages.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/pcatables.h"
#include "multivariate/pcoplots.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/readcount.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace lp = geometry::landpca;
namespace lpl = geometry::landplots;

namespace views = geometry::shapepcaviews;
using views::plotBox;

// Builds the pages in tab order and connects their controls. The handlers pass no values along: a
// plotting method reads its controls afresh when it is called, so a new control needs a connection
// here and a read there.
TlandpcaForm::TlandpcaForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Landmarks PCA");
    setHelpPage("landpca.html");
    resize(555, 449);

    summaryGrid = ui::named(new ui::ResultGrid(this), "summaryGrid");
    summaryGrid->setDefaultColWidth(80);
    const ui::SidePage summary = addSidePage("Summary", summaryGrid);
    summary.add(new QLabel("Groups", summary.page));
    groupsCombo =
        summary.add(ui::comboBox("groupsCombo", {"Disregard", "Within-group", "Between-group"}, summary.page));
    summary.add(new QLabel("Missing values", summary.page));
    // The entries stand in the order of MissingMode, since compute casts the index to that type:
    // index 1 must stay iterative imputation. The groups list above is cast to GroupMode in the
    // same way.
    missingCombo = summary.add(ui::comboBox(
        "missingCombo", {"Mean value imputation", "Iterative imputation", "Pairwise deletion"}, summary.page));
    summary.add(new QLabel("Bootstrap N:", summary.page));
    bootNumber = summary.add(ui::countBox("bootNumber", "0", summary.page));
    recomputeButton = summary.add(ui::pushButton("Recompute", "recomputeButton", summary.page));
    registerComputeControl(recomputeButton);
    connect(recomputeButton, &QPushButton::clicked, this, &TlandpcaForm::recompute);

    PaintBox1 = plotBox(this, "PaintBox1");
    const ui::SidePage scatter = addSidePage("Scatter plot", PaintBox1);
    std::tie(pc1Combo, pc2Combo) = views::addAxisLists(scatter, [this] { columnsplot1(); });
    // Pairs a pointer to the member with the caption and object name, so that one loop can create,
    // store and connect the seven boxes. A box added to this table redraws the score plot when
    // toggled.
    const std::pair<QCheckBox* TlandpcaForm::*, std::pair<const char*, const char*>> scatterBoxes[] = {
        {&TlandpcaForm::ellipseCheck, {"95% ellipses", "ellipseCheck"}},
        {&TlandpcaForm::convexCheck, {"Convex hulls", "convexCheck"}},
        {&TlandpcaForm::mstCheck, {"Min. spanning tree", "mstCheck"}},
        {&TlandpcaForm::labelsCheck, {"Row labels", "labelsCheck"}},
        {&TlandpcaForm::grouplabelsCheck, {"Group labels", "grouplabelsCheck"}},
        {&TlandpcaForm::biplotCheck, {"Biplot", "biplotCheck"}},
        {&TlandpcaForm::scaleCheck, {"Eigenvalue scale", "scaleCheck"}}};
    for (const auto& [member, texts] : scatterBoxes) {
        this->*member = scatter.add(ui::checkBox(texts.first, texts.second, scatter.page));
        connect(this->*member, &QCheckBox::toggled, this, [this] { columnsplot1(); });
    }
    // A second connection for this box: the loop above already redraws the plot, but the score
    // table uses the same scaling and has to follow it.
    connect(scaleCheck, &QCheckBox::toggled, this, [this] { fillscoretable(); });
    graphsetButton = scatter.add(ui::pushButton("Graph settings", "graphsetButton", scatter.page));

    Grid1 = views::addTablePage(this, "Scores", "Grid1");

    PaintBox2 = plotBox(this, "PaintBox2");
    const ui::SidePage deform = addSidePage("Deformations", PaintBox2);
    vectorCheck = deform.add(ui::checkBox("Vectors", "vectorCheck", deform.page, true));
    splineCheck = deform.add(ui::checkBox("Grid (relative warp)", "splineCheck", deform.page, true));
    jacobiCheck = deform.add(ui::checkBox("Expansion factors", "jacobiCheck", deform.page));
    linkCheck = deform.add(ui::checkBox("Links", "linkCheck", deform.page, true));
    deform.add(new QLabel("Grid lines", deform.page));
    gridlinesSpin = deform.add(ui::spinBox("gridlinesSpin", 4, 50, 20, deform.page));
    deform.add(new QLabel("Component", deform.page));
    compoCombo = deform.add(ui::comboBox("compoCombo", {}, deform.page));
    eigenvalCheck = deform.add(ui::checkBox("Eigenvalue scale", "eigenvalCheck", deform.page));
    scoreSpin = views::addScoreSpin(deform, 0.1);
    for (QCheckBox* box : {vectorCheck, splineCheck, jacobiCheck, linkCheck, eigenvalCheck})
        connect(box, &QCheckBox::toggled, this, [this] { columnsplot2(); });
    connect(gridlinesSpin, &QSpinBox::valueChanged, this, [this] { columnsplot2(); });
    connect(scoreSpin, &QDoubleSpinBox::valueChanged, this, [this] { columnsplot2(); });
    connect(compoCombo, &QComboBox::currentIndexChanged, this, [this] { columnsplot2(); });
    graphsetButton2 = deform.add(ui::pushButton("Graph settings", "graphsetButton2", deform.page));

    Grid2 = views::addTablePage(this, "Loadings", "Grid2");

    PaintBox3 = plotBox(this, "PaintBox3");
    const ui::SidePage scree = addSidePage("Scree plot", PaintBox3);
    brstickCheck = scree.add(ui::checkBox("Broken stick", "brstickCheck", scree.page));
    connect(brstickCheck, &QCheckBox::toggled, this, [this] { columnsplot3(); });
    graphsetButton3 = scree.add(ui::pushButton("Graph settings", "graphsetButton3", scree.page));

    views::connectGraphSettings(this, {{graphsetButton, &grc1}, {graphsetButton2, &grc2}, {graphsetButton3, &grc3}});
    TabControl1()->setCurrentIndex(0);
}

TlandpcaForm::~TlandpcaForm()
{
    graph::freegraph(grc1);
    graph::freegraph(grc2);
    graph::freegraph(grc3);
}

// Does nothing while a task is running or without a main window, and leaves the present results
// alone when no selection is delivered or its size is refused.
void TlandpcaForm::execute()
{
    if (processing() || !ui::mainForm())
        return;
    numlib::TmyarrayP fetched;
    if (!ui::mainForm()->getarray(fetched, false))
        return;
    // One row would leave no component, as their number is at most the rows less one. Two rows and
    // six columns give min(6, 1) = 1.
    if (fetched->numrows < 2 || fetched->numcolumns < 2) {
        ui::Dialogs::error(lp::kTooSmall);
        return;
    }
    if (fetched->numcolumns > lp::kMaxColumns) {
        ui::Dialogs::error(lp::kTooManyColumns);
        return;
    }
    // Ownership moves into a shared pointer because the completion callback holds the record
    // during the run and m_record holds it after a success.
    compute(std::shared_ptr<numlib::Tmyarray>(std::move(fetched)));
}

// Repeats the computation with the options as they are now, on the stored record, without fetching
// the selection again. m_record is set in show, so this does nothing until a first run has
// succeeded.
void TlandpcaForm::recompute()
{
    if (m_record && !processing())
        compute(m_record);
}

// Reads all options from the controls before the task starts and captures them by value, so the
// task itself touches no widget. A bootstrap count that cannot be read ends the run here with the
// window unchanged.
void TlandpcaForm::compute(std::shared_ptr<numlib::Tmyarray> record)
{
    const auto bootn = ui::readCount(bootNumber, 0, lp::kMaxBootstrap, "Bootstrap N");
    if (!bootn)
        return;
    lp::Options options;
    // An empty choice has index -1, which the clamp turns into 0, the first mode; the cast then
    // cannot give a value outside the enumeration.
    options.groups = static_cast<lp::GroupMode>(std::clamp(groupsCombo->currentIndex(), 0, 2));
    options.missing = static_cast<lp::MissingMode>(std::clamp(missingCombo->currentIndex(), 0, 2));
    options.bootn = *bootn;
    // The task works on its own copy of the selection.
    lp::Input input = multivariate::pca::inputOf(*record);
    // Random numbers and progress are needed by the bootstrap alone, so both task flags follow
    // this one condition.
    const bool boot = options.bootn > 0;
    ui::runTask(
        this,
        [input = std::move(input), options](const base::ProgressCallback& progress) {
            // A failure is reported here, inside the task, yet the result is still returned: show
            // has to look at the error text again before it uses anything.
            lp::Result r = lp::compute(input, options, progress);
            if (!r.error.empty())
                base::showError(r.error);
            return r;
        },
        [this, record, requested = options.bootn](lp::Result result) {
            show(std::move(result), record, requested);
        },
        {.random = boot, .progress = boot});
}

// Takes over a finished run. The order matters: first the refusal and the failure, then the new
// state, then the lists, and last the plots that read the lists.
void TlandpcaForm::show(lp::Result result, std::shared_ptr<numlib::Tmyarray> record, int requestedBoot)
{
    // Comes before the error test, so a refused bootstrap sets the count back to 0 whether or not
    // the rest of the computation succeeded.
    if (result.bootRefused)
        bootNumber->setText("0");
    // After a failure the earlier record and result stay in place and still belong together.
    if (!result.error.empty())
        return;
    // These two must change together: the tables take their row and column counts from the result
    // and their names from the record. They are also set before the lists are filled, as a change
    // of the component list calls columnsplot2.
    m_record = std::move(record);
    m_result = std::move(result);
    // The distances belong to the old rows and are computed again when the tree is next wanted.
    // Clearing the frame makes the next grid take its extent from the new shape, and the first
    // flag makes columnsplot2 set the score to 0.
    m_distmat.reset();
    m_frame = {};
    first = true;
    // The choice has no effect on a selection without missing cells, nor does the group mode with
    // fewer than two groups.
    missingCombo->setEnabled(m_result.nmiss > 0);
    groupsCombo->setEnabled(m_record->numgroups1 > 1);
    fillsummary(requestedBoot);
    fillcomponentlists();
    columnsplot1();
    columnsplot2();
    columnsplot3();
    fillscoretable();
    filloadtable();
    // The qualified name is needed because the show declared in this class hides the one of
    // QWidget.
    QWidget::show();
}

// Takes the count that was asked for, since the result holds 0 after a refusal and could not tell
// that case from a run without bootstrap.
void TlandpcaForm::fillsummary(int requestedBoot)
{
    const lp::Result& r = m_result;
    multivariate::pcatables::fillSummary(summaryGrid, r.numcomp, r.d, r.total, requestedBoot != 0, r.bootDone,
                                         r.booteiglo, r.booteighi);
}

// Offers the listed components, those whose eigenvalue is not practically zero, so the lists can
// be shorter than the tables. Entry 0 is component 1, hence the + 1 wherever an index is read.
void TlandpcaForm::fillcomponentlists()
{
    multivariate::pcatables::fillComponentLists(m_result.listed, pc1Combo, pc2Combo, compoCombo);
}

// Also runs when the scale box is toggled, which can happen before there is a result; the guard
// covers that case.
void TlandpcaForm::fillscoretable()
{
    if (!m_record || m_result.numcomp == 0)
        return;
    const lp::Result& r = m_result;
    const bool scaled = scaleCheck->isChecked();
    multivariate::pcatables::fillComponentTable(Grid1, r.M, r.numcomp, m_record->rownames,
                                                [&r, scaled](int i, int k) { return lp::score(r, i, k, scaled); });
}

// Shows the loadings as they are in V, one row for each data column; the eigenvalue scale boxes do
// not alter this table.
void TlandpcaForm::filloadtable()
{
    if (!m_record || m_result.numcomp == 0)
        return;
    const lp::Result& r = m_result;
    multivariate::pcatables::fillComponentTable(Grid2, r.N, r.numcomp, m_record->colnames,
                                                [&r](int j, int k) { return r.V[j][k]; });
}


void TlandpcaForm::columnsplot1()
{
    if (!m_record || pc1Combo->count() == 0 || pc2Combo->count() == 0)
        return;
    // These settings are made when prepare answers true; other redraws leave the axes and the
    // button as they are.
    if (views::prepare(grc1, PaintBox1, this, [this] { columnsplot1(); })) {
        grc1->axes = true;
        grc1->centerAx = true;
        graphsetButton->setEnabled(true);
    }
    graph::setscale(*grc1);
    const lp::Result& r = m_result;
    const int c1 = pc1Combo->currentIndex() + 1, c2 = pc2Combo->currentIndex() + 1;
    const bool scaled = scaleCheck->isChecked();
    // Repeats for the loadings the scaling that lp::score applies to the scores, so that points
    // and biplot arrows match. An eigenvalue of 4 gives 1 / 2 = 0.5; a zero eigenvalue gives 0
    // instead of a division by zero.
    auto factor = [&r, scaled](int c) {
        const double d = r.d[static_cast<std::size_t>(c)];
        return !scaled ? 1.0 : d > 0 ? 1 / std::sqrt(d) : 0.0;
    };
    const double a = factor(c1), b = factor(c2);
    const auto M = static_cast<std::size_t>(r.M), N = static_cast<std::size_t>(r.N);
    // One element more than needed, because the arrays are 1-based and slot 0 is unused.
    TarrayE x(M + 1, 0.0), y(M + 1, 0.0), bx(N + 1, 0.0), by(N + 1, 0.0);
    for (std::size_t i = 1; i <= M; ++i) {
        x[i] = lp::score(r, static_cast<std::int32_t>(i), c1, scaled);
        y[i] = lp::score(r, static_cast<std::int32_t>(i), c2, scaled);
    }
    for (std::size_t j = 1; j <= N; ++j) {
        bx[j] = a * r.V[static_cast<std::int32_t>(j)][c1];
        by[j] = b * r.V[static_cast<std::int32_t>(j)][c2];
    }
    lpl::ScatterOptions o;
    o.cx = c1;
    o.cy = c2;
    o.biplot = biplotCheck->isChecked();
    o.labels = labelsCheck->isChecked();
    o.hulls = convexCheck->isChecked();
    o.ellipses = ellipseCheck->isChecked();
    o.tree = mstCheck->isChecked();
    o.grouplabels = grouplabelsCheck->isChecked();
    // The distances depend on the data and not on the components or the scaling, so they are
    // computed when the tree is first asked for and kept until show drops them. If two rows share
    // no column, err is set, the matrix is discarded and the plot is drawn without a tree.
    if (o.tree && !m_distmat) {
        int err = 0;
        m_distmat = lp::distances(r, err);
        if (err != 0)
            m_distmat.reset();
    }
    // Points into m_distmat without owning it, so the matrix must not be reset before the drawing
    // call returns.
    o.distmat = o.tree && m_distmat ? &*m_distmat : nullptr;
    lpl::columnsplot1(*grc1, x, y, multivariate::pcoplots::rowsOf(*m_record), bx, by, m_record->colnames, o);
    graph::drawgraph(*grc1);
}

// Draws the mean shape displaced along the chosen component. It returns early when no component is
// listed, which keeps the index below from becoming 0.
void TlandpcaForm::columnsplot2()
{
    if (!m_record || compoCombo->count() == 0)
        return;
    if (views::prepare(grc2, PaintBox2, this, [this] { columnsplot2(); }))
        graphsetButton2->setEnabled(true);
    const lp::Result& r = m_result;
    const int c = compoCombo->currentIndex() + 1;
    const double d = r.d[static_cast<std::size_t>(c)];
    // The reverse of the factor for the scores: the loadings are multiplied by the root of the
    // eigenvalue, so the score box then counts standard deviations. With d = 0.04 the factor is
    // 0.2, and a loading of 0.5 at score 2 moves the coordinate by 0.2.
    const double f = eigenvalCheck->isChecked() ? (d > 0 ? std::sqrt(d) : 0.0) : 1.0;
    TarrayE L(static_cast<std::size_t>(r.N) + 1, 0.0);
    for (int j = 1; j <= r.N; ++j)
        L[static_cast<std::size_t>(j)] = f * r.V[j][c];
    graph::setscale(*grc2);
    // A new result starts from the undeformed mean. The blocker is needed because valueChanged is
    // connected to this method, which would otherwise be entered again from within itself.
    if (first) {
        const QSignalBlocker block(scoreSpin);
        scoreSpin->setValue(0);
    }
    // Expansion factors and line count affect the grid alone, so they are disabled without it.
    jacobiCheck->setEnabled(splineCheck->isChecked());
    gridlinesSpin->setEnabled(splineCheck->isChecked());
    lpl::DeformOptions o;
    o.score = scoreSpin->value();
    o.vectors = vectorCheck->isChecked();
    o.grid = splineCheck->isChecked();
    o.expansion = jacobiCheck->isChecked();
    o.links = linkCheck->isChecked();
    o.gridlines = gridlinesSpin->value();
    // Fetched at each redraw, so links edited in the main window appear the next time this plot is
    // drawn.
    const auto links = ui::mainForm() ? ui::mainForm()->landmarkpolygons() : std::vector<std::vector<int>>{};
    lpl::columnsplot2(*grc2, r.meanshape, L, r.N, links, o, m_frame);
    graph::setscale(*grc2);
    graph::drawgraph(*grc2);
    // Cleared at the end, so that a later change of component or option keeps the score the user
    // has set.
    first = false;
}

void TlandpcaForm::columnsplot3()
{
    if (!m_record || m_result.numcomp == 0)
        return;
    if (views::prepare(grc3, PaintBox3, this, [this] { columnsplot3(); })) {
        grc3->axes = true;
        graphsetButton3->setEnabled(true);
    }
    graph::setscale(*grc3);
    const lp::Result& r = m_result;
    // Holds the eigenvalues as percentages of the total: 6, 3 and 1 with a total of 10 become 60,
    // 30 and 10.
    TarrayE p(static_cast<std::size_t>(r.numcomp) + 1, 0.0);
    for (int i = 1; i <= r.numcomp; ++i)
        p[static_cast<std::size_t>(i)] = 100 * r.d[static_cast<std::size_t>(i)] / r.total;
    // The bounds are filled when all replicates have run; after a cancelled or refused bootstrap
    // null pointers are passed and no bars are drawn.
    const bool bars = r.bootn > 0 && r.bootDone;
    lpl::columnsplot3(*grc3, p, r.numcomp, bars ? &r.booteiglo : nullptr, bars ? &r.booteighi : nullptr,
                      brstickCheck->isChecked());
    graph::setscale(*grc3);
    graph::drawgraph(*grc3);
}
