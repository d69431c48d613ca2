/*
 * Takes a selection of samples grouped into sections, runs the unitary association computation on
 * it and shows the outcome on tabbed pages. execute checks the selection, keeps it in m_arr and
 * lists its sections. goButtonClick gathers the array, the chosen sections, the two user tables
 * and the options into one Input, and a task computes on that alone. showResult writes the counts,
 * and finishResult moves the computed state into m_state before the pages and plots are filled
 * from it. When the list of four-cycles was cut, listAllCycles may run as a second task in
 * between.
 */
#include "stratigraphy/unitaryform.h"

#include "base/format.h"
#include "base/safefile.h"
#include "base/textcodec.h"
#include "graph/ui/imageplotbox.h"
#include "shell/formats/filereaders.h"
#include "stratigraphy/secsim.h"
#include "graph/ui/graphprefform.h"
#include "stratigraphy/uacontdetailform.h"
#include "stratigraphy/uaplots.h"
#include "stratigraphy/uasequence.h"
#include "stratigraphy/uastats.h"
#include "stratigraphy/uatable.h"
#include "stratigraphy/uatables.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"
#include "ui/windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace ua = stratigraphy::unitary;
namespace uatables = stratigraphy::uatables;

namespace {

// The plots' bitmaps at creation.
const QSize kPlotSize(472, 392);
// Rows of the two user tables before a file is loaded (header included).
constexpr int kTableRows = 10;

// The refusal text in execute spells this number out, so the two have to change together.
constexpr int kMaxTaxaColumns = 4095;

// The bytes are read as UTF-8, so a string in another encoding has to be converted before it gets
// here.
QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

// A page of `tabs` whose content fills it, with a layout for what goes below.
QWidget* addPage(QTabWidget* tabs, const QString& caption)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The page is created without a parent; adding it hands its ownership to the tab widget.
    tabs->addTab(page, caption);
    return page;
}

} // namespace

