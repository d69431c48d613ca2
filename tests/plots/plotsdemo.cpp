// Opens the plot windows from the main window's menu on real data for a look
// under Xvfb (a manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/plots/plotsdemo [folder]
// It writes each window as <folder>/plot-<name>.png (/tmp by default): the
// graph of airquality Ozone and Temp as lines and points with silhouettes and
// as bars, the XY graph of iris with species hulls, ellipses and group
// labels, error bars of the species means plain and flipped, the bubble plot
// of trees in both modes, a polar plot of wind directions (also enlarged) and
// a radar chart of four states (also enlarged with the fine polar grid), the
// histogram of faithful eruptions with curves and confidence bars and its
// table, airquality Ozone by Month as box and jitter and as violins, pies of
// four states, a percentage stacked area chart, the percentile plot of precip
// and the normal plot of faithful waiting, the ternary plot of iris with
// bubbles, gridded map and density map, the matrix plot of volcano sharp and
// interpolated, mosaics of HairEyeColor by two and three group columns, the
// network of dune by Bray-Curtis (circular and force-directed with labels),
// Venn diagrams of two sets with the "none" box and of three sets, the 3-D
// plot of iris (petal width as size, species symbols and colours) as
// "Bubbles+sticks" and as "Colors" with "Blue-yellow", the volcano surface
// "Colored+lighted" and at exaggeration 2, and a torus as a parametric
// surface; then quits.

#include "common/testdata.h"
#include "common/demo.h"
#include "common/controls.h"
#include "common/tolerance.h"

#include "base/colors.h"
#include "base/platformrandom.h"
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
#include "plots/paramsurfaceform.h"
#include "plots/percentilesform.h"
#include "plots/piechartform.h"
#include "plots/plot3dform.h"
#include "plots/polarplotform.h"
#include "plots/radarform.h"
#include "plots/stackedchartform.h"
#include "plots/surfaceform.h"
#include "plots/ternaryform.h"
#include "plots/vennform.h"
#include "plots/registration.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "ui/dialogs.h"
#include "ui/view3d.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QMenuBar>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Writes a table into the sheet from its first data column: an optional group
// column of texts, then the numeric columns; rows named when names are given.
void fill(shell::Document& doc, const testutil::RefTable& table, const std::vector<int>& columns,
          const std::vector<std::string>& names = {}, const char* groupName = nullptr, int groupColumn = -1,
          const std::vector<std::string>& groupTexts = {})
{
    doc.sheet.resize(std::max(doc.sheet.rowCount(), shell::kFirstDataRow + static_cast<int>(table.rows.size()) + 5),
                     std::max(doc.sheet.colCount(), shell::kFirstDataCol + static_cast<int>(columns.size()) + 2));
    for (int r = 0; r < doc.sheet.rowCount(); ++r)
        for (int c = shell::kColorCol; c < doc.sheet.colCount(); ++c)
            if ((r >= shell::kTypeRow && c >= shell::kFirstDataCol) || r >= shell::kFirstDataRow)
                doc.sheet.setText(c, r, "");
    int c = shell::kFirstDataCol;
    if (groupName) {
        doc.sheet.setText(c, shell::kNameRow, groupName);
        doc.sheet.setText(c, shell::kTypeRow, "Group");
        for (std::size_t i = 0; i < table.rows.size(); ++i)
            doc.sheet.setText(
                c, shell::kFirstDataRow + static_cast<int>(i),
                groupTexts[static_cast<std::size_t>(table.rows[i][static_cast<std::size_t>(groupColumn)])]);
        ++c;
    }
    for (int k : columns) {
        doc.sheet.setText(c, shell::kNameRow, table.columns[static_cast<std::size_t>(k)]);
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
            const double v = table.rows[i][static_cast<std::size_t>(k)];
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.15g", v);
            doc.sheet.setText(c, shell::kFirstDataRow + static_cast<int>(i), std::isnan(v) ? "" : buf);
        }
        ++c;
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        doc.sheet.setText(shell::kNameCol, shell::kFirstDataRow + static_cast<int>(i), names[i]);
    doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, c - 1,
                              shell::kFirstDataRow + static_cast<int>(table.rows.size()) - 1);
}

} // namespace

