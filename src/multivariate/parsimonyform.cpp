/*
 * Runs the parsimony window: it loads a character matrix, starts a search and draws the stored
 * trees, their consensus and the spread of tree lengths. execute puts a fresh engine behind the
 * window, and computeButtonClick searches on a second engine that takes its place when the run
 * ends. The drawing methods read m_engine and return at once while m_running is set, so a finished
 * run has to clear that flag before it draws. Single trees are drawn and exported from
 * reconstructed copies, which keeps the stored forest as the search left it. enableTreeControls
 * must follow a change to the trees, the plots or m_running, since it derives the state of the
 * controls from them.
 */
#include "multivariate/parsimonyform.h"

#include "base/format.h"
#include "base/messages.h"
#include "base/platformrandom.h"
#include "graph/core/scaling.h"
#include "graph/core/seriesbuilders.h"
#include "graph/core/texts.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/parsimonyconsensus.h"
#include "ui/radiogroup.h"
#include "multivariate/treedraw.h"
#include "multivariate/treefiles.h"
#include "shell/document/document.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace ps = multivariate::parsimony;
namespace td = multivariate::treedraw;

namespace {

constexpr std::uint32_t kStateRed = 0xffff0000u;
// Used for the support values, and for the label of a taxon that has no row colour.
constexpr std::uint32_t kSupportBlack = 0xff000000u;

} // namespace

