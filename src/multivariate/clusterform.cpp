/*
 * Runs a clustering from the window's controls and draws the tree it yields. A run passes through
 * three stages: the selection is fetched and its size checked, make turns the controls into a
 * self-contained job, and showTree takes over the result. From then on m_data, m_result and
 * m_shown describe the tree on screen, and drawing, sizing and saving read these rather than the
 * controls, so a changed method or index has no effect on the picture until the next run. Rotation
 * and collapsing are the exceptions, read from their check boxes at each drawing. Drawing also
 * leaves behind the leaf orders and label widths that saving and sizing need, so it has to come
 * before them.
 */
#include "multivariate/clusterform.h"

#include "multivariate/indexcombo.h"
#include "ui/radiogroup.h"
#include "multivariate/treefiles.h"
#include "multivariate/treeplotframe.h"

#include "base/messages.h"
#include "base/platformrandom.h"
#include "base/format.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/indexmatrix.h"
#include "numlib/distances.h"
#include "numlib/mixeddist.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/mixeddistform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace cl = multivariate::cluster;

namespace {

// Every run holds the generators (a bootstrap draws) and shows its progress.
const ui::RunOptions kRun{.random = true, .progress = true};

} // namespace

TclusterForm::TclusterForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    const auto frame = multivariate::treeplot::addScrolledTree(this, grc, 180);
    ScrollBox1 = frame.scroll;
    PaintBox1 = frame.paint;
    QWidget* panel = frame.panel;
    QVBoxLayout* col = frame.column;
    col->addWidget(new QLabel("Algorithm", panel));
    // The entries stand in the order of cl::Method. Position 2 is Ward's method, which
    // algoComboChange tests by number and make uses as its upper bound, so a new entry means
    // changing the enum and both places.
    algoCombo = ui::comboBox("algoCombo", {"Paired group (UPGMA)", "Single linkage", "Ward's method"}, panel);
    col->addWidget(algoCombo);
    corrCombo = multivariate::treeplot::addIndexCombo(frame);
    twowayCheck = ui::checkBox("Two-way", "twowayCheck", panel);
    col->addWidget(twowayCheck);
    col->addWidget(ui::radioGroup("Constraints", QString(), panel,
                                  {{"None", "noneRadio", &noneRadio},
                                   {"Stratigraphic", "stratRadio", &stratRadio},
                                   {"Groups", "groupRadio", &groupRadio}}));
    collapseCheck = ui::checkBox("Collapse to groups", "collapseCheck", panel);
    // groupRadioChange only runs when a radio changes, so the greyed state at the start is set by
    // hand.
    collapseCheck->setEnabled(false);
    col->addWidget(collapseCheck);
    auto* bootRow = new QHBoxLayout;
    bootRow->addWidget(new QLabel("Boot N:", panel));
    bootEdit = ui::countBox("bootEdit", "0", panel);
    bootRow->addWidget(bootEdit);
    col->addLayout(bootRow);
    recomputeButton = ui::pushButton("Compute", "recomputeButton", panel);
    col->addWidget(recomputeButton);
    flipCheck = ui::checkBox("Rotate dendrogram", "flipCheck", panel);
    col->addWidget(flipCheck);
    auto* zoomRow = new QHBoxLayout;
    zoomRow->addWidget(new QLabel("Zoom:", panel));
    plusButton = ui::pushButton("+", "plusButton", panel);
    minusButton = ui::pushButton("-", "minusButton", panel);
    zoomRow->addWidget(plusButton);
    zoomRow->addWidget(minusButton);
    col->addLayout(zoomRow);
    auto* cophRow = new QHBoxLayout;
    cophLabel1 = ui::named(new QLabel("Cophen. corr.:", panel), "cophLabel1");
    cophLabel2 = ui::named(new QLabel(panel), "cophLabel2");
    registerResultWidgets({cophLabel2});
    cophRow->addWidget(cophLabel1);
    cophRow->addWidget(cophLabel2);
    col->addLayout(cophRow);
    saveButton = ui::pushButton("Save Nexus", "saveButton", panel);
    savematButton = ui::pushButton("Save matrix", "savematButton", panel);
    col->addWidget(saveButton);
    col->addWidget(savematButton);
    addSettingsButton(col);
    col->addStretch(1);

    // Everything that reads or redraws the tree waits while a run goes on.
    for (QWidget* w : std::initializer_list<QWidget*>{recomputeButton, plusButton, minusButton, saveButton,
                                                      graphsetButton, flipCheck, savematButton})
        registerComputeControl(w);
    // This handler and the one for the radios are not wrapped in whenIdle: they only enable or
    // grey other controls and leave the tree and the graph alone.
    connect(algoCombo, &QComboBox::currentIndexChanged, this, [this] { algoComboChange(); });
    // A change of radio toggles two buttons, the one released and the one pressed, so the handler
    // can run twice. That does no harm, since it reads the state of groupRadio instead of counting
    // changes.
    for (QRadioButton* r : {noneRadio, stratRadio, groupRadio})
        connect(r, &QRadioButton::toggled, this, [this] { groupRadioChange(); });
    m_options.choice(algoCombo, &cl::Options::method);
    m_options.flag(twowayCheck, &cl::Options::twoway);
    m_options.choice({noneRadio, stratRadio, groupRadio}, &cl::Options::constraint);
    m_options.whole(bootEdit, &cl::Options::bootn, cl::kBootstrap);
    connect(recomputeButton, &QPushButton::clicked, this, whenIdle([this] { rerun(); }));
    connect(flipCheck, &QCheckBox::toggled, this, whenIdle([this] { flipCheckChange(); }));
    // Zooming in ends at 1, the bitmap's own size: two clicks on minus give 0.5 and 0.25, two on
    // plus lead back to 0.5 and 1, and a third on plus does nothing.
    connect(plusButton, &QPushButton::clicked, this, whenIdle([this] {
                if (m_zoom < 1)
                    setZoom(m_zoom * 2);
            }));
    connect(minusButton, &QPushButton::clicked, this, whenIdle([this] { setZoom(m_zoom / 2); }));
    connect(saveButton, &QPushButton::clicked, this, whenIdle([this] { saveButtonClick(); }));
    connect(savematButton, &QPushButton::clicked, this, whenIdle([this] { savematButtonClick(); }));
}

