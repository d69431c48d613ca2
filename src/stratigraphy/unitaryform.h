#pragma once
// The unitary associations window: execute loads the selection (levels in
// rows grouped into sections by the first group column, taxa in columns),
// lists its sections and their similarities and waits for Compute. The pages
// of the results, the two user tables (hard taxon superpositions, hard marker
// beds) with their files, and the options of the Run page.

#include "graph/ui/plotwindow.h"
#include "numlib/records.h"
#include "stratigraphy/uacompute.h"
#include "stratigraphy/unitary.h"
#include "ui/options.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class TunitaryForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Unitary associations", "unitary.html", {780, 600}};
    explicit TunitaryForm(QWidget* owner);
    ~TunitaryForm() override;

    // Fetches and checks the selection, lists its sections, fills the section
    // similarities and the tables' headers, and shows the window. A refused
    // selection leaves the window as it was (hidden when new).
    void execute();

    // Compute: reads the options, runs the whole computation as one task and
    // fills the result pages.
    void goButtonClick();
    // Every four-cycle of the computation whose list was cut at its limit,
    // as a second task, then the result pages; wanted after Compute.
    void listAllCycles();

signals:
    // The user wants every cycle of the computation held back.
    void allCyclesWanted();

public:
    // The result pages from the state held.
    void drawUaTable();
    void fillCorrTable();
    void maxcliqFillGrid(int N);
    void uaReproFillGrid();
    void longestFillGrid();
    void fillCherryGrid();
    void fillUnmergedGrid();
    void fillRealArcsGrid();
    void cooccurFillGrid();
    void fillTaxFreqGrid();
    void fillDiachronGrid();
    void fillStatsGrid();
    void fillContrasGrid();
    void fillVirtualEdges();
    void setupDistribution();
    void fillDistributionGrid();
    // The association table as an SVG file.
    void uasaveButtonClick();

    // The four plots from the state held (nothing before a computation).
    void graphCliqPlot();
    void graphReproPlot();
    void graphBioPlot();
    void cumulPlot();
    // A click on a "Click" link of the contradictions: the details of
    // contradiction `anchor` (1-based, ratio order) in the details window.
    void contrasGridCellAnchorClick(int col, int row, const QString& anchor);

    // The user tables' files.
    void hardsuperpos_loadButtonClick();
    void hardsuperpos_saveButtonClick();
    void loadmarkerButtonClick();
    void savemarkerButtonClick();

    // The headers of the two user tables and the rows of their lists.
    void hardSuperposFillGrid();
    void markerFillGrid();
    // The section similarities of the whole selection.
    void fillSecsimGrid();

    // The taxon's name in the main window's datum dictionary, when one is
    // loaded and holds the code; else the code unchanged.
    std::string findDict(const std::string& code) const;

    // The selection of the last successful execute (none before).
    const numlib::Tmyarray* selection() const { return m_arr.get(); }
    const stratigraphy::unitary::UaState& state() const { return *m_state; }
    bool computed() const { return m_state->computed; }
    // The rows of the two user tables below their headers.
    std::vector<std::array<std::string, 2>> hardsuperposRows() const;
    std::vector<std::array<std::string, 3>> markerRows() const;

    // Pages and grids, under the names the menus and tests use.
    QTabWidget* TabControl2 = nullptr;
    QTabWidget* TabControl5 = nullptr;
    QTabWidget* TabControlCliques = nullptr;
    QTabWidget* TabControl3 = nullptr;
    QTabWidget* TabControl4 = nullptr;

    ui::ResultGrid* secsimGrid = nullptr;
    ui::ResultGrid* hardsuperposGrid = nullptr;
    ui::ResultGrid* markerGrid = nullptr;
    ui::ResultGrid* cooccurGrid = nullptr;
    ui::ResultGrid* virtualedgesGrid = nullptr;
    ui::ResultGrid* taxfreqGrid = nullptr;
    ui::ResultGrid* distributionGrid = nullptr;
    ui::ResultGrid* diachronGrid = nullptr;
    ui::ResultGrid* Z4Grid = nullptr;
    ui::ResultGrid* maxcliqGrid = nullptr;
    ui::ResultGrid* contrasGrid = nullptr;
    ui::ResultGrid* statsGrid = nullptr;
    ui::ResultGrid* longestGrid = nullptr;
    ui::ResultGrid* cherryGrid = nullptr;
    ui::ResultGrid* unmergedGrid = nullptr;
    ui::ResultGrid* uaGrid = nullptr;
    ui::ResultGrid* corrGrid = nullptr;
    ui::ResultGrid* reproGrid = nullptr;
    ui::ResultGrid* realarcsGrid = nullptr;

    // The four plots: graph of cliques, reproducibility graph,
    // biostratigraphic graph, cumulative plot.
    graph::ImagePlotBox* PaintBox2 = nullptr;
    graph::ImagePlotBox* PaintBox3 = nullptr;
    graph::ImagePlotBox* PaintBox4 = nullptr;

    // The Run page.
    QListWidget* sectionListBox = nullptr;
    QCheckBox* endemicCheck = nullptr;
    QCheckBox* skipmaxCheck = nullptr;
    QLineEdit* mergeEdit = nullptr;
    QLabel* reshorLabel = nullptr;
    QLabel* maxcliqLabel = nullptr;
    QLabel* contraLabel = nullptr;
    QLabel* cyclesLabel = nullptr;
    QLabel* virtuaLabel = nullptr;
    QLabel* uaLabel = nullptr;
    QLabel* statusLabel = nullptr;
    QPushButton* goButton = nullptr;

    QPushButton* hardsuperpos_loadButton = nullptr;
    QPushButton* hardsuperpos_saveButton = nullptr;
    QPushButton* loadmarkerButton = nullptr;
    QPushButton* savemarkerButton = nullptr;
    QLabel* z4Label = nullptr;
    QLabel* z4satLabel = nullptr;

    // Options of the association table, the clique table and the distribution.
    QCheckBox* observedCheck = nullptr;
    QCheckBox* dictCheck = nullptr;
    QCheckBox* sortCheck = nullptr;
    QCheckBox* transposeCheck = nullptr;
    QPushButton* uasaveButton = nullptr;
    QCheckBox* maxcliq_dictCheck = nullptr;
    QSpinBox* taxdistribSpin = nullptr;
    QLabel* taxLabel2 = nullptr;
    QLabel* taxLabel3 = nullptr;

    // Beside the plots.
    QCheckBox* hardCheck = nullptr;
    QCheckBox* noncontraCheck = nullptr;
    QCheckBox* contraCheck = nullptr;
    QCheckBox* cycleCheck = nullptr;
    QComboBox* maxcliqCombo = nullptr;
    QCheckBox* reprosuperCheck = nullptr;
    QCheckBox* repromergeCheck = nullptr;
    QCheckBox* biostratlabelCheck = nullptr;
    QCheckBox* biostratedgeCheck = nullptr;
    QCheckBox* biostratarcCheck = nullptr;
    QCheckBox* biostratcycleCheck = nullptr;
    QCheckBox* biostrats3Check = nullptr;
    QComboBox* biostratCombo = nullptr;
    QPushButton* graphsetButton1 = nullptr;
    QPushButton* graphsetButton2 = nullptr;
    QPushButton* graphsetButton3 = nullptr;
    QPushButton* graphsetButton4 = nullptr;
    // The plots' graphs, from their first drawing.
    // The first plot page is the window's own (grc); grc1 names it beside the others.
    graph::PlotPage& grc1 = grc;
    graph::PlotPage grc2, grc3, grc4;