TparsimonyForm::TparsimonyForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    // Search
    auto* searchPage = new QWidget(this);
    auto* searchLayout = new QVBoxLayout(searchPage);
    QGroupBox* algo = ui::radioGroup("Algorithm", "GroupBox1", searchPage,
                                     {{"Exhaustive", "exhaustiveRadio", &exhaustiveRadio},
                                      {"Branch and bound", "branchboundRadio", &branchboundRadio},
                                      {"Heuristic, NNI", "nniRadio", &nniRadio},
                                      {"Heuristic, SPR", "sprRadio", &sprRadio},
                                      {"Heuristic, TBR", "tbrRadio", &tbrRadio}});
    QGroupBox* chars =
        ui::radioGroup("Characters", "GroupBox2", searchPage,
                       {{"Unordered", "unorderedRadio", &unorderedRadio}, {"Ordered", "orderedRadio", &orderedRadio}});
    auto* numbers = new QFormLayout;
    bootNumber = ui::lineEdit("bootNumber", searchPage, "0");
    bremerNumber = ui::lineEdit("bremerNumber", searchPage, "0");
    reorderNumber = ui::lineEdit("reorderNumber", searchPage, "9");
    seedNumber = ui::lineEdit("seedNumber", searchPage, "0");
    // Ties each field to a member of SearchOptions and its permitted range, so that Compute gets
    // all four numbers from one read() or none.
    m_options.whole(bootNumber, &ps::SearchOptions::boot, ps::kBootReplicates);
    m_options.whole(bremerNumber, &ps::SearchOptions::bremer, ps::kLongestKept);
    m_options.whole(reorderNumber, &ps::SearchOptions::reorder, ps::kReorderings);
    m_options.whole(seedNumber, &ps::SearchOptions::seed, ps::kSeed);
    numbers->addRow("Bootstrap replicates:", bootNumber);
    numbers->addRow("Longest tree kept:", bremerNumber);
    numbers->addRow("No. of reorderings:", reorderNumber);
    numbers->addRow("Random seed:", seedNumber);
    computeButton = ui::pushButton("Compute", "computeButton", searchPage);
    QGroupBox* output = ui::groupBox("Output", "GroupBox3", searchPage);
    auto* outputs = new QFormLayout(output);
    evaLabel = ui::named(new QLabel("0", output), "evaLabel");
    sLabel = ui::named(new QLabel("0", output), "sLabel");
    nsLabel = ui::named(new QLabel("0", output), "nsLabel");
    bootLabel = ui::named(new QLabel("0", output), "bootLabel");
    outputs->addRow("Trees evaluated:", evaLabel);
    outputs->addRow("Shortest tree:", sLabel);
    outputs->addRow("# trees stored:", nsLabel);
    outputs->addRow("Bootstrap replicates:", bootLabel);
    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(algo);
    left->addWidget(chars);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addLayout(numbers);
    right->addWidget(computeButton);
    right->addWidget(output);
    right->addStretch(1);
    row->addLayout(left);
    row->addLayout(right);
    searchLayout->addLayout(row);
    TabControl1()->addTab(searchPage, "Search");

    // Trees
    const ui::SidePage trees = addPlot({.caption = "Trees", .bitmap = QSize(392, 343)});
    trees.add(new QLabel("Number of trees:", trees.page));
    nmptLabel = trees.add(ui::named(new QLabel("0", trees.page), "nmptLabel"));
    trees.add(new QLabel("View tree no.:", trees.page));
    // Holds just tree 1 until a finished search sets the range to the number of trees stored.
    treeSpin = trees.add(ui::spinBox("treeSpin", 1, 1, 1, trees.page));
    trees.add(new QLabel("Tree length:", trees.page));
    lengthLabel = trees.add(ui::named(new QLabel("0", trees.page), "lengthLabel"));
    trees.add(new QLabel("Ensemble CI:", trees.page));
    ensembleCILabel = trees.add(ui::named(new QLabel("0", trees.page), "ensembleCILabel"));
    trees.add(new QLabel("Ensemble RI:", trees.page));
    ensembleRILabel = trees.add(ui::named(new QLabel("0", trees.page), "ensembleRILabel"));
    branchCheck = trees.add(ui::checkBox("Branch lengths", "branchCheck", trees.page));
    phyloCheck = trees.add(ui::checkBox("Phylogram", "phyloCheck", trees.page));
    trees.add(new QLabel("Character:", trees.page));
    charCombo = trees.add(ui::named(new QComboBox(trees.page), "charCombo"));
    trees.add(new QLabel("Consistency index:", trees.page));
    ciLabel = trees.add(ui::named(new QLabel(trees.page), "ciLabel"));
    trees.add(new QLabel("Retention index:", trees.page));
    riLabel = trees.add(ui::named(new QLabel(trees.page), "riLabel"));
    savenexusButton = trees.add(ui::pushButton("Save Nexus file", "savenexusButton", trees.page));
    addcollectionButton = trees.add(ui::pushButton("Add to coll.", "addcollectionButton", trees.page));
    addSettingsButton();

    // Consensus
    grc2.build(*this, {.caption = "Consensus", .bitmap = QSize(392, 343), .boxName = "PaintBox2"});
    const ui::SidePage consensus = grc2.side();
    consensus.add(
        ui::radioGroup("Consensus", "GroupBox4", consensus.page,
                       {{"Strict", "strictRadio", &strictRadio}, {"Majority", "majorityRadio", &majorityRadio}}));
    graphsetButton2 = grc2.addSettingsButton("graphsetButton2");

    // Lengths
    grc3.build(*this, {.caption = "Lengths", .bitmap = QSize(392, 343), .boxName = "PaintBox3"});
    graphsetButton3 = grc3.addSettingsButton("graphsetButton3");
    TabControl1()->setCurrentIndex(0);

    // The controls that set up or start a run. Those that look at trees are left out here, because
    // enableTreeControls switches them by whether there are trees to show.
    for (QWidget* w : std::initializer_list<QWidget*>{exhaustiveRadio, branchboundRadio, nniRadio, sprRadio, tbrRadio,
                                                      unorderedRadio, orderedRadio, bootNumber, bremerNumber,
                                                      reorderNumber, seedNumber, computeButton, savenexusButton})
        registerComputeControl(w);
    // The numbers must match the status calls in computeButtonClick: 0 evaluated, 1 shortest, 2
    // stored, 3 bootstrap.
    setStatusLabel(0, evaLabel);
    setStatusLabel(1, sLabel);
    setStatusLabel(2, nsLabel);
    setStatusLabel(3, bootLabel);

    // Switching the choice fires toggled on the button going off and on the one coming on.
    // updateAlgo reads the buttons afresh, so running it twice does no harm.
    for (QRadioButton* b : {exhaustiveRadio, branchboundRadio, nniRadio, sprRadio, tbrRadio})
        connect(b, &QRadioButton::toggled, this, [this] { updateAlgo(); });
    connect(computeButton, &QPushButton::clicked, this, &TparsimonyForm::computeButtonClick);
    // a cancelled or failed Compute ends like a finished one: the earlier trees come back to the controls
    connect(this, &ui::AnalysisForm::busyChanged, this, [this](bool busy) {
        // m_running is raised by a Compute alone, so loading a matrix passes through here without
        // effect, as does a run whose result handler has already lowered the flag.
        if (busy || !m_running)
            return;
        // Lowered before the call below, which would otherwise keep the tree controls disabled.
        m_running = false;
        enableTreeControls();
    });
    connect(treeSpin, &QSpinBox::valueChanged, this, [this] { treePlot(); });
    connect(branchCheck, &QCheckBox::toggled, this, [this] { treePlot(); });
    connect(phyloCheck, &QCheckBox::toggled, this, [this] { treePlot(); });
    connect(charCombo, &QComboBox::currentIndexChanged, this, [this] {
        // With nothing but the "None" entry there is no character to show, so a redraw would
        // change nothing.
        if (charCombo->count() > 1)
            treePlot();
    });
    // The button going off fires too; testing on gives one drawing per switch instead of two.
    connect(strictRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ctreePlot();
    });
    connect(majorityRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ctreePlot();
    });
    connect(addcollectionButton, &QPushButton::clicked, this, &TparsimonyForm::addcollectionButtonClick);
    connect(savenexusButton, &QPushButton::clicked, this, whenIdle([this] { savenexusButtonClick(); }));
    // No trees and no plots exist yet, so the tree controls and the settings buttons start
    // disabled.
    enableTreeControls();
}

