// The gridding window offscreen: the refusals in their order, a grid with its
// tables, names past skipped rows, the semivariogram edits and Optimize, the
// redraws that wait for a grid, and the busy state.

#include "common/controls.h"
#include "common/windowtest.h"

#include "geometry/griddingform.h"
#include "geometry/registration.h"
#include "numlib/linalg.h"
#include "shell/document/sheetlayout.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace griddingform_test {

namespace gr = geometry::gridding;
using ui::DialogKind;

class GriddingWindow : public testutil::WindowTest {
protected:
    // n points of a smooth surface with some wiggle; z of row `gap` empty.
    void surface(int n, int gap = 0)
    {
        std::vector<std::string> x, y, z;
        for (int i = 0; i < n; ++i) {
            const double px = (i * 37) % 101, py = (i * 53) % 97;
            x.push_back(base::formatGeneral(px, 15));
            y.push_back(base::formatGeneral(py, 15));
            z.push_back(i + 1 == gap ? "" : base::formatGeneral(0.02 * px + std::sin(px / 9) * std::cos(py / 13), 15));
            main.doc.sheet.setText(shell::kNameCol, shell::kFirstDataRow + i, "p" + std::to_string(i + 1));
        }
        column(1, "x", x);
        column(2, "y", y);
        column(3, "z", z);
    }
    std::string lastError() const { return script.texts(DialogKind::Error).last().toStdString(); }
    testutil::ScriptedDialogs script;
};

