// Every plot window's graph exported as SVG and PDF: the SVG is well-formed
// XML to its end and the PDF passes qpdf --check.

#include "common/testdata.h"
#include "common/tempfiles.h"
#include "common/tolerance.h"
#include "common/windowtest.h"

#include "graph/ui/graphhandle.h"
#include "plots/boxplotform.h"
#include "plots/bubbleplotform.h"
#include "plots/graphformform.h"
#include "plots/graphxyerrorform.h"
#include "plots/graphxyform.h"
#include "plots/histogramform.h"
#include "plots/matrixplotform.h"
#include "plots/mosaicform.h"
#include "plots/networkform.h"
#include "plots/normprobform.h"
#include "plots/percentilesform.h"
#include "plots/piechartform.h"
#include "plots/polarplotform.h"
#include "plots/radarform.h"
#include "plots/stackedchartform.h"
#include "plots/ternaryform.h"
#include "plots/vennform.h"
#include "plots/registration.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QFile>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace {

// Asks the shell for qpdf with both output streams discarded; an exit status of 0 means it was
// found. Where it is missing, exportBoth leaves out the PDF check, and the PDF then only has to
// export without an error.
bool haveQpdf()
{
    return std::system("command -v qpdf > /dev/null 2>&1") == 0;
}

// Each test loads a fixture, selects a block, opens a window through run and hands its graph to
// exportBoth. The order counts: select takes the row count that load has just stored, and run
// works on the current selection.
class PlotExport : public testutil::WindowTest {
protected:
    // Data columns 1.. from a fixture of tests/data/plots.
    void load(const std::string& name)
    {
        // The name is appended to the plots directory, so a name starting with "../" reaches a
        // sibling directory of fixtures.
        const auto table = testutil::readRefTable(std::string(ORVO_TEST_DATA) + "/plots/" + name);
        for (std::size_t k = 0; k < table.columns.size(); ++k) {
            std::vector<std::string> cells;
            // A NaN becomes an empty cell, so a missing value reaches the window as a blank and
            // not as text.
            for (const auto& row : table.rows)
                cells.push_back(std::isnan(row[k]) ? std::string() : base::formatGeneral(row[k], 15));
            // Table columns count from 0 and sheet columns from 1. Nothing in load clears columns
            // left by a wider earlier fixture, so each selection must name just the columns it
            // needs.
            column(static_cast<int>(k) + 1, table.columns[k], cells);
        }
        rows = static_cast<int>(table.rows.size());
    }
    // A failed ASSERT here returns from this helper only; the calling test goes on to its next
    // window, and the text in what tells which picture failed. Both file names are reused by each
    // call, so the files are checked before the next export overwrites them.
    void exportBoth(graph::GraphHandle* g, const std::string& what)
    {
        ASSERT_TRUE(g) << what;
        const std::string svg = dir.file("plot.svg"), pdf = dir.file("plot.pdf");
        // The result converts to true when the export fails, hence ASSERT_FALSE.
        ASSERT_FALSE(graph::exportgraph(*g, svg, graph::ExportFormat::Svg)) << what;
        ASSERT_FALSE(graph::exportgraph(*g, pdf, graph::ExportFormat::Pdf)) << what;
        QFile file(QString::fromStdString(svg));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        int elements = 0;
        // atEnd also turns true on a parse error, so the loop ends on broken XML too, and hasError
        // has to be asked afterwards to tell the two cases apart.
        while (!xml.atEnd())
            elements += xml.readNext() == QXmlStreamReader::StartElement;
        EXPECT_FALSE(xml.hasError()) << what << ": " << xml.errorString().toStdString();
        // A well-formed but nearly empty drawing would pass the parser; asking for more than 10
        // elements catches it.
        EXPECT_GT(elements, 10) << what;
        if (haveQpdf()) {
            // The quotes keep a path with spaces in one piece. qpdf exits with a nonzero status
            // for warnings as well as errors, so either one fails the test.
            EXPECT_EQ(std::system(("qpdf --check '" + pdf + "' > /dev/null 2>&1").c_str()), 0) << what;
        }
    }
    template <typename T>
    T* run()
    {
        return choose<T>(plots::registerWindows);
    }

    testutil::TempDir dir{"plotexport"};
    // Row count of the fixture loaded last; it is 0 until load has run.
    int rows = 0;
};

TEST_F(PlotExport, EveryWindowWritesSvgAndPdf)
{
    load("trees.csv");
    select(1, 3, rows);
    exportBoth(run<TgraphForm>()->graph(), "graph");
    auto* bubble = run<TbubbleplotForm>();
    bubble->findChild<QCheckBox*>("colorCheck")->setChecked(true);
    exportBoth(bubble->graph(), "bubble");
    // The XY graph refuses an odd number of columns, so the three selected for the bubble plot are
    // cut to two here and restored for the radar chart.
    select(1, 2, rows);
    auto* xy = run<TgraphxyForm>();
    xy->findChild<QCheckBox*>("ellipseCheck")->setChecked(true);
    xy->findChild<QCheckBox*>("convexCheck")->setChecked(true);
    exportBoth(xy->graph(), "xy");
    select(1, 3, rows);
    exportBoth(run<TradarForm>()->graph(), "radar");

    load("iris_means_sd.csv");
    select(1, 4, rows);
    exportBoth(run<TgraphXYerrorForm>()->graph(), "error bars");
    load("wind.csv");
    select(1, 2, rows);
    exportBoth(run<TpolarplotForm>()->graph(), "polar");
}