TparsimonyForm::~TparsimonyForm() = default;

ps::Search TparsimonyForm::search() const
{
    if (exhaustiveRadio->isChecked())
        return ps::Search::Exhaustive;
    if (branchboundRadio->isChecked())
        return ps::Search::BranchBound;
    if (nniRadio->isChecked())
        return ps::Search::Nni;
    // TBR is the fallback: it is returned whenever none of the other four buttons is checked.
    return sprRadio->isChecked() ? ps::Search::Spr : ps::Search::Tbr;
}

void TparsimonyForm::updateAlgo()
{
    // Reorderings and seed are offered for the three heuristic methods. A disabled field keeps its
    // text, so the numbers are there again when the user switches back.
    const bool heuristic = !exhaustiveRadio->isChecked() && !branchboundRadio->isChecked();
    reorderNumber->setEnabled(heuristic);
    seedNumber->setEnabled(heuristic);
}

void TparsimonyForm::enableTreeControls()
{
    const bool trees = treeCount() > 0;
    for (QWidget* w : std::initializer_list<QWidget*>{treeSpin, branchCheck, phyloCheck, charCombo, addcollectionButton,
                                                      strictRadio, majorityRadio})
        w->setEnabled(trees && !m_running);
    // Each settings button depends on its own plot having been made, not on trees: the Lengths
    // plot, for example, exists only after an exhaustive search.
    graphsetButton->setEnabled(grc && !m_running);
    graphsetButton2->setEnabled(grc2 && !m_running);
    graphsetButton3->setEnabled(grc3 && !m_running);
}

