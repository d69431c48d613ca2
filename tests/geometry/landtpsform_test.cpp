// The thin-plate spline window offscreen on gorf.dat: lists, grid cells,
// extensions, the colour scale, strains, the kept frame, partial warps, the
// score table, and the refusals and the failed solve.

#include "common/controls.h"
#include "common/tolerance.h"
#include "common/windowtest.h"

#include "geometry/landTPSform.h"
#include "geometry/registration.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

using testutil::control;
using ui::DialogKind;

namespace landtpsform_test {

using graph::otype;

class TpsWindow : public testutil::WindowTest {
protected:
    testutil::ScriptedDialogs script;
    int loadGorf()
    {
        const auto t = testutil::readRefTable(testutil::dataPath("shell/gorf.csv"));
        for (std::size_t j = 0; j < 16; ++j) {
            std::vector<double> v;
            for (const auto& r : t.rows)
                v.push_back(r[j]);
            column(static_cast<int>(j) + 1, t.columns[j], v);
        }
        return static_cast<int>(t.rows.size());
    }
    static std::size_t cells(const graph::GraphHandle* g)
    {
        std::size_t n = 0;
        for (const auto& ob : g->grobjects)
            n += ob.otyp == otype::Polygon && ob.tag == 0;
        return n;
    }
    static std::pair<double, double> xrange(const graph::GraphHandle* g)
    {
        double lo = 1e300, hi = -1e300;
        for (const auto& ob : g->grobjects)
            if (ob.otyp == otype::Polygon && ob.tag == 0)
                for (double x : ob.pointlistx) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        return {lo, hi};
    }
};

TEST_F(TpsWindow, DeformationWarpsAndScores)
{
    const int n = loadGorf();
    main.doc.landmarkpolygons = {{1, 2}, {3, 4, 5}, {7, 99}};
    select(1, 16, n);
    auto* f = choose<TlandTPSForm>(geometry::registerWindows);
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Thin-plate spline deformation");
    EXPECT_EQ(control<QComboBox>(f, "fromCombo")->count(), n + 1);
    EXPECT_EQ(control<QComboBox>(f, "fromCombo")->itemText(0), "Mean shape");
    auto* compo = control<QComboBox>(f, "compoCombo");
    ASSERT_EQ(compo->count(), 6);
    EXPECT_EQ(compo->itemText(0), "Affine");
    EXPECT_EQ(compo->itemText(5), "Warp 5");
    auto* grid = control<ui::ResultGrid>(f, "Grid1");
    EXPECT_EQ(grid->colCount(), 13);
    EXPECT_EQ(grid->rowCount(), n + 1);
    EXPECT_EQ(grid->cell(1, 0), "Warp 0");
    EXPECT_EQ(grid->cell(3, 0), "Warp 1");
    EXPECT_EQ(grid->cell(2, 0), "");

    const graph::GraphHandle* g = f->graph();
    EXPECT_EQ(cells(g), 19u * 19u);
    EXPECT_FALSE(g->colorscale);
    control<QCheckBox>(f, "jacobiCheck")->setChecked(true);
    EXPECT_TRUE(f->graph()->colorscale);
    control<QSpinBox>(f, "gridlinesSpin")->setValue(4);
    EXPECT_EQ(cells(f->graph()), 9u);
    // Principal strains: two lines and two values per landmark.
    std::size_t texts = 0;
    control<QCheckBox>(f, "strainCheck")->setChecked(true);
    for (const auto& ob : f->graph()->grobjects)
        texts += ob.otyp == otype::Txt;
    EXPECT_EQ(texts, 16u);
    // A specimen as from shape keeps the frame; with the grid off the colour scale goes.
    control<QCheckBox>(f, "strainCheck")->setChecked(false);
    control<QCheckBox>(f, "jacobiCheck")->setChecked(false);
    control<QSpinBox>(f, "gridlinesSpin")->setValue(20);
    control<QComboBox>(f, "fromCombo")->setCurrentIndex(3);
    EXPECT_EQ(cells(f->graph()), 361u);
    control<QCheckBox>(f, "splineCheck")->setChecked(false);
    EXPECT_FALSE(control<QCheckBox>(f, "jacobiCheck")->isEnabled());
    EXPECT_EQ(cells(f->graph()), 0u);
    control<QCheckBox>(f, "splineCheck")->setChecked(true);

    // From equal to to (specimen 3): the grid undeformed, its nodes on the
    // extended frame of the last mean-shape drawing.
    double xmin = 1e300, xmax = -1e300; // the mean shape's and specimen 1's x
    for (int i = 1; i <= 8; ++i) {
        double mean = 0;
        for (int r = 0; r < n; ++r)
            mean += std::stod(
                        std::string(main.doc.sheet.text(shell::kFirstDataCol + 2 * i - 2, shell::kFirstDataRow + r))) /
                    n;
        const double first =
            std::stod(std::string(main.doc.sheet.text(shell::kFirstDataCol + 2 * i - 2, shell::kFirstDataRow)));
        xmin = std::min({xmin, mean, first});
        xmax = std::max({xmax, mean, first});
    }
    control<QComboBox>(f, "toCombo")->setCurrentIndex(2);
    const auto [lo, hi] = xrange(f->graph());
    EXPECT_NEAR(lo, xmax - 1.25 * (xmax - xmin), 1e-6 * (xmax - xmin));
    EXPECT_NEAR(hi, xmin + 1.25 * (xmax - xmin), 1e-6 * (xmax - xmin));
    // Both extensions: margins of half the width.
    control<QCheckBox>(f, "extendxCheck")->setChecked(true);
    EXPECT_NEAR(xrange(f->graph()).second, xmin + 1.5 * (xmax - xmin), 1e-6 * (xmax - xmin));
    control<QCheckBox>(f, "extendxCheck")->setChecked(false);
    // Amplification 0: the from shape (specimen 3) itself.
    control<QComboBox>(f, "compoCombo")->setCurrentIndex(2);
    control<QDoubleSpinBox>(f, "scoreSpin")->setValue(0);
    std::vector<double> dots;
    for (const auto& ob : f->graph2()->grobjects)
        if (ob.otyp == otype::Dot)
            dots.push_back(ob.x1);
    ASSERT_EQ(dots.size(), 8u);
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(
            dots[static_cast<std::size_t>(i - 1)],
            std::stod(std::string(main.doc.sheet.text(shell::kFirstDataCol + 2 * i - 2, shell::kFirstDataRow + 2))));
    // With the mean shape every score column sums to 0.
    control<QComboBox>(f, "fromCombo")->setCurrentIndex(0);
    for (int c = 1; c <= 12; ++c) {
        double sum = 0, size = 0;
        for (int r = 1; r <= n; ++r) {
            sum += grid->cell(c, r).toDouble();
            size += std::fabs(grid->cell(c, r).toDouble());
        }
        EXPECT_NEAR(sum, 0, 1e-4 * size) << c; // 5 significant digits in the cells
    }
}

// Three landmarks, the fewest the window takes: the affine part and the two
// uniform scores, no partial warp and no message.
TEST_F(TpsWindow, ThreeLandmarksHaveNoPartialWarps)
{
    column(1, "x1", std::vector<double>{0, 0.1, -0.05});
    column(2, "y1", std::vector<double>{0, 0, 0.1});
    column(3, "x2", std::vector<double>{1, 1.2, 0.9});
    column(4, "y2", std::vector<double>{0, 0.1, -0.1});
    column(5, "x3", std::vector<double>{0, 0, 0.2});
    column(6, "y3", std::vector<double>{1, 0.9, 1.1});
    select(1, 6, 3);
    auto* f = choose<TlandTPSForm>(geometry::registerWindows);
    ASSERT_TRUE(f->isVisible());
    EXPECT_TRUE(script.texts(DialogKind::Error).empty());
    ASSERT_NE(f->spline(), nullptr);
    auto* compo = control<QComboBox>(f, "compoCombo");
    ASSERT_EQ(compo->count(), 1);
    EXPECT_EQ(compo->itemText(0), "Affine");
    auto* grid = control<ui::ResultGrid>(f, "Grid1");
    EXPECT_EQ(grid->colCount(), 3);
    EXPECT_EQ(grid->rowCount(), 4);
}

TEST_F(TpsWindow, RefusalsAndFailedSolve)
{
    column(1, "x1", std::vector<double>{0, 0, 1});
    column(2, "y1", std::vector<double>{0, 1, 0});
    column(3, "x2", std::vector<double>{1, 2, 1});
    column(4, "y2", std::vector<std::string>{"0", "", "1"});
    column(5, "x3", std::vector<double>{0, 1, 0});
    column(6, "y3", std::vector<double>{1, 0, 1});
    for (const auto& [count, text] : {std::pair{4, "At least six columns (three landmarks) must be selected"},
                                      {6, "Missing values not supported"}}) {
        select(1, count, 3);
        script.expect(DialogKind::Error);
        auto* f = choose<TlandTPSForm>(geometry::registerWindows);
        EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(), text);
        EXPECT_FALSE(f->isVisible());
    }
    // Coincident landmarks 1 and 3 in row 1 and 3: the solver's message once,
    // dots, links and vectors drawn, no grid; the warps and scores empty.
    column(4, "y2", std::vector<double>{0, 2, 1});
    column(5, "x3", std::vector<double>{0, 0, 1});
    column(6, "y3", std::vector<double>{0, 1, 0});
    select(1, 6, 3);
    script.expect(DialogKind::Error);
    auto* f = choose<TlandTPSForm>(geometry::registerWindows);
    EXPECT_EQ(script.texts(DialogKind::Error).size(), 3); // two refusals, then the solver's message once
    EXPECT_TRUE(script.texts(DialogKind::Error).back().startsWith("Error in Gauss"));
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->spline(), nullptr);
    EXPECT_EQ(cells(f->graph()), 0u);
    EXPECT_TRUE(f->graph2()->grobjects.empty());
    EXPECT_EQ(control<ui::ResultGrid>(f, "Grid1")->rowCount(), 1);
    // Redraws draw the failed solve again without solving (and saying so)
    // again; a new To shape solves anew (every shape here has landmarks 1
    // and 3 together, so it fails again).
    control<QCheckBox>(f, "vectorCheck")->setChecked(false);
    control<QCheckBox>(f, "splineCheck")->setChecked(false);
    EXPECT_EQ(script.texts(DialogKind::Error).size(), 3);
    script.expect(DialogKind::Error);
    control<QComboBox>(f, "toCombo")->setCurrentIndex(2);
    EXPECT_EQ(script.texts(DialogKind::Error).size(), 4);
    EXPECT_EQ(f->spline(), nullptr);
}

} // namespace landtpsform_test