// m_state exists from the start because hardSuperposFillGrid and markerFillGrid read it at the end
// of this constructor. The order of the page calls is also the order of the tabs on screen, and
// each inner tab control must be created before the pages put into it.
TunitaryForm::TunitaryForm(QWidget* owner) : graph::PlotWindow(owner), m_state(std::make_unique<ua::UaState>())
{
    describe(description);

    // Each main tab holds a tab control of its own; Copy takes the grid or
    // plot of the inner tab showing.
    const auto innerTabs = [this](const QString& caption, const QString& name) {
        QWidget* page = addPage(TabControl1(), caption);
        auto* tabs = ui::named(new QTabWidget(page), name);
        page->layout()->addWidget(tabs);
        return tabs;
    };
    // Most grids get a header row and no fixed column. Pass false for headerRow when row 0 is
    // data, as the four-cycle and path lists do.
    const auto gridPage = [this](QTabWidget* tabs, const QString& caption, const QString& name, bool headerRow = true) {
        QWidget* page = addPage(tabs, caption);
        auto* grid = ui::named(new ui::ResultGrid(page), name);
        grid->setFixedColumn(false);
        grid->setFixedRow(headerRow);
        page->layout()->addWidget(grid);
        setPageSource(page, grid);
        return grid;
    };
    TabControl2 = innerTabs("Control", "TabControl2");
    buildControlTab();
    secsimGrid = gridPage(TabControl2, "Section similarities", "secsimGrid");
    secsimGrid->setDefaultColWidth(100);
    hardsuperposGrid = gridPage(TabControl2, "Hard taxon superpositions", "hardsuperposGrid");
    markerGrid = gridPage(TabControl2, "Hard marker beds", "markerGrid");
    // Sizes are columns first, then rows: one header row and nine rows below it. The header texts
    // are written at the end of the constructor and need these cells to exist.
    hardsuperposGrid->setSize(2, kTableRows);
    markerGrid->setSize(3, kTableRows);
    for (ui::ResultGrid* g : {hardsuperposGrid, markerGrid})
        g->setDefaultColWidth(150);
    // The two buttons come back through references to the member pointers, so the connect calls
    // below can use them as soon as this has run. The layout is returned so that a caller can put
    // more into the row.
    const auto buttonRow = [this](ui::ResultGrid* grid, const char* loadName, const char* saveName, QPushButton*& load,
                                  QPushButton*& save) {
        auto* bar = new QWidget(grid->parentWidget());
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(6, 4, 6, 4);
        load = ui::pushButton("Load from file", loadName, bar);
        save = ui::pushButton("Save to file", saveName, bar);
        row->addWidget(load);
        row->addWidget(save);
        row->addStretch(1);
        grid->parentWidget()->layout()->addWidget(bar);
        registerComputeControl(load);
        return row;
    };
    buttonRow(hardsuperposGrid, "hardsuperpos_loadButton", "hardsuperpos_saveButton", hardsuperpos_loadButton,
              hardsuperpos_saveButton);
    QHBoxLayout* markerRow =
        buttonRow(markerGrid, "loadmarkerButton", "savemarkerButton", loadmarkerButton, savemarkerButton);
    // Position 2 lies after Load (0) and Save (1) and before the stretch, so the hint sits next to
    // the buttons and the stretch still takes the spare width.
    markerRow->insertWidget(
        2, new QLabel("One of the two sample columns is enough for a marker bed", markerGrid->parentWidget()));
    connect(hardsuperpos_loadButton, &QPushButton::clicked, this, &TunitaryForm::hardsuperpos_loadButtonClick);
    connect(hardsuperpos_saveButton, &QPushButton::clicked, this, &TunitaryForm::hardsuperpos_saveButtonClick);
    connect(loadmarkerButton, &QPushButton::clicked, this, &TunitaryForm::loadmarkerButtonClick);
    connect(savemarkerButton, &QPushButton::clicked, this, &TunitaryForm::savemarkerButtonClick);

    TabControl5 = innerTabs("Taxa", "TabControl5");
    PaintBox3 = grc3.build(
        *this, {.caption = "Biostrat graph", .bitmap = kPlotSize, .boxName = "PaintBox3", .tabs = TabControl5});
    cooccurGrid = gridPage(TabControl5, "Co-occurrences", "cooccurGrid");
    virtualedgesGrid = gridPage(TabControl5, "Virtual Edges", "virtualedgesGrid");
    taxfreqGrid = gridPage(TabControl5, "Frequency", "taxfreqGrid");
    distributionGrid = gridPage(TabControl5, "Distribution", "distributionGrid");
    diachronGrid = gridPage(TabControl5, "Diachronism", "diachronGrid");
    Z4Grid = gridPage(TabControl5, "Z4 cycles", "Z4Grid", false);
    {
        auto* bar = new QWidget(Z4Grid->parentWidget());
        auto* grid = new QGridLayout(bar);
        grid->setContentsMargins(6, 4, 6, 4);
        z4Label = ui::valueRow(grid, 0, "Number of Z4 cycles:", "z4Label", bar);
        z4satLabel = ui::valueRow(grid, 1, "Saturation index:", "z4satLabel", bar);
        grid->setColumnStretch(2, 1);
        Z4Grid->parentWidget()->layout()->addWidget(bar);
    }

    TabControlCliques = innerTabs("Cliques", "TabControlCliques");
    maxcliqGrid = gridPage(TabControlCliques, "Maximal cliques", "maxcliqGrid");
    // Overrides the setting gridPage has just made, so this call must stay after it.
    maxcliqGrid->setFixedColumn(true);
    contrasGrid = gridPage(TabControlCliques, "Contradictions", "contrasGrid");
    statsGrid = gridPage(TabControlCliques, "Statistics", "statsGrid");

    TabControl3 = innerTabs("Cliques graph", "TabControl3");
    // This plot uses the window's own page, known here as grc1, so no box is stored as it is for
    // the plots built through grc2 to grc4.
    addPlot({.caption = "Graph of cliques", .bitmap = kPlotSize, .tabs = TabControl3});
    longestGrid = gridPage(TabControl3, "Longest path", "longestGrid", false);
    cherryGrid = gridPage(TabControl3, "Dead ends+islands", "cherryGrid", false);
    unmergedGrid = gridPage(TabControl3, "Unmerged cliques", "unmergedGrid", false);

    TabControl4 = innerTabs("UAs", "TabControl4");
    uaGrid = gridPage(TabControl4, "UA table", "uaGrid");
    corrGrid = gridPage(TabControl4, "Correlations", "corrGrid");
    reproGrid = gridPage(TabControl4, "Reproducibility", "reproGrid");
    PaintBox2 = grc2.build(
        *this, {.caption = "Reprod. graph", .bitmap = kPlotSize, .boxName = "PaintBox2", .tabs = TabControl4});
    PaintBox4 =
        grc4.build(*this, {.caption = "Cumulative", .bitmap = kPlotSize, .boxName = "PaintBox4", .tabs = TabControl4});
    realarcsGrid = gridPage(TabControl4, "Real arcs", "realarcsGrid");

    buildResultOptions();
    buildPlotOptions();
    paintCells();
    connect(contrasGrid, &ui::ResultGrid::anchorClicked, this, &TunitaryForm::contrasGridCellAnchorClick);
    connect(goButton, &QPushButton::clicked, this, &TunitaryForm::goButtonClick);
    // Queued: the second task starts once the first has ended.
    connect(this, &TunitaryForm::allCyclesWanted, this, &TunitaryForm::listAllCycles, Qt::QueuedConnection);
    TabControl1()->setCurrentIndex(0);
    // With a fresh state these two calls serve to put the column titles into the user tables;
    // execute repeats them after each accepted selection.
    hardSuperposFillGrid();
    markerFillGrid();
}