// Works in three steps: fetch the selected array, read it into a new engine, then hand it to the
// window. The middle step captures nothing from the window, so the old matrix and its trees stay
// in place until the new one has been read.
void TparsimonyForm::execute()
{
    struct Loaded {
        numlib::TmyarrayP record;
        std::shared_ptr<ps::Engine> engine;
        std::string error;
    };
    run(ui::selection(ui::fetch::array,
                      [](numlib::TmyarrayP& fetched) {
                          Loaded l{std::move(fetched), std::make_shared<ps::Engine>(), {}};
                          // Keeps the first message that readmatrix raises and carries it along
                          // with the result.
                          l.error = base::firstError(
                              [&l] {
                                  const numlib::Tmyarray& r = *l.record;
                                  l.engine->readmatrix(r.arr, r.numrows, r.numcolumns, r.rownames, r.colnames);
                              },
                              base::FirstError::kept);
                          return l;
                      }),
        ui::asIs, [this](Loaded loaded) {
            const numlib::Tmyarray& fetched = *loaded.record;
            // the trees, views and counts of an earlier matrix go with it
            m_engine = std::move(loaded.engine);
            m_rownames = fetched.rownames;
            m_rowcolors = fetched.rowcolors;
            // Cleared together with the engine, since all three describe results of the one just
            // replaced. With havehisto false, plotLengths does nothing.
            m_computed = m_boot = havehisto = false;
            for (graph::PlotPage* g : {&grc, &grc2, &grc3})
                if (*g) {
                    graph::cleargraph(**g);
                    graph::drawgraph(**g);
                }
            for (QLabel* l : {evaLabel, nsLabel, sLabel, nmptLabel, bootLabel})
                l->setText("0");
            {
                // Clearing and filling the list changes the current index, which would otherwise
                // start drawings halfway through.
                const QSignalBlocker block(charCombo);
                charCombo->clear();
                // "None" takes index 0, so the combo's index is also the 1-based number of the
                // character in the matrix. treePlot uses it as such.
                charCombo->addItem("None");
                for (const std::string& name : fetched.colnames)
                    charCombo->addItem(QString::fromStdString(name));
                charCombo->setCurrentIndex(0);
            }
            const int M = m_engine->M;
            // Suggests a method by the number of taxa: 10 gives exhaustive, 11 to 13 branch and
            // bound, 14 to 40 SPR, and 41 or more NNI.
            QRadioButton* algo = M <= 10 ? exhaustiveRadio : M <= 13 ? branchboundRadio : M <= 40 ? sprRadio : nniRadio;
            algo->setChecked(true);
            // Called directly because setChecked on a button that is already checked sends no
            // signal.
            updateAlgo();
            enableTreeControls();
        });
}