TEST_F(GriddingWindow, RefusalsInOrderAndAGrid)
{
    surface(40, 3);
    select(1, 2, 40);
    script.expect(DialogKind::Error);
    auto* f = open<TgriddingForm>();
    EXPECT_EQ(lastError(), "Three columns required (x, y, z)");
    EXPECT_FALSE(f->isVisible());
    select(1, 3, 4);
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_EQ(lastError(), "At least 4 rows must be selected");
    EXPECT_FALSE(f->isVisible());

    select(1, 3, 40);
    f = choose<TgriddingForm>(geometry::registerWindows);
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Gridding (spatial interpolation)");
    EXPECT_EQ(f->points().arrM, 39);
    EXPECT_EQ(f->NNEdit->text(), "10");
    EXPECT_TRUE(f->NNEdit->isEnabled());
    // The semivariogram is drawn and a model set: kriging can start.
    EXPECT_EQ(f->model().model, 0);
    EXPECT_EQ(f->nuggetEdit->text(), "0");
    EXPECT_EQ(f->rangeEdit->text().toStdString(), base::formatGeneral(0.8 * f->bins().maxxsemi, 5));
    ASSERT_NE(f->semiGraph(), nullptr);
    EXPECT_EQ(f->mseLabel->text(), "N/A");

    struct Refusal {
        const char *rows, *columns, *neighbours, *message;
    };
    // Each refusal names what the box takes; the box gets back its last value.
    for (const Refusal& r :
         {Refusal{"1", "abc", "99", "Invalid value for Rows: enter a whole number from 2 to 2000"},
          Refusal{"2001", "5", "99", "Invalid value for Rows: enter a whole number from 2 to 2000"},
          Refusal{"10", "0", "99", "Invalid value for Columns: enter a whole number from 2 to 2000"},
          Refusal{"10", "12", "40", "Invalid value for Neighbourhood: enter a whole number from 0 to 39"},
          Refusal{"10", "12", "-1", "Invalid value for Neighbourhood: enter a whole number from 0 to 1000000"}}) {
        f->rowEdit->setText(r.rows);
        f->columnEdit->setText(r.columns);
        f->NNEdit->setText(r.neighbours);
        script.expect(DialogKind::Error);
        EXPECT_FALSE(f->compute());
        EXPECT_EQ(lastError(), r.message);
        EXPECT_FALSE(f->computed());
        EXPECT_EQ(f->mapGraph(), nullptr);
    }
    EXPECT_EQ(f->NNEdit->text(), "10");
    // Redraws wait for a grid.
    f->dataCheck->setChecked(true);
    f->convexCheck->setChecked(true);
    EXPECT_EQ(f->plotCount(), 0);

    f->NNEdit->setText("39");
    f->crossvalCheck->setChecked(true);
    ASSERT_TRUE(f->compute());
    EXPECT_FALSE(f->computeButton->isEnabled());
    ASSERT_TRUE(idle(f));
    ASSERT_TRUE(f->computed());
    const gr::Result* r = f->result();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->grd.length(), 11);
    EXPECT_EQ(r->grd.rowlength(), 13);
    EXPECT_EQ(f->numbersGrid->rowCount(), 11);
    EXPECT_EQ(f->numbersGrid->colCount(), 13);
    EXPECT_EQ(f->numbersGrid->cellText(2, 0), base::formatGeneral(gr::nodex(r->input.region, 2, 12), 15));
    // Inverse distance: the Map group is off.
    EXPECT_FALSE(f->plotGroupBox->isEnabled());
    EXPECT_EQ(f->plotCount(), 1);
    // Names follow their rows past the row with the empty z.
    EXPECT_EQ(f->crossvalGrid->rowCount(), 40);
    EXPECT_EQ(f->crossvalGrid->cellText(0, 2), "p2");
    EXPECT_EQ(f->crossvalGrid->cellText(0, 3), "p4");
    EXPECT_EQ(f->crossvalGrid->cellText(4, 0), "Cross val");
    ASSERT_TRUE(r->arrzjack);
    const TarrayE& jack = *r->arrzjack;
    double mse = 0;
    for (int k = 1; k <= 39; ++k) {
        EXPECT_EQ(f->crossvalGrid->cellText(4, k), base::formatGeneral(jack[k], 15));
        mse += std::pow(f->points().arrzorg[k] - jack[k], 2);
    }
    EXPECT_EQ(f->mseLabel->text().toStdString(), base::formatGeneral(mse / 39, 5));
    // Plot boxes redraw now; crop also refills the numbers.
    f->labelsCheck->setChecked(true);
    EXPECT_EQ(f->plotCount(), 2);
    f->convexCheck->setChecked(false);
    EXPECT_EQ(f->plotCount(), 3);
    EXPECT_EQ(f->numbersGrid->cellText(1, 1), base::formatGeneral(r->grd[1][1], 15));

    // Kriging: the Map group, and its standard errors in the numbers.
    f->krigingRadio->setChecked(true);
    EXPECT_FALSE(f->NNEdit->isEnabled());
    ASSERT_TRUE(f->compute());
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(f->plotGroupBox->isEnabled());
    f->stdRadio->setChecked(true);
    EXPECT_EQ(f->numbersGrid->cellText(3, 4), base::formatGeneral(f->result()->varians[4][3], 15));
    EXPECT_TRUE(f->mapGraph()->colorscale);
}

TEST_F(GriddingWindow, CrossValidationShownOnlyForTheRunThatMadeIt)
{
    surface(25);
    select(1, 3, 25);
    auto* f = choose<TgriddingForm>(geometry::registerWindows);
    ASSERT_TRUE(f->isVisible());
    f->rowEdit->setText("8");
    f->columnEdit->setText("8");
    const auto notShown = [f] {
        for (int k = 1; k <= 25; ++k) {
            EXPECT_EQ(f->crossvalGrid->cellText(4, k), "N/A") << k;
            EXPECT_EQ(f->crossvalGrid->cellText(5, k), "N/A") << k;
            EXPECT_EQ(f->crossvalGrid->cellText(3, k), base::formatGeneral(f->points().arrzorg[k], 15)) << k;
        }
        EXPECT_EQ(f->mseLabel->text(), "N/A");
    };
    // A grid without the cross-validation: no estimates, no error.
    ASSERT_TRUE(f->compute());
    ASSERT_TRUE(idle(f));
    ASSERT_FALSE(f->result()->arrzjack);
    notShown();
    // Inverse distance with it, then the spline without it: the inverse
    // distance estimates are not shown beside the spline's grid.
    f->crossvalCheck->setChecked(true);
    ASSERT_TRUE(f->compute());
    ASSERT_TRUE(idle(f));
    ASSERT_TRUE(f->result()->arrzjack);
    EXPECT_EQ(f->crossvalGrid->cellText(4, 1), base::formatGeneral((*f->result()->arrzjack)[1], 15));
    EXPECT_NE(f->mseLabel->text(), "N/A");
    f->crossvalCheck->setChecked(false);
    f->splineRadio->setChecked(true);
    ASSERT_TRUE(f->compute());
    ASSERT_TRUE(idle(f));
    notShown();
}