TunitaryForm::~TunitaryForm() = default;

// Needs TabControl2 to exist and runs before the other pages are added to it, which makes Run the
// first inner tab.
void TunitaryForm::buildControlTab()
{
    QWidget* page = addPage(TabControl2, "Run");
    page->setObjectName("runPage");
    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 8, 8, 8);
    // addPage always installs a QVBoxLayout, so the cast holds. It is needed because QLayout
    // itself has no addLayout; the stretch of 1 gives the row the free height.
    static_cast<QVBoxLayout*>(page->layout())->addLayout(row, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel("Select sections from list:", page));
    sectionListBox = ui::named(new QListWidget(page), "sectionListBox");
    // A click toggles one section and leaves the others as they are, so any subset can be chosen
    // without modifier keys.
    sectionListBox->setSelectionMode(QAbstractItemView::MultiSelection);
    sectionListBox->setMinimumWidth(180);
    left->addWidget(sectionListBox, 1);
    row->addLayout(left);

    auto* right = new QVBoxLayout;
    // Each option is tied to a member of Input when its control is made. goButtonClick then gets
    // them all through m_options.read, so a new option needs a binding here and no extra code
    // there.
    endemicCheck = m_options.flag(ui::added(right, ui::checkBox("Null endemic taxa", "endemicCheck", page)),
                                  &stratigraphy::uacompute::Input::endemic);
    skipmaxCheck = m_options.flag(ui::added(right, ui::checkBox("Skip max cliques step", "skipmaxCheck", page)),
                                  &stratigraphy::uacompute::Input::skipmax);
    auto* merge = new QHBoxLayout;
    merge->addWidget(new QLabel("Gk merge threshold:", page));
    mergeEdit = m_options.whole(ui::lineEdit("mergeEdit", page), &stratigraphy::uacompute::Input::threshold,
                                stratigraphy::uacompute::kMergeThreshold);
    mergeEdit->setMaximumWidth(60);
    merge->addWidget(mergeEdit);
    merge->addStretch(1);
    right->addLayout(merge);

    auto* values = new QGridLayout;
    reshorLabel = ui::valueRow(values, 0, "Residual horizons:", "reshorLabel", page);
    maxcliqLabel = ui::valueRow(values, 1, "Maximal cliques:", "maxcliqLabel", page);
    contraLabel = ui::valueRow(values, 2, "Contradictions:", "contraLabel", page);
    cyclesLabel = ui::valueRow(values, 3, "Cliques in cycles:", "cyclesLabel", page);
    virtuaLabel = ui::valueRow(values, 4, "Resid. virtual edges:", "virtuaLabel", page);
    uaLabel = ui::valueRow(values, 5, "Unitary associations:", "uaLabel", page);
    // The value labels start empty; the minimum width keeps their column open until counts arrive.
    values->setColumnMinimumWidth(1, 60);
    right->addLayout(values);

    statusLabel = ui::added(right, ui::named(new QLabel(page), "statusLabel"));
    goButton = ui::added(right, ui::pushButton("Compute", "goButton", page));
    goButton->setMaximumWidth(120);
    registerComputeControl(goButton);
    right->addStretch(1);
    row->addLayout(right);
    row->addStretch(1);

    for (QLabel* l : {reshorLabel, maxcliqLabel, contraLabel, cyclesLabel, virtuaLabel, uaLabel})
        l->clear();
    // The stages of a computation report here.
    setStatusLabel(ua::kStageSlot, statusLabel);
}