private:
    void buildControlTab();
    // The options beside the association table, below the clique table and
    // the distribution.
    void buildResultOptions();
    void buildPlotOptions();
    // Empties the graph (a new one on first use, axes as given) and scales it.
    void preparePlot(graph::PlotPage& page, bool axes, void (TunitaryForm::*replot)());
    // "All", then "1".."count", the first selected.
    static void refillCombo(QComboBox* combo, int count);
    // The end of a computation: the labels, then the pages (or, after an
    // early end, none).
    void showResult(stratigraphy::uacompute::Result result);
    void finishResult(stratigraphy::uacompute::Result result);
    void fillZ4Page(const stratigraphy::unitary::Z4Result& z4);
    void paintCells();
    // A grid of associations (highest first) by selected section: its size,
    // the section numbers as headers and the association numbers in column 0.
    void sectionColumns(ui::ResultGrid* grid);
    std::string taxonName(int t) const;
    // Empties every result page and the computation state.
    void clearResults();
    // Saves or loads one user table; `keyColumns` leading cells decide which
    // rows are saved.
    void saveTable(ui::ResultGrid* grid, int columns, int keyColumns);
    void loadTable(ui::ResultGrid* grid, int columns);

    ui::BoundOptions<stratigraphy::uacompute::Input> m_options{this};
    numlib::TmyarrayP m_arr;
    // A computation waiting for every one of its cycles.
    std::shared_ptr<stratigraphy::uacompute::Result> m_cutCycles;
    std::unique_ptr<stratigraphy::unitary::UaState> m_state;
    // [1..N]: the four-cycles of each taxon, from the last computation.
    std::vector<std::int64_t> m_z4PerTaxon;
};