TEST_F(PlotExport, DistributionWindowsWriteSvgAndPdf)
{
    load("../graph/faithful_r.csv");
    select(1, 1, rows);
    auto* histogram = run<ThistogramForm>();
    for (const char* name : {"normalCheck", "kernelCheck", "confidenceCheck"})
        histogram->findChild<QCheckBox*>(name)->setChecked(true);
    exportBoth(histogram->graph(), "histogram");

    load("airquality_ozone.csv");
    select(1, 2, rows);
    auto* box = run<TboxplotForm>();
    exportBoth(box->graph(), "bars");
    // The window stays open and only its controls change, so these exports cover pictures rebuilt
    // from options and not just the first run.
    for (int type : {4, 6}) {
        box->findChild<QComboBox*>("typeComboBox")->setCurrentIndex(type);
        box->findChild<QCheckBox*>("notchCheck")->setChecked(true);
        exportBoth(box->graph(), "box type " + std::to_string(type));
    }

    load("usarrests4.csv");
    select(1, 4, rows);
    auto* pie = run<TpiechartForm>();
    pie->findChild<QCheckBox*>("rowlabelsCheck")->setChecked(true);
    pie->findChild<QCheckBox*>("doughCheck")->setChecked(true);
    exportBoth(pie->graph(), "pie");
    // Uses the same four columns as the pie chart; no new selection is needed.
    auto* stacked = run<TstackedchartForm>();
    exportBoth(stacked->graph(), "stacked bars");
    stacked->findChild<QComboBox*>("typeComboBox")->setCurrentIndex(1);
    exportBoth(stacked->graph(), "stacked areas");

    load("precip.csv");
    select(1, 1, rows);
    exportBoth(run<TpercentilesForm>()->graph(), "percentiles");
    load("faithful_waiting.csv");
    select(1, 1, rows);
    exportBoth(run<TnormprobForm>()->graph(), "normal plot");
}

TEST_F(PlotExport, TernaryMatrixAndMosaicWriteSvgAndPdf)
{
    load("../univariate/iris.csv");
    select(1, 4, rows);
    auto* ternary = run<TternaryForm>();
    ternary->findChild<QCheckBox*>("finegridCheck")->setChecked(true);
    exportBoth(ternary->graph(), "ternary bubbles");
    ternary->findChild<QRadioButton*>("mapRadio")->setChecked(true);
    // Waits until the window is idle and then handles queued events, so that work started by the
    // radio button is not still pending when the map is exported.
    ASSERT_TRUE(idle(ternary));
    QCoreApplication::processEvents();
    exportBoth(ternary->graph(), "ternary gridded map");
    ternary->findChild<QCheckBox*>("densityCheck")->setChecked(true);
    exportBoth(ternary->graph(), "ternary density");

    load("volcano.csv");
    select(1, 61, rows);
    auto* matrix = run<TmatrixplotForm>();
    matrix->findChild<QCheckBox*>("contoursCheck")->setChecked(true);
    exportBoth(matrix->graph(), "matrix sharp");
    // The contours are still switched on, so this export covers them together with interpolation.
    matrix->findChild<QCheckBox*>("interCheck")->setChecked(true);
    exportBoth(matrix->graph(), "matrix interpolated");

    load("haireyecolor.csv");
    // The arguments are first column, number of columns and rows: this takes columns 3 and 4.
    select(3, 2, rows);
    auto* mosaic = run<TmosaicForm>();
    mosaic->findChild<QRadioButton*>("percentRadio")->setChecked(true);
    exportBoth(mosaic->graph(), "mosaic");
}

TEST_F(PlotExport, NetworkAndVennWriteSvgAndPdf)
{
    load("../multivariate/dune.csv");
    select(1, 30, rows);
    auto* network = run<TnetworkForm>();
    network->findChild<QComboBox*>("corrCombo")->setCurrentIndex(4);
    exportBoth(network->graph(), "network circular");
    network->findChild<QComboBox*>("algoCombo")->setCurrentIndex(1);
    network->findChild<QCheckBox*>("labelsCheck")->setChecked(true);
    exportBoth(network->graph(), "network force-directed");

    // Four counts give the two-set diagram and eight the three-set one, as 2 to the power 2 is 4
    // and to the power 3 is 8.
    column(1, "n", std::vector<double>{30, 20, 10, 25});
    select(1, 1, 4);
    auto* venn = run<TvennForm>();
    venn->findChild<QCheckBox*>("outsideboxCheck")->setChecked(true);
    exportBoth(venn->graph(), "venn two");
    column(1, "n", std::vector<double>{12, 9, 4, 15, 3, 5, 2, 30});
    select(1, 1, 8);
    // The returned pointer is dropped because a repeated run is expected to reuse the open window,
    // which venn still points to.
    run<TvennForm>();
    exportBoth(venn->graph(), "venn three");
}

} // namespace