// Runs for a newly accepted selection and for a computation that ended early. The section
// similarities, the section list and the two user tables are left alone, since they belong to the
// selection or the user and not to a computation.
void TunitaryForm::clearResults()
{
    // Replaced by a new object and not reset to null, because state() and computed() dereference
    // it without a test. A reference taken from state() earlier is invalid after this.
    m_state = std::make_unique<ua::UaState>();
    for (ui::ResultGrid* g :
         {cooccurGrid, virtualedgesGrid, taxfreqGrid, distributionGrid, diachronGrid, Z4Grid, maxcliqGrid, contrasGrid,
          statsGrid, longestGrid, cherryGrid, unmergedGrid, uaGrid, corrGrid, reproGrid, realarcsGrid}) {
        g->clearCells();
        g->setSize(0, 0);
    }
    for (graph::ImagePlotBox* box : {PaintBox1, PaintBox2, PaintBox3, PaintBox4}) {
        box->resizeBitmap(box->image().size());
        box->update();
    }
    for (QLabel* l : {reshorLabel, maxcliqLabel, contraLabel, cyclesLabel, virtuaLabel, uaLabel, statusLabel})
        l->clear();
    z4Label->setText("-");
    z4satLabel->setText("-");
    // The options act on a computation's results only.
    for (QWidget* w : std::initializer_list<QWidget*>{observedCheck, dictCheck, sortCheck, transposeCheck, uasaveButton,
                                                      maxcliq_dictCheck, taxdistribSpin})
        if (w)
            w->setEnabled(false);
    // The test of taxLabel2 stands for both labels, so the two must be created together.
    if (taxLabel2) {
        taxLabel2->clear();
        taxLabel3->clear();
    }
}

