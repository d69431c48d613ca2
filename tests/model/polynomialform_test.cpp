// The polynomial fit window offscreen: trees through the menu, the selection
// checks (one too small for the order keeps the data), the bootstrap as a task with its disabled controls, redraws and
// flipped plot, and quitting during a bootstrap.

#include "common/controls.h"
#include "common/windowtest.h"
#include "model/curvefitdata.h"

#include "base/platformrandom.h"
#include "graph/core/grcontext.h"
#include "graph/ui/imageplotbox.h"
#include "model/polynomialform.h"
#include "model/registration.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>

namespace polynomialform_test {

using ui::DialogKind;

// Drives the polynomial fit window through its own widgets and compares labels, report text, grid
// and graph objects with known values. A test fills worksheet columns, selects a block, opens the
// window and waits with idle() before it reads a result, because a fit may run as a task. Changing
// the order or the confidence box starts a new fit from the data the window already holds, whereas
// execute() reads the selection again. Graph checks tell objects apart by kind and colour: the
// fitted curve is the 0xFFFF0000 polyline, the confidence band the 0xFF0000FF ones.
class PolynomialWindow : public testutil::WindowTest {
protected:
    void trees()
    {
        const auto& s = testutil::curveSets().at(1);
        column(1, "Girth", s.x);
        column(2, "Volume", s.y);
        select(1, 2, static_cast<int>(s.x.size()));
    }
    static std::string text(ui::ReportView* v) { return v->text().toStdString(); }
    // The pointers refer to elements of the graph's own list, so fetch them again after anything
    // that redraws.
    static std::vector<const graph::grobject*> objects(TpolynomialForm* f, graph::otype kind, std::uint32_t colour)
    {
        std::vector<const graph::grobject*> out;
        for (const auto& o : f->graph()->grobjects)
            if (o.otyp == kind && o.Color == colour)
                out.push_back(&o);
        return out;
    }
};

TEST_F(PolynomialWindow, TreesFromTheMenu)
{
    trees();
    TpolynomialForm* f = choose<TpolynomialForm>(model::registerWindows);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Polynomial fit");
    EXPECT_EQ(f->TabControl1()->count(), 3);
    EXPECT_EQ(f->orderSpin->value(), 2);
    EXPECT_EQ(f->chi2Label->text(), "311.38");
    // The small-sample term on top of the report's 79.518: with n = 31 and K = 4 (three
    // coefficients and the error variance) it is 2*4*5/(31-4-1) = 1.538, which gives 81.057 before
    // rounding of the parts.
    EXPECT_EQ(f->aiccLabel->text(), "81.057");
    EXPECT_EQ(f->r2Label->text(), "0.96159");
    // Follows from R^2 with 2 and 28 degrees of freedom: (0.96159/2) / (0.03841/28) is about
    // 350.5, and the unrounded R^2 gives 350.46.
    EXPECT_EQ(f->FLabel->text(), "350.46");
    EXPECT_EQ(f->pLabel->text(), "1.5232E-20");
    EXPECT_NE(text(f->stats_HTMLText).find("<b>Akaike IC:</b><ind x=\"100\">79.518"), std::string::npos);
    EXPECT_NE(text(f->stats_HTMLText).find("<b>Equation:</b> 0.2545x<sup>2</sup>-2.092x+10.79"), std::string::npos);
    EXPECT_EQ(f->graph()->title, "0.2545x^2-2.092x+10.79");
    EXPECT_EQ(f->graph()->xlabeltext, "Girth");
    EXPECT_EQ(f->graph()->ylabeltext, "Volume");
    ASSERT_EQ(f->Grid1->colCount(), 4);
    // 31 trees plus the header in row 0; cellText takes the column first, then the row.
    ASSERT_EQ(f->Grid1->rowCount(), 32);
    EXPECT_EQ(f->Grid1->cellText(3, 0), "Residual");
    EXPECT_EQ(f->Grid1->cellText(0, 1), "8.3");
    // Order 1 refits at once.
    f->orderSpin->setValue(1);
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f->graph()->title, "5.066x-36.94");
    EXPECT_EQ(objects(f, graph::otype::Polyline, 0xFFFF0000).size(), 1u);
    // The confidence box is still unchecked, so the curve is drawn without a band.
    EXPECT_TRUE(objects(f, graph::otype::Polyline, 0xFF0000FF).empty());
}