// Passes a Job through three stages: the first checks the input and prepares an engine, the second
// searches on it, and the third makes it the window's engine and draws. The search stage uses the
// Job and its two callbacks and does not touch the window.
void TparsimonyForm::computeButtonClick()
{
    if (!m_engine)
        return;
    struct Job {
        std::shared_ptr<ps::Engine> engine; // the run's own, shown when it finishes
        std::shared_ptr<ps::Engine> shown;  // the window's at the start
        ps::Search method;
        std::uint32_t seed;
        std::int32_t reorder;
        std::int32_t boot;
    };
    run(
        ui::asked([this]() -> std::optional<Job> {
            // Everything that can refuse the run comes before m_running is raised. Returning
            // nullopt therefore leaves the controls as they were, and no search starts.
            const ps::Search method = search();
            const std::optional<ps::SearchOptions> read = m_options.read();
            if (!read)
                return std::nullopt;
            const std::int32_t boot = read->boot;
            if (method == ps::Search::Exhaustive && boot > 0) {
                ui::Dialogs::error("Exhaustive bootstrap is a bad idea.");
                return std::nullopt;
            }
            const auto seed = static_cast<std::uint32_t>(read->seed);
            const std::int32_t bremer = read->bremer;
            const std::int32_t reorder = read->reorder;
            const int M = m_engine->M;
            // The engine's bootstrap makes the same size checks, but here the user is told before
            // a run is set up and before the trees on show are affected.
            if (method == ps::Search::Exhaustive && M > ps::kMaxExhaustive) {
                ui::Dialogs::error(ps::kExhaustiveLimit);
                return std::nullopt;
            }
            if (method == ps::Search::BranchBound && M > ps::kMaxBranchBound) {
                ui::Dialogs::error(ps::kBranchBoundLimit);
                return std::nullopt;
            }
            // The run searches on an engine of its own, so that the trees
            // shown stay whole until it finishes (a cancelled run leaves them).
            auto engine = std::make_shared<ps::Engine>();
            // Read from the original matrix of the engine on show. No names are passed, as the
            // window keeps them in m_rownames and hands them out where needed.
            if (!engine->readmatrix(m_engine->orgarr, m_engine->M, m_engine->Norg))
                return std::nullopt;
            engine->startcompute();
            engine->numbootrep = boot;
            engine->bremer = bremer;
            engine->ordered = orderedRadio->isChecked();
            // From here on the drawing methods return at once, and the controls follow in the next
            // line.
            m_running = true;
            enableTreeControls();
            // Keeping m_engine in the Job lets the last stage tell whether the window still shows
            // the matrix this run began with.
            return Job{std::move(engine), m_engine, method, seed, reorder, boot};
        }),
        [](const Job& job, const base::ProgressCallback& progress, const base::StatusCallback& status) {
            ps::Engine& engine = *job.engine;
            // Has to come before the bootstrap, because randomsample draws its columns from this
            // same generator.
            base::platformRandom().setSeed(job.seed);
            engine.progress = progress;
            // status is captured by value, as the callback is stored in the engine and called from
            // deep inside the search.
            engine.labels = [status](ps::Label which, std::int64_t v) {
                const std::string n = std::to_string(v);
                switch (which) {
                case ps::Label::Evaluated:
                    status(0, n + "  ");
                    break;
                case ps::Label::Shortest:
                    status(1, n);
                    break;
                case ps::Label::Stored:
                    status(2, n);
                    break;
                case ps::Label::Bootstrap:
                    status(3, n);
                    break;
                }
            };
            // The bootstrap goes first because it fills the forest with trees of resampled
            // characters and empties it again. The search after it runs on the restored
            // characters, so the trees shown come from the real data, while the support counts
            // stay in the engine for bootval.
            if (job.boot > 0)
                engine.bootstrap(job.method, job.reorder);
            engine.clearforest();
            engine.runsearch(job.method, job.reorder);
            // The engine lives on in the window after the run, so the callbacks that belong to the
            // run are dropped here.
            engine.labels = {};
            engine.progress = {};
            return Searched{};
        },
        [this](Searched, const Job& job) {
            // Comes first, since treePlot, ctreePlot and plotLengths all return at once while it
            // is set.
            m_running = false;
            const std::shared_ptr<ps::Engine>& engine = job.engine;
            const ps::Search method = job.method;
            // Another matrix was loaded in the meantime. These trees belong to data no longer on
            // show, so the result is dropped.
            if (job.shown != m_engine)
                return;
            // the lengths of an earlier exhaustive search stay until the next one
            if (method != ps::Search::Exhaustive)
                engine->lengthcounts = std::move(m_engine->lengthcounts);
            m_engine = engine;
            m_computed = true;
            // Decides whether treePlot writes support values beside the inner nodes.
            m_boot = job.boot > 0;
            // The replicates shown are this run's: none without a bootstrap.
            if (!m_boot)
                bootLabel->setText("0");
            if (method == ps::Search::Exhaustive)
                havehisto = true;
            const int n = static_cast<int>(engine->forest.size());
            nmptLabel->setText(QString::number(n));
            if (n > 0) {
                // The consensus compares groups by these sets, so they are filled in before
                // ctreePlot is called.
                for (numlib::treeT* t : engine->forest)
                    ps::Engine::set_taxasets(*t->root);
                {
                    // setRange and setValue could each start a drawing through valueChanged.
                    // Blocked here, the tree is drawn once below.
                    const QSignalBlocker block(treeSpin);
                    treeSpin->setRange(1, n);
                    treeSpin->setValue(1);
                }
                treePlot();
                ctreePlot();
            } else {
                // No tree within the longest length kept: the trees drawn
                // before, and their figures, go with them.
                grc.clear();
                grc2.clear();
                for (QLabel* l : {lengthLabel, ciLabel, riLabel, ensembleCILabel, ensembleRILabel})
                    l->clear();
                nsLabel->setText("0");
            }
            // Stands outside the test on n, because the chart is made from the length counts and
            // not from the stored trees.
            if (havehisto && method == ps::Search::Exhaustive)
                plotLengths();
            enableTreeControls();
        },
        {.random = true, .progress = true});
}