TclusterForm::~TclusterForm() = default;

void TclusterForm::execute()
{
    // The graph exists before the first run, so that "Graph settings" (a
    // compute control) is enabled again when the run ends.
    ensureGraph();
    run(
        ui::selection(ui::fetch::array,
                      [](numlib::TmyarrayP& fetched) {
                          Selected s;
                          const int rows = fetched->numrows;
                          // With 1 row the run is refused, 2 to 800 rows pass silently, 801 to
                          // 8000 pass after a warning, and 8001 are refused. The record is handed
                          // on in each case; only the error text marks a refusal.
                          if (rows < 2 || rows > cl::kMaxRows)
                              s.error = rows < 2 ? cl::kTooFewRows : cl::kTooManyRows;
                          else if (rows > cl::kBigRows)
                              ui::Dialogs::warning(cl::kCompressed);
                          // Shared ownership lets showTree keep the same record as m_data, which
                          // later redraws and saves read.
                          s.record = std::shared_ptr<numlib::Tmyarray>(std::move(fetched));
                          return s;
                      }),
        ui::fresh([this](const Selected& s) { return make(s); }),
        [this](Grown grown, const Selected& s) { showTree(std::move(grown), s); }, kRun);
}

void TclusterForm::algoComboChange()
{
    // The index list is greyed for Ward's method and when the data of the shown tree has a single
    // column. Before a first result m_data is null and only the algorithm counts. showTree calls
    // this again because the column count may have changed with the data.
    corrCombo->setEnabled(algoCombo->currentIndex() != 2 && !(m_data && m_data->numcolumns == 1));
}

void TclusterForm::groupRadioChange()
{
    // A drawing option, read when the tree is drawn: like the constraint
    // radios it stays free while a run goes on.
    collapseCheck->setEnabled(groupRadio->isChecked());
}