// A new selection waits for Compute: until then the map keeps the names and
// the hull of the points it was computed from.
TEST_F(GriddingWindow, ANewSelectionEmptiesTheMapOfTheEarlierPoints)
{
    surface(25);
    select(1, 3, 25);
    auto* f = choose<TgriddingForm>(geometry::registerWindows);
    ASSERT_TRUE(f->isVisible());
    f->rowEdit->setText("8");
    f->columnEdit->setText("8");
    f->labelsCheck->setChecked(true);
    f->convexCheck->setChecked(true);
    ASSERT_TRUE(f->compute());
    ASSERT_TRUE(idle(f));
    const auto texts = [f] {
        std::vector<std::string> out;
        for (const auto& o : f->mapGraph()->grobjects)
            out.push_back(o.text + " " + std::to_string(o.x1) + " " + std::to_string(o.y1));
        return out;
    };
    const std::vector<std::string> drawn = texts();
    const std::size_t objects = f->mapGraph()->grobjects.size();

    // Six other points, named q1 to q6.
    for (int i = 0; i < 6; ++i)
        main.doc.sheet.setText(shell::kNameCol, shell::kFirstDataRow + i, "q" + std::to_string(i + 1));
    select(1, 3, 6);
    f->execute();
    // The earlier grid goes with its points: no map, numbers or
    // cross-validation until Compute, and the options draw nothing.
    EXPECT_FALSE(f->computed());
    f->labelsCheck->setChecked(false);
    f->labelsCheck->setChecked(true);
    f->convexCheck->setChecked(false);
    f->convexCheck->setChecked(true);
    EXPECT_TRUE(!f->mapGraph() || f->mapGraph()->grobjects.empty());
    EXPECT_EQ(f->numbersGrid->rowCount(), 0);
    // Compute draws the six new points' own map.
    ASSERT_TRUE(f->compute());
    ASSERT_TRUE(idle(f));
    EXPECT_NE(texts(), drawn);
    EXPECT_NE(f->mapGraph()->grobjects.size(), objects);

    // A new selection with two points at one place, and a spline Compute
    // that fails on it: nothing was shown of these points but their
    // semivariogram, so there is no note of results from a run before.
    for (int c : {1, 2})
        main.doc.sheet.setText(shell::kFirstDataCol + c - 1, shell::kFirstDataRow + 1,
                               std::string(main.doc.sheet.text(shell::kFirstDataCol + c - 1, shell::kFirstDataRow)));
    select(1, 3, 6);
    f->execute();
    EXPECT_FALSE(f->computed());
    f->splineRadio->setChecked(true);
    testutil::ScriptedDialogs script;
    script.expect(ui::DialogKind::Error);
    f->compute();
    ASSERT_TRUE(idle(f));
    EXPECT_FALSE(script.texts(ui::DialogKind::Error).isEmpty());
    EXPECT_FALSE(f->isStale());
}