numlib::treeP TparsimonyForm::reconstructed(std::size_t k)
{
    // Works on a copy, because reconstruct fills in the tree it is given and the stored one must
    // stay unchanged. k counts from 0, and the caller takes over the copy.
    numlib::treeP copy = ps::Engine::copystored(*m_engine->forest[k]);
    // Taken from the buttons at this moment, so a switch between ordered and unordered after a run
    // shows in the lengths and states of the next drawing, without a new search.
    m_engine->ordered = orderedRadio->isChecked();
    m_engine->reconstruct(*copy);
    return copy;
}

void TparsimonyForm::treePlot()
{
    if (m_running || treeCount() == 0)
        return;
    if (grc.beginDrawing([this] { treePlot(); })) {
        grc->axes = false;
        grc->frame = false;
        grc->fixedlabels = true;
        grc->vertfontrotation = 45;
    }
    auto& g = *grc;
    graph::setscale(g);
    const ps::Engine& e = *m_engine;
    // The spin box counts trees from 1, the forest from 0.
    numlib::treeP tree = reconstructed(static_cast<std::size_t>(treeSpin->value() - 1));
    lengthLabel->setText(QString::number(tree->length));
    numlib::nodeT& root = *tree->root;
    std::int32_t clevel = 0;
    td::set_node_xy(root, clevel);
    const int M = e.M;
    const bool lengths = branchCheck->isChecked();
    const bool phylo = phyloCheck->isChecked();
    const int j = charCombo->currentIndex();
    // r is the character's column in the reduced matrix: if fulltored[3] is 2, character 3 is read
    // from column 2 of redarr. A value below 1 means that it has no column there, and -1 stands
    // for no character chosen.
    const std::int32_t r = j >= 1 ? e.fulltored[static_cast<std::size_t>(j)] : -1;
    // Gives the state text of a node. Callers test j >= 1 first, since with "None" chosen there is
    // no character to look up.
    auto stateText = [&](const numlib::nodeT& n) -> std::string {
        if (!n.left) {
            if (r >= 1) {
                const std::int32_t s = e.redarr[static_cast<std::size_t>(n.taxon)][static_cast<std::size_t>(r)];
                return s == ps::kMissingState ? "?" : std::to_string(s);
            }
            // Without a reduced column the leaf's value comes from the original matrix, cut to a
            // whole number.
            const double x = e.orgarr[n.taxon][j];
            return x == MISSING ? "?" : std::to_string(static_cast<long long>(std::trunc(x)));
        }
        // An inner node shows its state only where it differs from the parent's: a parent with 0
        // and a child with 1 puts "1" at the child, marking a change on that branch. The root has
        // no parent and shows nothing.
        if (r >= 1 && n.parent &&
            n.lostate[static_cast<std::size_t>(r)] != n.parent->lostate[static_cast<std::size_t>(r)])
            return std::to_string(n.lostate[static_cast<std::size_t>(r)]);
        return {};
    };
    auto colour = [this](int taxon) {
        // Colours are indexed by the 1-based taxon itself, while the names below need it reduced
        // by one.
        return static_cast<std::size_t>(taxon) < m_rowcolors.size() ? m_rowcolors[static_cast<std::size_t>(taxon)]
                                                                    : kSupportBlack;
    };
    auto name = [this](int taxon) {
        return taxon >= 1 && static_cast<std::size_t>(taxon) <= m_rownames.size()
                   ? m_rownames[static_cast<std::size_t>(taxon) - 1]
                   : std::string();
    };
    if (!phylo) {
        td::plotree(g, root, [&](graph::grcontext& gc, const numlib::nodeT& n, bool right) {
            // The offsets are mirrored for left and right children. Support goes on the opposite
            // side of the node from the state and the length, and the length sits 0.1 lower than
            // the state, so the three texts stay apart.
            if (lengths)
                graph::addtext(gc, right ? n.x - 0.4 : n.x + 0.3, n.y - 0.1, 2, td::kTreeBlue,
                               std::to_string(static_cast<long long>(n.branchlength)), true);
            // Leaves are left out, as support belongs to groups. bootval finds the value through
            // the node's taxa set.
            if (m_boot && n.left)
                graph::addtext(gc, right ? n.x + 0.1 : n.x - 0.4, n.y, 2, kSupportBlack, std::to_string(e.bootval(n)),
                               true);
            if (j >= 1) {
                const std::string s = stateText(n);
                if (!s.empty())
                    graph::addtext(gc, right ? n.x - 0.4 : n.x + 0.3, n.y, 2, kStateRed, s, true);
            }
        });
    } else {
        td::plot_phylo(
            g, root,
            [&](graph::grcontext& gc, const numlib::nodeT& n, bool right) {
                // Lengths and support stand halfway along the branch: a node at y = 6 with length
                // 4 gets them at y = 4. A leaf on a branch of length 0 gets no number, while an
                // inner node still shows its 0.
                if (lengths && (n.left || n.branchlength > 0))
                    graph::addtext(gc, n.x + 0.2, n.y - n.branchlength / 2, 2, td::kTreeBlue,
                                   std::to_string(static_cast<long long>(n.branchlength)), true);
                if (m_boot && n.left)
                    graph::addtext(gc, n.x - 0.4, n.y - n.branchlength / 2, 2, kSupportBlack,
                                   std::to_string(e.bootval(n)), true);
                if (j >= 1) {
                    const std::string s = stateText(n);
                    if (!s.empty())
                        graph::addtext(gc, right ? n.x - 0.4 : n.x + 0.2, n.y, 2, kStateRed, s, true);
                }
            },
            [&](graph::grcontext& gc, const numlib::nodeT& n, bool) {
                // In a phylogram the names go to the tips themselves, which lie at different
                // heights. The plain tree gets a level row of top labels further down instead.
                graph::addtextrot(gc, n.x, n.y, 1, 0, colour(n.taxon), name(n.taxon));
            });
    }
    graph::autoscale(g, true, false);
    // Overrides the fitted x range, so both tree forms span 0 to M + 1 and tree and labels share
    // one scale.
    g.xscalestart = 0;
    g.xscaleend = M + 1;
    graph::setscale(g);
    if (!phylo) {
        std::vector<const numlib::nodeT*> leaves;
        td::leavesInOrder(root, leaves);
        for (std::size_t i = 0; i < leaves.size(); ++i)
            graph::addtoplabel(g, static_cast<double>(i + 1), M, 10, colour(leaves[i]->taxon), name(leaves[i]->taxon));
    }
    // The indices are worked out on the reconstructed copy, so they follow the character type
    // currently checked.
    const ps::Indices ensemble = e.ensembleindices(*tree);
    ensembleCILabel->setText(QString::fromStdString(ensemble.ci));
    ensembleRILabel->setText(QString::fromStdString(ensemble.ri));
    const ps::Indices character = e.characterindices(*tree, j);
    ciLabel->setText(QString::fromStdString(character.ci));
    riLabel->setText(QString::fromStdString(character.ri));
    // Released only after the last use: root, the leaf pointers and both index calls all read this
    // copy.
    numlib::disposetree(tree);
    graph::drawgraph(g);
    enableTreeControls();
}