// Reads the controls once and copies what the computation needs into the returned Run, so later
// changes to the controls cannot reach a run under way. An empty return means that an option was
// refused and there is nothing to compute.
std::optional<TclusterForm::Run> TclusterForm::make(const Selected& selected)
{
    const std::optional<cl::Options> read = m_options.read();
    if (!read)
        return std::nullopt;
    cl::Options o = *read;
    o.method = static_cast<cl::Method>(std::clamp(static_cast<int>(o.method), 0, 2));
    // A negative position matches no enumerator and is taken as no constraint.
    if (static_cast<int>(o.constraint) < 0)
        o.constraint = cl::Constraint::None;
    o.index = multivariate::distanceIndex(corrCombo);
    // Ward's method is Euclidean whatever the greyed index list holds, and is
    // checked as such.
    if (o.method == cl::Method::Ward) {
        // Without the blocker this change would reach the combo's listeners as if the user had
        // picked an index.
        const QSignalBlocker block(corrCombo);
        corrCombo->setCurrentIndex(numlib::kEuclidean);
        o.index = numlib::kEuclidean;
    }
    const numlib::Tmyarray& data = *selected.record;
    const int M = data.numrows;
    const int N = data.numcolumns;
    // checkOptions reports one objection at a time, so the checks are repeated until none is left.
    // A check that does not stop the run has to change the option it objected to, as the resetting
    // ones set bootn to 0; otherwise the same message would come back without end.
    for (;;) {
        const cl::OptionCheck check = cl::checkOptions(o, M, N);
        if (check.text.empty())
            break;
        ui::showError(check.text);
        // checkOptions has already put 0 into o; this brings the box into line with it.
        if (check.reset)
            m_options.put(bootEdit, "0");
        if (check.uncheckTwoway) {
            const QSignalBlocker block(twowayCheck);
            twowayCheck->setChecked(false);
        }
        if (check.stop)
            return std::nullopt;
    }

    Run run;
    run.options = o;
    cl::Input& in = run.input;
    in.arr = data.arr;
    in.M = M;
    in.N = N;
    in.rownames = data.rownames;
    in.colnames = data.colnames;
    in.rowcolors.assign(static_cast<std::size_t>(M), graph::kBlack);
    // The record counts colours from 1 and the input from 0, so row 1's colour moves from [1] to
    // [0]. Rows beyond the end of a short colour list stay black.
    for (int i = 1; i <= M; ++i)
        if (static_cast<std::size_t>(i) < data.rowcolors.size())
            in.rowcolors[static_cast<std::size_t>(i - 1)] = data.rowcolors[static_cast<std::size_t>(i)];
    // Label numbers are used from position 1, so 5 rows need a list of at least 6 entries.
    // Otherwise groups stays empty, which means that no labels are given.
    if (data.numgroups1 > 0 && static_cast<int>(data.group1nums.size()) > M)
        in.groups = data.group1nums;
    in.datatypes = data.datatypes;
    // The task never asks: the choices of a mixed index are asked now.
    if (o.index == numlib::kMixed)
        in.mixed = ui::askMixedChoices(data.datatypes, this);
    return run;
}

TclusterForm::Grown TclusterForm::Run::operator()(const Selected&, const base::ProgressCallback& progress) const
{
    // The fixed seed puts this generator into the same state before each run, so what a run draws
    // from it is repeated when the run is.
    base::platformRandom().setSeed(5);
    Grown grown{cl::compute(input, options, progress), options, {}};
    // An error does not always mean that there is no tree: in two-way mode the row tree can stand
    // while the column tree failed, which is why two-way drawing tests both roots.
    grown.error = grown.tree.error;
    return grown;
}

void TclusterForm::ensureGraph()
{
    if (grc)
        return;
    // This fills grc, so the settings below must follow it. The callback looks at m_shown when it
    // is called, so one callback serves both kinds of tree.
    grc.beginDrawing([this] {
        if (m_shown.twoway)
            plotPageTwoWay();
        else
            plotPage();
    });
    grc->frame = false;
    grc->axes = true;
    grc->fixedlabels = true;
    grc->filledpoly = true;
    grc->scrollbox = true;
    grc->vertfontrotation = 90;
}

void TclusterForm::showTree(Grown grown, const Selected& selected)
{
    // A bootstrap that stopped says so; its tree holds the counts of the
    // replicates before.
    if (!grown.tree.warning.empty())
        ui::showError(grown.tree.warning);
    // These three are replaced together, before anything is drawn, because the drawing methods
    // combine them: a tree paired with another run's data or options would get wrong labels, axis
    // or size.
    m_data = selected.record;
    m_result = std::move(grown.tree);
    m_shown = grown.options;
    // A new tree is shown whole; a failed run keeps the zoom of the tree kept.
    setZoom(1);
    algoComboChange();
    ensureGraph();
    graph::cleargraph(*grc);
    if (!m_shown.twoway) {
        cophLabel1->setVisible(true);
        cophLabel2->setVisible(true);
        cophLabel2->setText(m_result.cophDefined ? QString::fromStdString(numlib::num(m_result.coph, 4)) : "Undef");
        // Rotation is for a one-way tree, Save matrix for a two-way one.
        flipCheck->setEnabled(true);
        savematButton->setEnabled(false);
        plotPage();
    } else {
        cophLabel1->setVisible(false);
        cophLabel2->setVisible(false);
        {
            const QSignalBlocker block(flipCheck);
            flipCheck->setChecked(false);
        }
        flipCheck->setEnabled(false);
        savematButton->setEnabled(true);
        if (m_result.cols.root >= 0)
            plotPageTwoWay();
    }
    graph::drawgraph(*grc);
    formResize();
    // The two-way page is drawn twice. The first pass measures the labels, formResize uses those
    // widths to size the bitmap, and this pass lays the page out again at the final size.
    if (m_shown.twoway && m_result.cols.root >= 0) {
        plotPageTwoWay();
        graph::drawgraph(*grc);
    }
}