TEST_F(GriddingWindow, SemivariogramEditsAndOptimize)
{
    surface(30);
    select(1, 3, 30);
    auto* f = choose<TgriddingForm>(geometry::registerWindows);
    ASSERT_TRUE(f->isVisible());
    const gr::Model start = f->model();
    // Texts that are no number, a range of 0, 0 classes: nothing changes.
    for (QLineEdit* edit : {f->nuggetEdit, f->rangeEdit, f->scaleEdit})
        edit->setText("abc");
    f->rangeEdit->setText("0");
    f->binsEdit->setText("0");
    EXPECT_EQ(f->model().nugget, start.nugget);
    EXPECT_EQ(f->model().range, start.range);
    EXPECT_EQ(f->numbins(), 10);
    f->nuggetEdit->setText("0.125");
    EXPECT_EQ(f->model().nugget, 0.125);
    f->binsEdit->setText("7");
    EXPECT_EQ(f->bins().numbins, 7);
    f->modelCombo->setCurrentIndex(2);
    EXPECT_EQ(f->model().model, 2);
    EXPECT_EQ(f->r2Label->text().toStdString(),
              base::formatGeneral(geometry::semivariogram::sserror(f->bins(), f->model()), 5));
    f->countRadio->setChecked(true);
    EXPECT_EQ(f->semiGraph()->ylabeltext, "Number of point pairs");
    f->semiRadio->setChecked(true);

    f->optimButton->click();
    const gr::Model best = geometry::semivariogram::optimize(f->bins());
    // Full precision in the fields, 6 digits in the edits.
    EXPECT_EQ(f->model().model, best.model);
    EXPECT_EQ(f->model().range, best.range);
    EXPECT_EQ(f->model().scale, best.scale);
    EXPECT_EQ(f->modelCombo->currentIndex(), best.model);
    EXPECT_EQ(f->rangeEdit->text().toStdString(), base::formatGeneral(best.range, 6));
    // Graph settings wait for a grid.
    f->graphsetButton->click();
    EXPECT_FALSE(f->computed());

    // Two classes: the fits' message once.
    f->binsEdit->setText("2");
    script.expect(DialogKind::Error);
    f->optimButton->click();
    EXPECT_EQ(script.texts(DialogKind::Error).count("Too few points to calculate F and p"), 1);
}

TEST_F(GriddingWindow, CollinearPointsLeaveTheWindowAsItWas)
{
    surface(20);
    column(4, "a", std::vector<double>{1, 2, 3, 4, 5});
    column(5, "b", std::vector<double>{2, 4, 6, 8, 10});
    column(6, "c", std::vector<double>{1, 0, 3, 2, 5});
    select(4, 3, 5);
    script.expect(DialogKind::Error);
    auto* f = open<TgriddingForm>();
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{gr::kPointsOnALine});
    EXPECT_FALSE(f->isVisible());
    select(1, 3, 20);
    f->execute();
    ASSERT_TRUE(f->isVisible());
    const gr::Trend trend = f->trend();
    select(4, 3, 5);
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_EQ(f->points().arrM, 20);
    EXPECT_EQ(f->trend().b1, trend.b1);
    EXPECT_EQ(f->NNEdit->text(), "10");
}

TEST_F(GriddingWindow, ASingularSplineKeepsTheShownGrid)
{
    // Two points at one place: inverse distance grids, the spline system is singular.
    column(1, "x", std::vector<double>{0, 1, 0, 4, 1});
    column(2, "y", std::vector<double>{0, 0, 3, 4, 0});
    column(3, "z", std::vector<double>{1, 5, 2, 7, 3});
    select(1, 3, 5);
    auto* f = open<TgriddingForm>();
    ASSERT_TRUE(f->compute());
    ASSERT_TRUE(idle(f));
    const gr::Result* shown = f->result();
    ASSERT_NE(shown, nullptr);
    const int plots = f->plotCount();
    f->splineRadio->setChecked(true);
    script.expect(DialogKind::Error);
    ASSERT_TRUE(f->compute());
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{gr::kPointsAtOnePlace});
    EXPECT_EQ(f->result(), shown);
    EXPECT_EQ(f->plotCount(), plots);
    EXPECT_TRUE(f->isVisible());
}

TEST_F(GriddingWindow, BusyWhileComputingAndQuitting)
{
    surface(400);
    select(1, 3, 400);
    auto* f = choose<TgriddingForm>(geometry::registerWindows);
    f->krigingRadio->setChecked(true);
    f->rowEdit->setText("400");
    f->columnEdit->setText("400");
    ASSERT_TRUE(f->compute());
    EXPECT_TRUE(f->processing());
    EXPECT_FALSE(f->computeButton->isEnabled());
    EXPECT_FALSE(f->compute());
    // execute is refused: the points stay.
    select(1, 3, 10);
    f->execute();
    EXPECT_EQ(f->points().arrM, 400);
    quitWhileComputing();
}

} // namespace griddingform_test