TEST_F(PolynomialWindow, RefusedSelectionsInTheirOrder)
{
    // The repeated 1 leaves three distinct x values, just enough to determine the order 2 fitted
    // further down.
    column(1, "x", std::vector<double>{1, 2, 3, 1});
    column(2, "y", std::vector<double>{1, 2, 3, 4});
    column(3, "z", std::vector<double>{1, 2, 3, 4});
    column(4, "x2", std::vector<std::string>{"1", "", "3", "4"});
    column(5, "y2", std::vector<std::string>{"1", "2", "", "4"});
    column(6, "same", std::vector<double>{0.7, 0.7, 0.7, 0.7});
    column(7, "y3", std::vector<double>{1, 2, 3, 4});
    column(8, "short", std::vector<double>{1, 2, 3});
    testutil::ScriptedDialogs script;
    TpolynomialForm* f = ui::showform<TpolynomialForm>(owner.get());
    EXPECT_EQ(refusedSelection(f, script, 1, 3, 4), "Two columns not selected");
    // Columns 4 and 5 have their gaps in different rows, 2 and 3. Only rows 1 and 4 are complete,
    // so two pairs remain although each column holds three values.
    EXPECT_EQ(refusedSelection(f, script, 4, 2, 4), "At least 3 value pairs must be given");
    EXPECT_EQ(refusedSelection(f, script, 6, 2, 4), "All x values are identical");
    EXPECT_FALSE(f->isVisible());
    // A good selection, then a refusal leaves the window as it was.
    select(1, 2, 4);
    f->execute();
    ASSERT_TRUE(idle(f));
    ASSERT_TRUE(f->isVisible());
    const QString before = f->stats_HTMLText->text();
    EXPECT_EQ(refusedSelection(f, script, 7, 2, 4), "Column counts must be equal");
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->stats_HTMLText->text(), before);
    EXPECT_EQ(f->Grid1->rowCount(), 5);
    // Order 3 through four pairs leaves no residual degree of freedom.
    script.expect(DialogKind::Error);
    f->orderSpin->setValue(3);
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), "Need at least 5 value pairs for order 3");
    EXPECT_EQ(f->stats_HTMLText->text(), before);
}

TEST_F(PolynomialWindow, ASelectionTooSmallForTheOrderKeepsTheData)
{
    column(1, "x", std::vector<double>{1, 2, 3, 4, 5, 6});
    column(2, "y", std::vector<double>{1, 4, 9, 16, 25, 37});
    testutil::ScriptedDialogs script;
    TpolynomialForm* f = ui::showform<TpolynomialForm>(owner.get());
    // Set before the first execute(), so the six pairs are fitted at order 3, which needs five.
    f->orderSpin->setValue(3);
    select(1, 2, 6);
    f->execute();
    ASSERT_TRUE(idle(f));
    ASSERT_EQ(f->Grid1->rowCount(), 7);
    // Four pairs pass the general minimum of three, so the refusal can come only from the order's
    // own requirement.
    select(1, 2, 4);
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), "Need at least 5 value pairs for order 3");
    // The next fit is still of the six pairs shown.
    f->orderSpin->setValue(2);
    ASSERT_TRUE(idle(f));
    // Order 2 would accept the four refused pairs as well, so the row count is what tells the data
    // sets apart: 7 rows for six pairs, 5 if the refused selection had replaced them.
    EXPECT_EQ(f->Grid1->rowCount(), 7);
}