int main(int argc, char** argv)
{
    testutil::Demo demo(argc, argv, plots::registerWindows);
    auto [app, folder, main, doc] = demo.parts();
    const auto menu = [main](const char* name) { main->menuBar()->findChild<QAction*>(name)->trigger(); };
    const auto shot = [&](QWidget* form, const char* name) {
        form->move(40, 40);
        for (int k = 0; k < 5; ++k)
            app.processEvents();
        form->grab().save(folder + "/plot-" + name + ".png");
    };
    using testutil::control;

    // Graph of Ozone and Temp.
    const auto air = testutil::readRefTable(ORVO_TEST_DATA + "/multivariate/airquality.csv");
    fill(doc, air, {0, 3});
    menu("Graph");
    auto* graphForm = ui::showform<TgraphForm>(main);
    control<QComboBox>(graphForm, "typeComboBox")->setCurrentText("Line+points");
    control<QCheckBox>(graphForm, "silhouetteCheck")->setChecked(true);
    shot(graphForm, "graph-lines");
    // Grouped bars of the first 12 days.
    auto air12 = air;
    air12.rows.resize(12);
    fill(doc, air12, {0, 3});
    menu("Graph");
    control<QComboBox>(graphForm, "typeComboBox")->setCurrentText("Barchart");
    shot(graphForm, "graph-bars");

    // XY graph of iris with species.
    const auto iris = testutil::readRefTable(ORVO_TEST_DATA + "/univariate/iris.csv");
    fill(doc, iris, {0, 2}, {}, "Species", 4, {"", "setosa", "versicolor", "virginica"});
    for (std::size_t i = 0; i < iris.rows.size(); ++i) {
        const int s = static_cast<int>(iris.rows[i][4]);
        doc.sheet.setText(shell::kColorCol, shell::kFirstDataRow + static_cast<int>(i),
                          base::colorToText(s == 1   ? 0xFFE41A1C
                                            : s == 2 ? 0xFF377EB8
                                                     : 0xFF4DAF4A));
    }
    menu("XYGraph");
    auto* xy = ui::showform<TgraphxyForm>(main);
    for (const char* name : {"convexCheck", "ellipseCheck", "grouplabelsCheck"})
        control<QCheckBox>(xy, name)->setChecked(true);
    shot(xy, "xy-iris");

    // Error bars of the species means.
    const auto means = testutil::readRefTable(ORVO_TEST_DATA + "/plots/iris_means_sd.csv");
    fill(doc, means, {0, 1, 2, 3}, {"setosa", "versicolor", "virginica"});
    menu("XYGraphError");
    auto* error = ui::showform<TgraphXYerrorForm>(main);
    control<QCheckBox>(error, "labelsCheck")->setChecked(true);
    shot(error, "errorbars");
    control<QCheckBox>(error, "flipCheck")->setChecked(true);
    shot(error, "errorbars-flipped");

    // Bubble plot of trees.
    const auto trees = testutil::readRefTable(ORVO_TEST_DATA + "/plots/trees.csv");
    fill(doc, trees, {0, 1, 2});
    menu("Bubble");
    auto* bubble = ui::showform<TbubbleplotForm>(main);
    control<QCheckBox>(bubble, "subtractCheck")->setChecked(true);
    control<QSpinBox>(bubble, "bubbleComboTrackBar")->setValue(20);
    shot(bubble, "bubble-sizes");
    control<QCheckBox>(bubble, "colorCheck")->setChecked(true);
    control<QSpinBox>(bubble, "bubbleComboTrackBar")->setValue(8);
    shot(bubble, "bubble-colours");

    // Polar plot of the wind.
    const auto wind = testutil::readRefTable(ORVO_TEST_DATA + "/plots/wind.csv");
    fill(doc, wind, {0, 1});
    menu("MenuItemPolar");
    auto* polar = ui::showform<TpolarplotForm>(main);
    control<QCheckBox>(polar, "geoCheck")->setChecked(true);
    control<QCheckBox>(polar, "arrowCheck")->setChecked(true);
    control<QCheckBox>(polar, "radvalsCheck")->setChecked(true);
    shot(polar, "polar");
    polar->resize(760, 640);
    shot(polar, "polar-large");

    // Radar chart of four states.
    const auto states = testutil::readRefTable(ORVO_TEST_DATA + "/plots/usarrests4.csv");
    fill(doc, states, {0, 1, 2, 3}, {"Alabama", "Alaska", "Arizona", "Vermont"});
    for (int i = 0; i < 4; ++i)
        doc.sheet.setText(shell::kColorCol, shell::kFirstDataRow + i,
                          base::colorToText(std::array<std::uint32_t, 4>{0xFFE41A1C, 0xFF377EB8, 0xFF4DAF4A,
                                                                         0xFF984EA3}[static_cast<std::size_t>(i)]));
    menu("MenuItemRadar");
    auto* radarForm = ui::showform<TradarForm>(main);
    shot(radarForm, "radar");
    control<QRadioButton>(radarForm, "typePolarbutton")->setChecked(true);
    control<QRadioButton>(radarForm, "densityFinebutton")->setChecked(true);
    radarForm->resize(800, 640);
    shot(radarForm, "radar-polar");

    // Histogram of faithful eruptions.
    fill(doc, testutil::readRefTable(ORVO_TEST_DATA + "/graph/faithful_r.csv"), {0});
    menu("Histogram");
    auto* histogram = ui::showform<ThistogramForm>(main);
    for (const char* name : {"normalCheck", "kernelCheck", "confidenceCheck"})
        control<QCheckBox>(histogram, name)->setChecked(true);
    shot(histogram, "histogram");
    histogram->TabControl1()->setCurrentIndex(1);
    shot(histogram, "histogram-numbers");

    // Ozone by Month.
    const auto ozone = testutil::readRefTable(ORVO_TEST_DATA + "/plots/airquality_ozone.csv");
    fill(doc, ozone, {0}, {}, "Month", 1, {"", "", "", "", "", "May", "June", "July", "August", "September"});
    menu("Boxplot");
    auto* box = ui::showform<TboxplotForm>(main);
    control<QComboBox>(box, "typeComboBox")->setCurrentIndex(4);
    control<QCheckBox>(box, "notchCheck")->setChecked(true);
    control<QCheckBox>(box, "outlierCheck")->setChecked(true);
    control<QSlider>(box, "jitterTrack")->setValue(60);
    shot(box, "boxplot-jitter");
    control<QComboBox>(box, "typeComboBox")->setCurrentIndex(6);
    shot(box, "boxplot-violin");

    // Pies of four states.
    fill(doc, states, {0, 2, 3}, {"Alabama", "Alaska", "Arizona", "Vermont"});
    menu("MenuItemPiechart");
    auto* pie = ui::showform<TpiechartForm>(main);
    control<QCheckBox>(pie, "rowlabelsCheck")->setChecked(true);
    control<QCheckBox>(pie, "doughCheck")->setChecked(true);
    control<QComboBox>(pie, "explodeCombo")->setCurrentIndex(2);
    pie->resize(900, 520);
    shot(pie, "pie");

    // A small composition table as percentage areas.
    testutil::RefTable composition;
    composition.columns = {"Depth", "Sand", "Silt", "Clay"};
    composition.rows = {{0, 40, 35, 25}, {1, 32, 40, 20},   {2.5, 20, 45, 30},
                        {3, 28, 30, 30}, {4.5, 45, 25, 20}, {6, 50, 30, 12}};
    fill(doc, composition, {0, 1, 2, 3});
    menu("Stackedchart");
    auto* stacked = ui::showform<TstackedchartForm>(main);
    control<QComboBox>(stacked, "typeComboBox")->setCurrentIndex(1);
    control<QCheckBox>(stacked, "percCheck")->setChecked(true);
    control<QCheckBox>(stacked, "xvaluesCheck")->setChecked(true);
    shot(stacked, "stacked-area");

    // Percentiles of precip.
    fill(doc, testutil::readRefTable(ORVO_TEST_DATA + "/plots/precip.csv"), {0});
    menu("Percentiles");
    shot(ui::showform<TpercentilesForm>(main), "percentiles");

    // Normal plot of faithful waiting.
    fill(doc, testutil::readRefTable(ORVO_TEST_DATA + "/plots/faithful_waiting.csv"), {0});
    menu("Normalprob");
    shot(ui::showform<TnormprobForm>(main), "normprob");

    // Ternary plot of iris: Sepal.Width, Petal.Length, Petal.Width, Sepal.Length fourth.
    fill(doc, iris, {1, 2, 3, 0}, {}, "Species", 4, {"", "setosa", "versicolor", "virginica"});
    for (std::size_t i = 0; i < iris.rows.size(); ++i) {
        const int sp = static_cast<int>(iris.rows[i][4]);
        doc.sheet.setText(shell::kColorCol, shell::kFirstDataRow + static_cast<int>(i),
                          base::colorToText(sp == 1   ? 0xFFE41A1C
                                            : sp == 2 ? 0xFF377EB8
                                                      : 0xFF4DAF4A));
    }
    menu("Ternary");
    auto* ternary = ui::showform<TternaryForm>(main);
    for (const char* name : {"finegridCheck", "convexCheck", "grouplabelsCheck"})
        control<QCheckBox>(ternary, name)->setChecked(true);
    control<QSpinBox>(ternary, "bubbleComboTrackBar")->setValue(60);
    shot(ternary, "ternary-bubbles");
    control<QRadioButton>(ternary, "mapRadio")->setChecked(true);
    while (ternary->processing())
        app.processEvents();
    shot(ternary, "ternary-map");
    control<QCheckBox>(ternary, "densityCheck")->setChecked(true);
    shot(ternary, "ternary-density");

    // Matrix plot of volcano.
    const auto volcano = testutil::readRefTable(ORVO_TEST_DATA + "/plots/volcano.csv");
    std::vector<int> all(volcano.columns.size());
    for (std::size_t k = 0; k < all.size(); ++k)
        all[k] = static_cast<int>(k);
    fill(doc, volcano, all);
    menu("Matrixplot");
    auto* matrixForm = ui::showform<TmatrixplotForm>(main);
    for (const char* name : {"contoursCheck", "xlabelsCheck", "ylabelsCheck"})
        control<QCheckBox>(matrixForm, name)->setChecked(true);
    shot(matrixForm, "matrix-sharp");
    control<QCheckBox>(matrixForm, "interCheck")->setChecked(true);
    shot(matrixForm, "matrix-interpolated");

    // HairEyeColor: Hair by Eye (summed over Sex), then Hair, Eye and Sex.
    const auto hair = testutil::readRefTable(ORVO_TEST_DATA + "/plots/haireyecolor.csv");
    const std::vector<std::vector<std::string>> levels{
        {"Black", "Brown", "Red", "Blond"}, {"Brown", "Blue", "Hazel", "Green"}, {"Male", "Female"}};
    const auto table = [&](int groups) {
        fill(doc, testutil::RefTable{}, {});
        std::vector<std::vector<double>> rows;
        for (const auto& row : hair.rows) {
            auto same = std::find_if(rows.begin(), rows.end(), [&](const auto& r) {
                return r[0] == row[0] && r[1] == row[1] && (groups == 2 || r[2] == row[2]);
            });
            if (same == rows.end())
                rows.push_back({row[0], row[1], groups == 2 ? 0 : row[2], row[3]});
            else
                (*same)[3] += row[3];
        }
        for (int g = 0; g < groups; ++g) {
            const int col = shell::kFirstDataCol + g;
            doc.sheet.setText(col, shell::kNameRow, std::array{"Hair", "Eye", "Sex"}[static_cast<std::size_t>(g)]);
            doc.sheet.setText(col, shell::kTypeRow, "Group");
            for (std::size_t i = 0; i < rows.size(); ++i)
                doc.sheet.setText(col, shell::kFirstDataRow + static_cast<int>(i),
                                  levels[static_cast<std::size_t>(g)]
                                        [static_cast<std::size_t>(rows[i][static_cast<std::size_t>(g)]) - 1]);
        }
        const int countCol = shell::kFirstDataCol + groups;
        doc.sheet.setText(countCol, shell::kNameRow, "Freq");
        for (std::size_t i = 0; i < rows.size(); ++i)
            doc.sheet.setText(countCol, shell::kFirstDataRow + static_cast<int>(i),
                              std::to_string(static_cast<int>(rows[i][3])));
        doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, countCol,
                                  shell::kFirstDataRow + static_cast<int>(rows.size()) - 1);
    };
    table(2);
    menu("MenuItemMosaic");
    auto* mosaicForm = ui::showform<TmosaicForm>(main);
    control<QRadioButton>(mosaicForm, "percentRadio")->setChecked(true);
    shot(mosaicForm, "mosaic-two");
    table(3);
    menu("MenuItemMosaic");
    mosaicForm->resize(700, 600);
    shot(mosaicForm, "mosaic-three");

    // Network of dune by Bray-Curtis.
    const auto dune = testutil::readRefTable(ORVO_TEST_DATA + "/multivariate/dune.csv");
    std::vector<int> species(30);
    for (int k = 0; k < 30; ++k)
        species[static_cast<std::size_t>(k)] = k;
    std::vector<std::string> sites;
    for (std::size_t i = 1; i <= dune.rows.size(); ++i)
        sites.push_back("Site " + std::to_string(i));
    fill(doc, dune, species, sites);
    for (std::size_t i = 0; i < dune.rows.size(); ++i) {
        const int m = static_cast<int>(dune.rows[i][30]);
        doc.sheet.setText(shell::kColorCol, shell::kFirstDataRow + static_cast<int>(i),
                          base::colorToText(std::array<std::uint32_t, 4>{0xFFE41A1C, 0xFF377EB8, 0xFF4DAF4A,
                                                                         0xFF984EA3}[static_cast<std::size_t>(m - 1)]));
    }
    menu("MenuItemNetwork");
    auto* network = ui::showform<TnetworkForm>(main);
    control<QComboBox>(network, "corrCombo")->setCurrentIndex(4);
    shot(network, "network-circular");
    base::platformRandom().setSeed(3);
    control<QComboBox>(network, "algoCombo")->setCurrentIndex(1);
    control<QCheckBox>(network, "labelsCheck")->setChecked(true);
    shot(network, "network-force");

    // Venn diagrams.
    testutil::RefTable two;
    two.columns = {"Count"};
    two.rows = {{30}, {20}, {10}, {25}};
    fill(doc, two, {0});
    menu("MenuItemVenn");
    auto* venn = ui::showform<TvennForm>(main);
    control<QCheckBox>(venn, "outsideboxCheck")->setChecked(true);
    shot(venn, "venn-two");
    testutil::RefTable three;
    three.columns = {"Count"};
    three.rows = {{12}, {9}, {4}, {15}, {3}, {5}, {2}, {30}};
    fill(doc, three, {0});
    menu("MenuItemVenn");
    shot(venn, "venn-three");

    // 3-D plot of iris: columns 1-3 in space, column 4 as size.
    fill(doc, iris, {0, 1, 2, 3});
    for (std::size_t i = 0; i < iris.rows.size(); ++i) {
        const int s = static_cast<int>(iris.rows[i][4]);
        doc.sheet.setText(shell::kColorCol, shell::kFirstDataRow + static_cast<int>(i),
                          base::colorToText(s == 1   ? 0xFFE41A1C
                                            : s == 2 ? 0xFF377EB8
                                                     : 0xFF4DAF4A));
        doc.sheet.setText(shell::kSymbolCol, shell::kFirstDataRow + static_cast<int>(i),
                          s == 1   ? "Dot"
                          : s == 2 ? "Fill square"
                                   : "Fill triang");
    }
    menu("MenuItem3dPlot");
    auto* plot3d = ui::showform<Tplot3dForm>(main);
    plot3d->resize(800, 600);
    control<QComboBox>(plot3d, "typeComboBox")->setCurrentText("Bubbles+sticks");
    shot(plot3d, "plot3d-iris-sticks");
    control<QComboBox>(plot3d, "typeComboBox")->setCurrentText("Colors");
    control<QComboBox>(plot3d, "colorCombo")->setCurrentText("Blue-yellow");
    control<QDial>(plot3d, "AziDial")->setValue(-60);
    shot(plot3d, "plot3d-iris-colors");
    plot3d->close();
    for (std::size_t i = 0; i < iris.rows.size(); ++i) {
        doc.sheet.setText(shell::kColorCol, shell::kFirstDataRow + static_cast<int>(i), "");
        doc.sheet.setText(shell::kSymbolCol, shell::kFirstDataRow + static_cast<int>(i), "");
    }

    // The volcano surface with its walls, then at exaggeration 2.
    fill(doc, volcano, [&] {
        std::vector<int> all(volcano.columns.size());
        for (std::size_t k = 0; k < all.size(); ++k)
            all[k] = static_cast<int>(k);
        return all;
    }());
    menu("MenuItemSurface");
    auto* surface = ui::showform<TsurfaceForm>(main);
    surface->resize(800, 600);
    control<QComboBox>(surface, "ComboBox1")->setCurrentText("Colored+lighted");
    shot(surface, "surface-volcano");
    control<QSlider>(surface, "exaTrack")->setValue(200);
    shot(surface, "surface-volcano-exa2");
    surface->close();

    // A torus as a closed band: 9 triplets around the tube, 25 rows around the axis.
    testutil::RefTable torus;
    const int rings = 25, around = 13;
    for (int t = 0; t < around; ++t)
        for (const char* c : {"x", "y", "z"})
            torus.columns.push_back(c);
    for (int r = 0; r < rings; ++r) {
        std::vector<double> row;
        const double u = 2 * M_PI * r / (rings - 1);
        for (int t = 0; t < around; ++t) {
            const double v = 2 * M_PI * t / (around - 1);
            row.insert(row.end(), {(2 + std::cos(v)) * std::cos(u), (2 + std::cos(v)) * std::sin(u), std::sin(v)});
        }
        torus.rows.push_back(row);
    }
    std::vector<int> torusColumns(torus.columns.size());
    for (std::size_t k = 0; k < torusColumns.size(); ++k)
        torusColumns[k] = static_cast<int>(k);
    // Only three-quarters of the way round, so that the inside shows too.
    torus.rows.resize(19);
    fill(doc, torus, torusColumns);
    menu("MenuItemParamsurf");
    auto* param = ui::showform<TparamsurfaceForm>(main);
    param->resize(800, 600);
    control<QDial>(param, "AziDial")->setValue(30);
    control<QComboBox>(param, "ComboBox1")->setCurrentText("Colored+lighted");
    shot(param, "paramsurface-torus");

    main->close();
    return 0;
}