// The refusal function returns an empty text to accept the array and a message to reject it. The
// last lambda is where the window changes, so nothing here touches m_arr or the pages before a
// selection has been accepted.
void TunitaryForm::execute()
{
    const auto refusal = [](const numlib::Tmyarray& a) -> std::string {
        // Both limits are inclusive: 2 and 4095 taxa pass, 1 and 4096 are refused.
        if (a.numcolumns > kMaxTaxaColumns)
            return "Too many taxa (max 4095)";
        if (a.numcolumns < 2)
            return "Too few taxa (min 2)";
        if (a.numgroups < 1)
            return "Need one group column (sections)";
        // Comes after the test for a group column because it looks at the sections, which that
        // column defines. Later steps treat a section as one unbroken run of rows, so a label that
        // returns further down is refused.
        if (const std::string label = ua::nonConsecutiveSection(a); !label.empty())
            return "The rows of section " + label + " are not consecutive";
        return {};
    };
    run(ui::selection(ui::fetch::array, ui::keeping(refusal)), ui::asIs, [this](ui::Kept<numlib::TmyarrayP> kept) {
        // m_arr is set first because the section list and the similarities below are computed from
        // it. clearResults must also precede the two table fills, which read the state it creates.
        m_arr = std::move(kept.record);
        // A new selection: the results of an earlier one go.
        clearResults();
        sectionListBox->clear();
        // One item per section, in the order of the runs. goButtonClick passes the selection on by
        // position alone, so this list must not be sorted or filtered.
        for (const std::string& label : ua::sectionRuns(*m_arr).labels) {
            // Giving the list as parent inserts the item and hands over its ownership. setSelected
            // has an effect only on an item already in a list, so it has to follow.
            auto* item = new QListWidgetItem(qs(label), sectionListBox);
            item->setSelected(true);
        }
        fillSecsimGrid();
        hardSuperposFillGrid();
        markerFillGrid();
    });
}

// Without a selection the pair list is empty and the grid shrinks to its header row. Otherwise
// pair k goes to row k + 1, so three pairs make four rows.
void TunitaryForm::fillSecsimGrid()
{
    const std::vector<stratigraphy::secsim::SectionPair> pairs =
        m_arr ? stratigraphy::secsim::sectionSimilarities(*m_arr) : std::vector<stratigraphy::secsim::SectionPair>();
    secsimGrid->beginUpdate();
    secsimGrid->setSize(4, static_cast<int>(pairs.size()) + 1);
    secsimGrid->setCell(0, 0, "Section 1");
    secsimGrid->setCell(1, 0, "Section 2");
    secsimGrid->setCell(2, 0, "Common species");
    secsimGrid->setCell(3, 0, "Percentage");
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        const int r = static_cast<int>(k) + 1;
        secsimGrid->setCell(0, r, pairs[k].section1);
        secsimGrid->setCell(1, r, pairs[k].section2);
        secsimGrid->setCell(2, r, std::to_string(pairs[k].common));
        secsimGrid->setCell(3, r, stratigraphy::secsim::percentageText(pairs[k].percentage));
    }
    secsimGrid->endUpdate();
}

// Fills the existing rows and never adds any: with 10 rows, entries 0 to 8 land in rows 1 to 9 and
// an entry 9 would be passed over. Rows beyond the list keep their text.
void TunitaryForm::hardSuperposFillGrid()
{
    hardsuperposGrid->setCell(0, 0, "Taxon above");
    hardsuperposGrid->setCell(1, 0, "Taxon below");
    const auto& list = m_state->hardsupertaxlist;
    for (std::size_t k = 0; k < list.size() && static_cast<int>(k) + 1 < hardsuperposGrid->rowCount(); ++k) {
        hardsuperposGrid->setCell(0, static_cast<int>(k) + 1, list[k].abovetaxon);
        hardsuperposGrid->setCell(1, static_cast<int>(k) + 1, list[k].belowtaxon);
    }
}

void TunitaryForm::markerFillGrid()
{
    markerGrid->setCell(0, 0, "Sample below");
    markerGrid->setCell(1, 0, "Sample above");
    markerGrid->setCell(2, 0, "Marker name");
    // The list may be absent, unlike the one of superpositions. The headers are written before
    // this return so that they appear in either case.
    if (!m_state->markerlist)
        return;
    const auto& list = *m_state->markerlist;
    for (std::size_t k = 0; k < list.size() && static_cast<int>(k) + 1 < markerGrid->rowCount(); ++k) {
        markerGrid->setCell(0, static_cast<int>(k) + 1, list[k].belowsample);
        markerGrid->setCell(1, static_cast<int>(k) + 1, list[k].abovesample);
        markerGrid->setCell(2, static_cast<int>(k) + 1, list[k].markername);
    }
}