TEST_F(PolynomialWindow, BootstrapRunsAsATask)
{
    trees();
    TpolynomialForm* f = open<TpolynomialForm>();
    ASSERT_TRUE(idle(f));
    // Seeded before the box is checked, since checking it starts the bootstrap that draws the
    // numbers.
    base::platformRandom().setSeed(7);
    f->confCheck->setChecked(true);
    ASSERT_TRUE(f->processing());
    EXPECT_FALSE(f->orderSpin->isEnabled());
    EXPECT_FALSE(f->confCheck->isEnabled());
    EXPECT_TRUE(f->labelsCheck->isEnabled());
    EXPECT_TRUE(f->flipCheck->isEnabled());
    f->execute(); // refused while processing
    EXPECT_TRUE(f->processing());
    // Labels redraw the last fit without a band.
    f->labelsCheck->setChecked(true);
    EXPECT_TRUE(objects(f, graph::otype::Polyline, 0xFF0000FF).empty());
    for (const auto* o : objects(f, graph::otype::Txt, 0xFF0000FF))
        EXPECT_TRUE(o->visible);
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(f->orderSpin->isEnabled());
    const std::string report = text(f->stats_HTMLText);
    EXPECT_NE(report.find("<b>a<sub>2</sub>:</b><ind x=\"100\">0.254538<ind x=\"200\">("), std::string::npos);
    ASSERT_EQ(objects(f, graph::otype::Polyline, 0xFF0000FF).size(), 2u);
    // Flipped: every object exchanges x and y, and so do the axis titles.
    const auto* curve = objects(f, graph::otype::Polyline, 0xFFFF0000).at(0);
    // Coordinates are copied as numbers before the flip, and the objects are looked up again after
    // it, because the redraw may replace them.
    const double x0 = curve->pointlistx.at(0), y0 = curve->pointlisty.at(0);
    const auto* band = objects(f, graph::otype::Polyline, 0xFF0000FF).at(0);
    const double bx0 = band->pointlistx.at(0), by0 = band->pointlisty.at(0);
    const auto* label = objects(f, graph::otype::Txt, 0xFF0000FF).at(0);
    const double lx = label->x1r, ly = label->y1r;
    f->flipCheck->setChecked(true);
    EXPECT_EQ(f->graph()->xlabeltext, "Volume");
    EXPECT_EQ(f->graph()->ylabeltext, "Girth");
    curve = objects(f, graph::otype::Polyline, 0xFFFF0000).at(0);
    band = objects(f, graph::otype::Polyline, 0xFF0000FF).at(0);
    label = objects(f, graph::otype::Txt, 0xFF0000FF).at(0);
    // Exact equality is intended: flipping swaps the stored coordinates and must not recompute
    // them.
    EXPECT_EQ(curve->pointlistx.at(0), y0);
    EXPECT_EQ(curve->pointlisty.at(0), x0);
    EXPECT_EQ(band->pointlistx.at(0), by0);
    EXPECT_EQ(band->pointlisty.at(0), bx0);
    EXPECT_EQ(label->x1r, ly);
    EXPECT_EQ(label->y1r, lx);
    // The same generator state gives the same intervals.
    base::platformRandom().setSeed(7);
    f->orderSpin->setValue(3);
    ASSERT_TRUE(idle(f));
    // The order 3 bootstrap has used up random numbers, so the seed is set again before returning
    // to order 2. The box is still checked, and the whole report, intervals included, must match
    // the first run.
    base::platformRandom().setSeed(7);
    f->orderSpin->setValue(2);
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(text(f->stats_HTMLText), report);
}

TEST_F(PolynomialWindow, QuittingDuringABootstrapNeitherCrashesNorHangs)
{
    std::vector<double> x, y;
    for (int i = 1; i <= 3000; ++i) {
        // x stays within -10 to 10 and y is x squared plus a ripple of at most 1; the 3000 pairs
        // and order 5 make each resample costly.
        x.push_back(std::sin(i * 0.37) * 10);
        y.push_back(x.back() * x.back() + std::cos(i * 1.3));
    }
    column(1, "x", x);
    column(2, "y", y);
    select(1, 2, 3000);
    TpolynomialForm* f = open<TpolynomialForm>();
    ASSERT_TRUE(idle(f));
    f->orderSpin->setValue(5);
    f->confCheck->setChecked(true);
    // There is no idle() after the box is checked: the quit below tests something only while the
    // task is still running.
    ASSERT_TRUE(f->processing());
    quitWhileComputing();
}

} // namespace polynomialform_test