void TclusterForm::plotPage()
{
    if (!grc || m_result.rows.root < 0)
        return;
    cl::DendrogramLook look;
    look.rotated = flipCheck->isChecked();
    // The tree's levels are similarities, with distances held as negative numbers, so on a
    // distance scale a node at level -2.5 is to read 2.5.
    look.distanceScale =
        m_shown.method == cl::Method::Ward || multivariate::indexmatrix::isDistanceScale(m_shown.index);
    // The check box can stay ticked while it is greyed, so the constraint of the shown run is
    // tested as well.
    look.collapse = m_shown.constraint == cl::Constraint::Groups && collapseCheck->isChecked();
    look.bootn = m_shown.bootn;
    look.leaflevel = m_result.leaflevel;
    graph::setscale(*grc);
    m_qpermut = cl::plotpage(*grc, m_result.rows, look);
}

void TclusterForm::plotPageTwoWay()
{
    if (!grc || m_result.rows.root < 0 || m_result.cols.root < 0)
        return;
    graph::setscale(*grc);
    // Both trees go in as copies, while plotPage lets its call write into m_result.rows. What
    // comes back is the two leaf orders, used by "Save matrix", and the label widths, used by
    // formResize.
    cl::plotpagetwoway(
        *grc, m_result.rows, m_result.cols, m_data->arr, m_data->numrows, m_data->numcolumns, m_result.mincolscale,
        m_result.maxcolscale, [this](const std::string& text) { return graph::graphtextwidth(*grc, text); }, m_qpermut,
        m_rpermut, m_maxqlabelwidth, m_maxrlabelwidth);
}

void TclusterForm::saveButtonClick()
{
    // The question about a stale tree stands last, so it is asked only when there is a tree to
    // save.
    if (!m_data || m_result.rows.root < 0 || !multivariate::treeplot::passesShownTreeOn(*this, cl::kStaleSave))
        return;
    const auto answer = ui::Dialogs::saveFile("Save Nexus", {}, {});
    if (!answer)
        return;
    multivariate::treefiles::writeFile(
        answer->path.toStdString(),
        multivariate::treefiles::nexusFile(multivariate::treefiles::clusterTreeText(m_result.rows, m_result.bootn)));
}

void TclusterForm::savematButtonClick()
{
    if (!m_data || !m_shown.twoway || m_result.rows.root < 0 || m_result.cols.root < 0 ||
        !multivariate::treeplot::passesShownTreeOn(*this, cl::kStaleMatrix))
        return;
    const auto answer = ui::Dialogs::saveFile("Save matrix", {}, {});
    if (!answer)
        return;
    // The matrix is written in the leaf orders left by the last two-way drawing, so the file
    // matches the picture.
    const numlib::Tmyarray& d = *m_data;
    multivariate::treefiles::writeNativeFile(
        answer->path.toStdString(), multivariate::treefiles::twowayMatrixText(
                                        d.arr, d.numrows, d.numcolumns, d.rownames, d.colnames, m_qpermut, m_rpermut));
}

void TclusterForm::formResize()
{
    if (!grc || !m_data)
        return;
    const int M = m_data->numrows;
    const QSize view = ScrollBox1->viewport()->size();
    if (!m_shown.twoway) {
        multivariate::treeplot::sizeOneWayTree(*grc, PaintBox1, view, flipCheck->isChecked(), M, cl::kBigRows);
        return;
    }
    const int N = m_data->numcolumns;
    const bool big = M > cl::kBigRows;
    // Each row and column gets 10 pixels on both sides of the bitmap, plus margins and labels: 20
    // rows and 10 columns need 410 pixels and the widest label, or the viewport's size if that is
    // larger. Above 800 rows both sides are fixed at 8100.
    const double w = big ? 8100 : std::max<double>(view.width(), 10.0 * M + 10.0 * N + 10 + m_maxrlabelwidth + 100);
    const double h = big ? 8100 : std::max<double>(view.height(), 10.0 * M + 10.0 * N + 10 + m_maxqlabelwidth + 100);
    multivariate::treeplot::sizeTreeBitmap(*grc, PaintBox1, QSize(static_cast<int>(w), static_cast<int>(h)), M,
                                           cl::kBigRows);
}

void TclusterForm::flipCheckChange()
{
    if (m_shown.twoway || !grc)
        return;
    // Labels lie flat when the leaves are on the right and stand upright otherwise. The angle is
    // set before plotPage so that the new drawing uses it.
    grc->vertfontrotation = flipCheck->isChecked() ? 0 : 90;
    plotPage();
    formResize();
}

void TclusterForm::setZoom(double zoom)
{
    m_zoom = zoom;
    PaintBox1->setDisplayScale(zoom);
    // The exact comparison works because the zoom starts at 1 and is only halved or doubled, which
    // loses no precision.
    if (zoom == 1.0)
        PaintBox1->resize(PaintBox1->image().size());
}