// The main window is asked anew at each call, so a dictionary loaded after this window opened is
// used too. An empty optional tells finddict that there is no dictionary to look in.
std::string TunitaryForm::findDict(const std::string& code) const
{
    return ua::finddict(code, [](const std::string& c) -> std::optional<std::string> {
        const ui::MainServices* main = ui::mainForm();
        if (!main || main->dictionaryCount() <= 0)
            return std::nullopt;
        return main->dictionaryName(c);
    });
}

// Grid row r becomes entry r - 1. Blank rows are included, so whoever uses the result has to
// expect empty strings.
std::vector<std::array<std::string, 2>> TunitaryForm::hardsuperposRows() const
{
    std::vector<std::array<std::string, 2>> rows;
    for (int r = 1; r < hardsuperposGrid->rowCount(); ++r)
        rows.push_back({hardsuperposGrid->cellText(0, r), hardsuperposGrid->cellText(1, r)});
    return rows;
}

std::vector<std::array<std::string, 3>> TunitaryForm::markerRows() const
{
    std::vector<std::array<std::string, 3>> rows;
    for (int r = 1; r < markerGrid->rowCount(); ++r)
        rows.push_back({markerGrid->cellText(0, r), markerGrid->cellText(1, r), markerGrid->cellText(2, r)});
    return rows;
}

// The rows are collected with blanks included, and tableFileText picks those to write by the first
// keyColumns cells. For marker beds that is 2 of 3 columns, so the marker name does not count in
// the choice. Cancelling the dialog writes nothing.
void TunitaryForm::saveTable(ui::ResultGrid* grid, int columns, int keyColumns)
{
    uatables::TableRows rows;
    for (int r = 1; r < grid->rowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < columns; ++c)
            row.push_back(grid->cellText(c, r));
        rows.push_back(std::move(row));
    }
    const auto answer = ui::Dialogs::saveFile("Save to file", "Text|*.txt", QString());
    if (!answer)
        return;
    const std::string path = answer->path.toStdString();
    const std::string bytes = base::encodeForFile(uatables::tableFileText(rows, columns, keyColumns));
    const base::FileContent file{path, bytes};
    if (const auto failure = base::replaceFiles({&file, 1}))
        ui::Dialogs::error(qs("Could not write " + failure->path + ": " + failure->reason));
}

// The grid is touched only after the file has been read, so a cancelled dialog or an unreadable
// file leaves it as it was. Loading starts in row 1 below the header, and the grid can grow but
// not shrink: 12 lines read into 10 rows leave 14, which are the header, 12 filled rows and a
// spare one.
void TunitaryForm::loadTable(ui::ResultGrid* grid, int columns)
{
    const auto path = ui::Dialogs::openFile("Load from file", "All files|*.*|Text files (*.*)|*.txt");
    if (!path)
        return;
    std::string text;
    if (!base::readTextFile(path->toStdString(), text)) {
        ui::Dialogs::error(qs(shell::cannotOpenText(path->toStdString())));
        return;
    }
    const auto lines = uatables::readTableText(text, columns);
    grid->beginUpdate();
    int row = 1;
    for (const auto& tokens : lines) {
        // Matters for the first line only, when the grid has no row below its header. After each
        // line the step at the end of the loop has already made the next row.
        if (row >= grid->rowCount())
            grid->setRowCount(row + 1);
        for (std::size_t c = 0; c < tokens.size(); ++c)
            grid->setCell(static_cast<int>(c), row, tokens[c]);
        // The line ends: the next row must exist.
        if (row + 1 >= grid->rowCount())
            grid->setRowCount(row + 2);
        ++row;
    }
    grid->endUpdate();
}

void TunitaryForm::hardsuperpos_loadButtonClick()
{
    loadTable(hardsuperposGrid, 2);
}

void TunitaryForm::hardsuperpos_saveButtonClick()
{
    saveTable(hardsuperposGrid, 2, 2);
}

void TunitaryForm::loadmarkerButtonClick()
{
    loadTable(markerGrid, 3);
}