void TparsimonyForm::ctreePlot()
{
    if (m_running || treeCount() == 0)
        return;
    if (grc2.beginDrawing([this] { ctreePlot(); })) {
        grc2->axes = false;
        grc2->frame = false;
        grc2->fixedlabels = true;
        grc2->vertfontrotation = 45;
    }
    // Works on the stored trees directly, since groups depend on the shape of a tree and not on
    // its reconstructed states. Nothing here needs the copy that treePlot makes.
    const ps::Consensus c = ps::strictconsensus(m_engine->forest, majorityRadio->isChecked());
    ps::ctreeplot(*grc2, c, m_engine->M, m_rownames, m_rowcolors);
    graph::drawgraph(*grc2);
    enableTreeControls();
}

void TparsimonyForm::plotLengths()
{
    if (!havehisto || !m_engine || m_running)
        return;
    const std::vector<double>& counts = m_engine->lengthcounts;
    // lo starts past the last index and hi at 0, so the first non-zero count sets lo and the last
    // one leaves its index in hi.
    std::size_t lo = counts.size(), hi = 0;
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (counts[i] != 0) {
            lo = std::min(lo, i);
            hi = i;
        }
    if (grc3.beginDrawing([this] { plotLengths(); })) {
        grc3->axes = true;
        grc3->frame = true;
    }
    auto& g = *grc3;
    g.xlabeltext = "Tree length";
    g.ylabeltext = "Number of trees";
    graph::setscale(g);
    if (lo <= hi) {
        // The index into the counts is the tree length, and slot 0 of the bar values stays unused.
        // With counts from length 12 to 15, five slots are made, values[1] to values[4] are
        // filled, and the first bar stands at 12.
        TarrayE values(hi - lo + 2, 0.0);
        TarrayCol colours(hi - lo + 2, td::kTreeBlue);
        for (std::size_t i = lo; i <= hi; ++i)
            values[i - lo + 1] = counts[i];
        graph::addbars(g, values, static_cast<double>(lo), 1, 1, colours, false);
    }
    graph::autoscale(g, true, false);
    graph::setscale(g);
    graph::drawgraph(g);
    enableTreeControls();
}