void TunitaryForm::savemarkerButtonClick()
{
    saveTable(markerGrid, 3, 2);
}

// Taxa are numbered from 1 while colnames starts at 0, so t = 1 gives colnames[0]. A number out of
// range, or no selection, gives an empty name.
std::string TunitaryForm::taxonName(int t) const
{
    return m_arr && t >= 1 && t <= static_cast<int>(m_arr->colnames.size()) ? m_arr->colnames[ua::ix(t - 1)]
                                                                            : std::string();
}

// prepare reads the widgets and returns an Input. The computing lambda captures nothing and works
// on that Input alone, so it needs neither the window nor its members; the widgets are touched
// again only in showResult.
void TunitaryForm::goButtonClick()
{
    if (!m_arr)
        return;
    const auto prepare = [this]() -> std::optional<stratigraphy::uacompute::Input> {
        stratigraphy::uacompute::Input in;
        // The task gets a copy of its own, so replacing m_arr later cannot change the data under a
        // computation.
        in.arr = std::make_shared<const numlib::Tmyarray>(*m_arr);
        // Entry k belongs to section k in the order execute listed them.
        for (int k = 0; k < sectionListBox->count(); ++k)
            in.selected.push_back(sectionListBox->item(k)->isSelected());
        in.hardRows = hardsuperposRows();
        in.markerRows = markerRows();
        return m_options.read(std::move(in));
    };
    const bool started = run(
        ui::asked(prepare),
        [](const stratigraphy::uacompute::Input& in, const base::ProgressCallback& progress,
           const base::StatusCallback& status) {
            // progress answers true to go on, while compute expects a test that is true when it
            // should stop, hence the negation. The zeros carry no progress; the call is made for
            // its answer.
            return stratigraphy::uacompute::compute(in, status, [&progress] { return !progress(0, 0); });
        },
        [this](stratigraphy::uacompute::Result result) { showResult(std::move(result)); });
    // While it runs the window stays open; quitting still ends the task.
    if (started)
        setCancelAction(nullptr);
}

// clearResults has to come before the counts are written, because it empties the same labels. A
// complete result skips it, and finishResult then replaces the state and the pages.
void TunitaryForm::showResult(stratigraphy::uacompute::Result result)
{
    // After an early end no page shows results; the labels show the counts
    // reached (empty where the computation did not get so far).
    if (!result.complete)
        clearResults();
    statusLabel->clear();
    const std::pair<QLabel*, std::optional<int>> counts[] = {
        {reshorLabel, result.residualHorizons}, {maxcliqLabel, result.maximalCliques},
        {contraLabel, result.contradictions},   {cyclesLabel, result.cliquesInCycles},
        {virtuaLabel, result.virtualEdges},     {uaLabel, result.associations}};
    // The test is for presence, not for the value: a count of 0 shows as "0", and a stage that was
    // not reached leaves its label blank.
    for (const auto& [label, count] : counts)
        label->setText(count ? QString::number(*count) : QString());
    if (!result.complete)
        return;
    // Yes goes on with the cut list; No keeps the whole result aside in m_cutCycles and asks for
    // the full list. The counts are already on show by then, but the pages wait for finishResult.
    if (result.z4.more && !ui::Dialogs::confirm("Truncate list after 10000 cycles, to save memory?")) {
        // Every cycle, in a second short task once this one has ended.
        m_cutCycles = std::make_shared<stratigraphy::uacompute::Result>(std::move(result));
        // result has been moved from, so the return below must follow. The queued connection lets
        // this handler finish before listAllCycles starts its own task.
        emit allCyclesWanted();
        return;
    }
    finishResult(std::move(result));
}

void TunitaryForm::listAllCycles()
{
    // Taking the pointer out empties the member, so a second call finds nothing and returns.
    const std::shared_ptr<stratigraphy::uacompute::Result> cut = std::exchange(m_cutCycles, nullptr);
    if (!cut)
        return;
    const int N = cut->state->numspecies;
    const bool started = run(
        ui::given(cut),
        [N](const auto& first, const base::ProgressCallback& progress) {
            // The empty optional stands where a limit on the number of cycles would go, so the
            // search lists them all. Only the four-cycles are computed again; the rest of the
            // first result is kept.
            return ua::computeZ4(first->state->BGD, N, std::nullopt, [&progress] { return !progress(0, 0); });
        },
        [this](ua::Z4Result all, const auto& first) {
            first->z4 = std::move(all);
            finishResult(std::move(*first));
        });
    // If the second task cannot start, the pages are filled with the cut list, so the finished
    // computation is not lost.
    if (started)
        setCancelAction(nullptr);
    else
        finishResult(std::move(*cut));
}

// Reached from showResult directly or by way of listAllCycles, and only with a complete result.
// The state is moved in first because every fill and plot below reads m_state; calling one of them
// earlier would show the previous computation.
void TunitaryForm::finishResult(stratigraphy::uacompute::Result result)
{
    m_state = std::move(result.state);
    const ui::MainServices* main = ui::mainForm();
    const bool dictionary = main && main->dictionaryCount() > 0;
    // Without a dictionary the box is unchecked as well as disabled, and this is settled before
    // the association table is drawn.
    if (!dictionary)
        dictCheck->setChecked(false);
    for (QCheckBox* c : {observedCheck, sortCheck, transposeCheck})
        c->setEnabled(true);
    dictCheck->setEnabled(dictionary);
    uasaveButton->setEnabled(true);
    taxdistribSpin->setEnabled(true);
    drawUaTable();
    fillCorrTable();
    maxcliqFillGrid(m_state->numspecies);
    uaReproFillGrid();
    longestFillGrid();
    fillZ4Page(result.z4);
    // Moved out only after fillZ4Page, which is given the whole z4 record and would otherwise find
    // perTaxon emptied.
    m_z4PerTaxon = std::move(result.z4.perTaxon);
    cooccurFillGrid();
    fillCherryGrid();
    fillTaxFreqGrid();
    fillDiachronGrid();
    fillUnmergedGrid();
    fillStatsGrid();
    fillContrasGrid();
    fillRealArcsGrid();
    fillVirtualEdges();
    setupDistribution();
    fillDistributionGrid();
    // The choices depend on the size of this computation, one per taxon and one per entry of BGE,
    // so they are renewed before the plots are drawn.
    refillCombo(biostratCombo, m_state->numspecies);
    refillCombo(maxcliqCombo, static_cast<int>(m_state->BGE.size()));
    graphCliqPlot();
    graphReproPlot();
    graphBioPlot();
    cumulPlot();
}

// Does nothing without a finished computation. The names come from the grid and the values from
// m_state, so the names are written as the table shows them at that moment.
void TunitaryForm::uasaveButtonClick()
{
    if (!m_state->computed)
        return;
    const auto answer = ui::Dialogs::saveFile("Save as SVG", "SVG|*.svg", QString(), {}, "svg");
    if (!answer)
        return;
    // The taxa's names as the table shows them: the header row, or the first
    // column when transposed.
    const bool transposed = transposeCheck->isChecked();
    std::vector<std::string> headers;
    // The first three cells are not taxa. With 8 columns the names are taken from columns 3 to 7,
    // five in all; transposed, the same positions count as rows of column 0.
    for (int k = 3; k < (transposed ? uaGrid->rowCount() : uaGrid->colCount()); ++k)
        headers.push_back(transposed ? uaGrid->cellText(0, k) : uaGrid->cellText(k, 0));
    const std::string text =
        stratigraphy::uatable::svg(headers, m_state->uaarray, m_state->uaM, observedCheck->isChecked(), transposed);
    // The SVG text is written as it is, without the encodeForFile step that saveTable applies to
    // its tables.
    const base::FileContent file{answer->path.toStdString(), text};
    if (const auto failure = base::replaceFiles({&file, 1}))
        ui::Dialogs::error(qs("Could not write " + failure->path + ": " + failure->reason));
}