void TparsimonyForm::addcollectionButtonClick()
{
    if (m_running || treeCount() == 0 || !ui::mainForm())
        return;
    numlib::treeP copy = reconstructed(static_cast<std::size_t>(treeSpin->value() - 1));
    // The names are kept by the window and not by the engine of a run, so they are written onto
    // the copy before it goes to the document.
    m_engine->setnames(*copy->root, m_rownames);
    numlib::Forest f{copy};
    shell::Document& doc = ui::mainForm()->document();
    doc.appendTrees(f);
    // Marks the document as changed, since its tree collection has grown.
    doc.dirtyflag = true;
}

void TparsimonyForm::savenexusButtonClick()
{
    if (!m_engine)
        return;
    // The file name is asked for first, so a cancelled dialog costs no reconstruction.
    const auto answer = ui::Dialogs::saveFile("Save Nexus file", "", "");
    if (!answer || answer->path.isEmpty())
        return;
    numlib::Forest trees;
    // Without a finished search the loop does not run and a null pointer is passed below, so the
    // text is made from the matrix and the names alone.
    for (std::size_t k = 0; m_computed && k < m_engine->forest.size(); ++k)
        trees.push_back(reconstructed(k));
    const std::string text = multivariate::treefiles::parsimonyNexusText(m_engine->orgarr, m_engine->M, m_engine->Norg,
                                                                         m_rownames, m_computed ? &trees : nullptr);
    // The text is complete by now, so the copies can go before the file is written.
    for (numlib::treeP& t : trees)
        numlib::disposetree(t);
    multivariate::treefiles::writeFile(answer->path.toStdString(), text);
}
