// The DBSCAN, k-nearest-neighbour, naive Bayes and similarity matrix windows
// offscreen: the menu items, the proposals, the results against the
// computations they show, the refusals with their texts and the emptied table
// of a failing index.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/tolerance.h"
#include "common/windowtest.h"

#include "multivariate/dbscanform.h"
#include "multivariate/knnform.h"
#include "multivariate/naivebayesform.h"
#include "multivariate/registration.h"
#include "multivariate/similarity.h"
#include "multivariate/similarityform.h"
#include "numlib/distances.h"
#include "numlib/reportwriter.h"
#include "ui/resultgrid.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using ui::DialogKind;

namespace clust3form_test {

// Puts data into the sheet and selects it, since the windows take their input from the selection.
// Each helper overwrites columns from 1 on, and a test may replace single columns later and run
// the window again.
class Clust3Window : public testutil::WindowTest {
protected:
    void faithful()
    {
        const auto t = testutil::readRefTable(testutil::dataPath("univariate/faithful.csv"));
        for (std::size_t j = 0; j < 2; ++j) {
            std::vector<double> v;
            for (const auto& row : t.rows)
                v.push_back(row[j]);
            column(static_cast<int>(j) + 1, t.columns[j], v);
        }
        // The arguments are the first column, the last column and the number of rows.
        select(1, 2, static_cast<int>(t.rows.size()));
    }
    // iris with every tenth species "?".
    void iris()
    {
        // The fifth column of the file is a species code from 1 to 3. The empty first name fills
        // index 0, so a code can be used as it is.
        const auto t = testutil::readRefTable(testutil::dataPath("univariate/iris.csv"));
        const char* names[] = {"", "setosa", "versicolor", "virginica"};
        std::vector<std::string> species;
        // The index counts from 0, so sheet rows 10, 20 and so on up to 150 become "?".
        for (std::size_t i = 0; i < t.rows.size(); ++i)
            species.push_back((i + 1) % 10 == 0 ? "?" : names[static_cast<int>(t.rows[i][4])]);
        column(1, "Species", species, "Group");
        // The group column has to come first in the selection, so the measurements move to columns
        // 2 to 5.
        for (std::size_t j = 0; j < 4; ++j) {
            std::vector<double> v;
            for (const auto& row : t.rows)
                v.push_back(row[j]);
            column(static_cast<int>(j) + 2, t.columns[j], v);
        }
        select(1, 5, 150);
    }
};

TEST_F(Clust3Window, DbscanProposalsClustersAndGraph)
{
    faithful();
    auto* form = choose<TdbscanForm>(multivariate::registerWindows);
    // The pointer is tested first, as idle() needs a window. Waiting is necessary because opening
    // the window already starts the run that works out the proposals.
    ASSERT_TRUE(form && idle(form));
    EXPECT_EQ(form->windowTitle(), "DBSCAN clustering");
    EXPECT_EQ(form->helpPage(), "dbscan.html");
    EXPECT_EQ(form->minptsNumber->value(), 4); // 2 n = 4 < 272 div 4
    EXPECT_EQ(form->clustersLabel->text(), "-");
    EXPECT_EQ(form->dbscanGrid->rowCount() <= 1, true); // nothing clustered yet
    // Kept above 4, so the 2 set next is a real change, and the later test for a value other than
    // 2 shows that a new proposal was written.
    const double proposed = form->epsilonNumberBox->value();
    EXPECT_GT(proposed, 4);
    form->epsilonNumberBox->setValue(2);
    form->minptsNumber->setValue(5);
    form->computeButton->click();
    // The click only starts the run. It is still going when click() returns, and the index box is
    // locked so that its setting cannot change under the computation.
    ASSERT_TRUE(form->processing());
    EXPECT_FALSE(form->corrCombo->isEnabled());
    ASSERT_TRUE(idle(form));
    // The same 3 clusters and 5 noise rows as the direct computation gives for epsilon 2 and
    // MinPts 5.
    EXPECT_EQ(form->clustersLabel->text(), "3");
    EXPECT_EQ(form->noiseLabel->text(), "5");
    // cellText takes the column first, then the row. Row 0 is the heading, which is why 272 data
    // rows make 273.
    EXPECT_EQ(form->dbscanGrid->cellText(1, 0), "Cluster");
    EXPECT_EQ(form->dbscanGrid->rowCount(), 273);
    ASSERT_NE(form->graph(), nullptr);
    EXPECT_EQ(form->graph()->xlabeltext, "K-distance rank");

    // Another index: only the proposal changes; a box beyond 100.
    form->corrCombo->setCurrentIndex(numlib::kManhattan);
    ASSERT_TRUE(idle(form));
    EXPECT_NE(form->epsilonNumberBox->value(), 2);
    EXPECT_EQ(form->clustersLabel->text(), "3");
    // With column 2 constant, the distances depend on column 1 alone, which runs from 0 to 2710 in
    // steps of 10. The largest distance is therefore 2710.
    column(2, "waiting", std::vector<double>(272, 0.0));
    column(1, "eruptions", [] {
        std::vector<double> v;
        for (int i = 0; i < 272; ++i)
            v.push_back(i * 10.0);
        return v;
    }());
    // Changing the sheet does not reach the open window; execute() makes it read the selection
    // again.
    form->execute();
    ASSERT_TRUE(idle(form));
    // The box must widen before the proposal is set, because a spin box cuts a value to its range.
    // The proposal of 271 is a tenth of the largest distance, 2710.
    EXPECT_GE(form->epsilonNumberBox->maximum(), 2710);
    EXPECT_NEAR(form->epsilonNumberBox->value(), 271, 1e-9);
    // 10 rows of 3 columns: MinPts 3.
    for (int k = 1; k <= 3; ++k)
        column(k, "c" + std::to_string(k), std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, double(k)});
    select(1, 3, 10);
    form->execute();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->minptsNumber->value(), 3);
}

TEST_F(Clust3Window, KnnAndNaiveBayesOnIris)
{
    iris();
    auto* knn = choose<TknnForm>(multivariate::registerWindows);
    ASSERT_TRUE(knn && idle(knn));
    EXPECT_EQ(knn->windowTitle(), "K-nearest neighbors classification");
    // Of 150 rows 15 are unknown, which leaves 135 for training. When a training row is itself
    // classified from the others, 134 neighbours remain, the largest K that makes sense.
    EXPECT_EQ(knn->kSpin->maximum(), 134);
    EXPECT_TRUE(knn->dudaniRadio->isChecked());
    // A heading and the 15 rows to classify. Table row 1 is sheet row 10, a setosa, and table row
    // 15 is sheet row 150, a virginica.
    EXPECT_EQ(knn->knnGrid->rowCount(), 16);
    EXPECT_EQ(knn->knnGrid->cellText(0, 0), "Row");
    EXPECT_EQ(knn->knnGrid->cellText(1, 1), "setosa"); // row 10
    EXPECT_EQ(knn->knnGrid->cellText(1, 15), "virginica");
    EXPECT_EQ(knn->jackLabel->text(), QString::fromStdString(numlib::num(knn->result().percent, 4)));
    knn->noneRadio->setChecked(true);
    // New settings alone start no run: until the button is clicked, the label must keep agreeing
    // with the stored result.
    knn->kSpin->setValue(5);
    EXPECT_EQ(knn->jackLabel->text(), QString::fromStdString(numlib::num(knn->result().percent, 4))); // until Recompute
    knn->computeButton->click();
    ASSERT_TRUE(idle(knn));

    // The first window stays open, because both are run again below on the same faulty selections.
    auto* nb = choose<TnaivebayesForm>(multivariate::registerWindows);
    ASSERT_TRUE(nb && idle(nb));
    EXPECT_TRUE(nb->isVisible());
    EXPECT_EQ(nb->windowTitle(), "Naive Bayes classification");
    EXPECT_EQ(nb->knnGrid->rowCount(), 16);
    EXPECT_EQ(nb->knnGrid->cellText(1, 1), "setosa");
    EXPECT_NE(nb->jackLabel->text(), "-");

    // The four checks in order.
    testutil::ScriptedDialogs script;
    // In turn: three rows; five rows with a single group; five rows without "?"; five rows of
    // which only two have a group.
    const std::vector<std::vector<std::string>> cases = {
        {"a", "?", "b"}, {"a", "a", "?", "a", "?"}, {"a", "b", "a", "b", "a"}, {"a", "b", "?", "?", "?"}};
    for (const auto& labels : cases) {
        column(1, "Species", labels, "Group");
        select(1, 5, static_cast<int>(labels.size()));
        // The answer has to be queued before the call, since the message appears inside execute().
        // That is also why no idle() follows.
        script.expect(DialogKind::Error);
        knn->execute();
        script.expect(DialogKind::Error);
        nb->execute();
    }
    // Each selection is refused once by either window, so every text comes twice and in the order
    // of the checks.
    EXPECT_EQ(
        script.texts(DialogKind::Error),
        (QStringList{"Must have at least 4 rows", "Must have at least 4 rows",
                     "Must have at least two groups, and unknowns", "Must have at least two groups, and unknowns",
                     "No rows with missing group (\"?\") to classify", "No rows with missing group (\"?\") to classify",
                     "Too few rows in training set", "Too few rows in training set"}));
}

TEST_F(Clust3Window, SimilarityTableForms)
{
    // Rows 1 and 2 differ in every column (codes 1 to 4).
    column(1, "x", std::vector<double>{1, 2, 1, 1});
    column(2, "y", std::vector<double>{3, 1, 3, 3});
    column(3, "z", std::vector<double>{2, 3, 2, 4});
    column(4, "w", std::vector<double>{1, 4, 1, 1});
    select(1, 4, 4);
    auto* form = choose<TsimilarityForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && idle(form));
    EXPECT_EQ(form->windowTitle(), "Similarity and distance indices");
    EXPECT_EQ(form->corrCombo->count(), 26);
    // One column for the row names and four for the rows.
    EXPECT_EQ(form->simGrid->colCount(), 5);
    EXPECT_EQ(form->simGrid->cellText(1, 1), "0");
    // Rows 1 and 2 are (1, 3, 2, 1) and (2, 1, 3, 4), so the squares add up to 1 + 4 + 1 + 9 = 15.
    // The Manhattan distance further down is 1 + 2 + 1 + 3 = 7.
    EXPECT_EQ(form->simGrid->cellText(2, 1), numlib::num(std::sqrt(15.0), 8));
    form->corrCombo->setCurrentIndex(numlib::kCorrelation);
    ASSERT_TRUE(idle(form));
    // Correlation is shown as a similarity, so a row against itself gives 1, where the Euclidean
    // table has 0.
    EXPECT_EQ(form->simGrid->cellText(3, 3), "1");
    // The user's similarity read as s(1, 1) minus each cell.
    form->corrCombo->setCurrentIndex(24);
    ASSERT_TRUE(idle(form));
    // The cell in column 2 of row 3 holds 3 and s(1, 1) is 1, which gives -2. Nothing cuts the
    // value at 0.
    EXPECT_EQ(form->simGrid->cellText(2, 3), numlib::num(1 - 3.0, 8));
    // "Jukes-Cantor" fails on these rows: every cell empty; another index refills.
    testutil::ScriptedDialogs script;
    // In this window a new index starts a run at once, so the expected message must be queued
    // before the change.
    script.expect(DialogKind::Error);
    form->corrCombo->setCurrentIndex(numlib::kJukesCantor);
    ASSERT_TRUE(idle(form));
    // Rows 1 and 2 differ in all four places, p = 1. The formula takes the logarithm of 1 - 4p/3 =
    // -1/3, which does not exist.
    EXPECT_EQ(form->simGrid->cellText(2, 1), "");
    form->corrCombo->setCurrentIndex(numlib::kManhattan);
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->simGrid->cellText(2, 1), "7");

    // One column and "Geographical distance"; fewer than two rows.
    select(1, 1, 4);
    // Run once with Manhattan, which accepts a single column, so that the refusal that follows is
    // due to the new index alone.
    form->execute();
    ASSERT_TRUE(idle(form));
    script.expect(DialogKind::Error);
    form->corrCombo->setCurrentIndex(multivariate::similarity::kGeographical);
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->simGrid->cellText(2, 1), "");
    select(1, 4, 1);
    script.expect(DialogKind::Error);
    form->execute();
    // Skips the first text, which belongs to the Jukes-Cantor failure above.
    EXPECT_EQ(script.texts(DialogKind::Error).mid(1),
              (QStringList{"Geographical distance needs two columns (latitude and longitude)",
                           "At least two rows required"}));
}

// An asymmetric user matrix is shown with its rows as rows: the cell in row
// i, column j holds the selection's value there (the distance) or s11 minus
// it (the similarity).
TEST_F(Clust3Window, UserMatricesKeepTheirOrientation)
{
    column(1, "a", std::vector<double>{9, 2, 3});
    column(2, "b", std::vector<double>{4, 9, 6});
    column(3, "c", std::vector<double>{7, 8, 9});
    select(1, 3, 3);
    auto* form = choose<TsimilarityForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && idle(form));
    // The same numbers as the three sheet columns, but written row by row and indexed from 1.
    const double s[4][4] = {{}, {0, 9, 4, 7}, {0, 2, 9, 8}, {0, 3, 6, 9}};
    for (const int entry : {24, 25}) {
        SCOPED_TRACE(entry);
        form->corrCombo->setCurrentIndex(entry);
        ASSERT_TRUE(idle(form));
        // Row 1, column 2 holds 4, so entry 25 must show 4 and entry 24 must show 9 - 4 = 5. A
        // transposed table would give 2 and 7 there. As cellText takes the column first, the
        // subscripts are swapped.
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j)
                EXPECT_EQ(form->simGrid->cellText(j, i), numlib::num(entry == 25 ? s[i][j] : 9 - s[i][j], 8))
                    << "row " << i << " column " << j;
    }
}

// A classification whose distances fail keeps the one before, marked as
// such; a new window it opened is hidden again.
TEST_F(Clust3Window, AFailedKnnRunKeepsTheClassificationBefore)
{
    // Rows 1 and 2 differ in every column (codes 1 to 4): "Jukes-Cantor" fails.
    column(1, "G", std::vector<std::string>{"a", "a", "a", "b", "b", "?"}, "Group");
    column(2, "x", std::vector<double>{1, 2, 1, 1, 2, 1});
    column(3, "y", std::vector<double>{3, 1, 3, 3, 1, 3});
    column(4, "z", std::vector<double>{2, 3, 2, 4, 3, 2});
    column(5, "w", std::vector<double>{1, 4, 1, 1, 4, 1});
    select(1, 5, 6);
    testutil::ScriptedDialogs script;
    // Opened without the menu, because the index has to be changed before the first run.
    auto* knn = ui::showform<TknnForm>(owner.get());
    // One failed run gives two messages: the cause from the distance code, then the general one
    // from the computation.
    const QStringList failure{"Undefined Jukes-Cantor distance (p>0.75)", "Error in distance computation"};
    knn->corrCombo->setCurrentIndex(numlib::kJukesCantor);
    script.expect(DialogKind::Error).expect(DialogKind::Error);
    knn->execute();
    ASSERT_TRUE(idle(knn));
    EXPECT_EQ(script.texts(DialogKind::Error), failure);
    // There is no earlier classification to keep, so the window hides and nothing is marked as out
    // of date.
    EXPECT_FALSE(knn->isVisible());
    EXPECT_FALSE(knn->isStale());

    knn->corrCombo->setCurrentIndex(numlib::kEuclidean);
    knn->execute();
    ASSERT_TRUE(idle(knn));
    ASSERT_TRUE(knn->isVisible());
    // Five rows have a group, and each is classified from the other four.
    EXPECT_EQ(knn->kSpin->maximum(), 4);
    // Taken before the failing run, to show afterwards that neither the table nor the percentage
    // was touched.
    const std::string grid = knn->knnGrid->toText();
    const QString percent = knn->jackLabel->text();

    script.expect(DialogKind::Error).expect(DialogKind::Error);
    knn->corrCombo->setCurrentIndex(numlib::kJukesCantor);
    knn->computeButton->click();
    ASSERT_TRUE(idle(knn));
    // The script collects its texts from the start of the test, hence the pair of messages twice.
    EXPECT_EQ(script.texts(DialogKind::Error), failure + failure);
    EXPECT_TRUE(knn->isStale());
    // The old table stays readable but disabled, which shows that it does not belong to the
    // current settings.
    EXPECT_FALSE(knn->knnGrid->isEnabled());
    EXPECT_EQ(knn->knnGrid->toText(), grid);
    EXPECT_EQ(knn->jackLabel->text(), percent);

    knn->corrCombo->setCurrentIndex(numlib::kManhattan);
    knn->computeButton->click();
    ASSERT_TRUE(idle(knn));
    EXPECT_FALSE(knn->isStale());
}

// A clustering whose distances fail keeps the clusters before, marked as
// such, until a run succeeds.
TEST_F(Clust3Window, AFailedDbscanRunKeepsTheClustersBefore)
{
    // Rows 1 and 2 differ in every column (codes 1 to 4): "Jukes-Cantor" fails.
    column(1, "x", std::vector<double>{1, 2, 1, 1, 2, 1});
    column(2, "y", std::vector<double>{3, 1, 3, 3, 1, 3});
    column(3, "z", std::vector<double>{2, 3, 2, 4, 3, 2});
    column(4, "w", std::vector<double>{1, 4, 1, 1, 4, 1});
    select(1, 4, 6);
    testutil::ScriptedDialogs script;
    auto* form = choose<TdbscanForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && idle(form));
    // Opening the window gives proposals only. This click produces the clusters that the failing
    // run must leave alone.
    form->computeButton->click();
    ASSERT_TRUE(idle(form));
    const std::string grid = form->dbscanGrid->toText();
    const QString clusters = form->clustersLabel->text();
    ASSERT_NE(clusters, "-");
    EXPECT_FALSE(form->isStale());

    const QStringList failure{"Undefined Jukes-Cantor distance (p>0.75)", "Error in distance computation"};
    // Here the change of index starts a run for the proposal, which fails with two messages of its
    // own. The button's run below brings the other two.
    script.expect(DialogKind::Error).expect(DialogKind::Error);
    form->corrCombo->setCurrentIndex(numlib::kJukesCantor);
    ASSERT_TRUE(idle(form));
    EXPECT_FALSE(form->isStale()); // only the proposal failed
    script.expect(DialogKind::Error).expect(DialogKind::Error);
    form->computeButton->click();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(script.texts(DialogKind::Error), failure + failure);
    // Only a failed clustering marks the result. The failed proposal above left the clusters valid
    // for the settings they were made with.
    EXPECT_TRUE(form->isStale());
    EXPECT_FALSE(form->dbscanGrid->isEnabled());
    EXPECT_EQ(form->dbscanGrid->toText(), grid);
    EXPECT_EQ(form->clustersLabel->text(), clusters);

    form->corrCombo->setCurrentIndex(numlib::kManhattan);
    ASSERT_TRUE(idle(form));
    form->computeButton->click();
    ASSERT_TRUE(idle(form));
    EXPECT_FALSE(form->isStale());
    EXPECT_TRUE(form->dbscanGrid->isEnabled());
}

TEST_F(Clust3Window, QuittingWhileTheKnnRuns)
{
    std::vector<std::string> labels;
    std::vector<double> x, y;
    // Enough rows to keep the run busy while the test goes on, 80 of them unknown. 101 and 97 are
    // different primes, so a pair (x, y) repeats only after 9797 rows and all 4000 points differ.
    for (int i = 0; i < 4000; ++i) {
        labels.push_back(i % 50 == 0 ? "?" : (i % 3 == 0 ? "a" : "b"));
        x.push_back((i * 37) % 101);
        y.push_back((i * 11) % 97);
    }
    column(1, "G", labels, "Group");
    column(2, "x", x);
    column(3, "y", y);
    select(1, 3, 4000);
    auto* form = choose<TknnForm>(multivariate::registerWindows);
    // No idle() before this: the test needs the run that opening the window started to be still
    // going.
    ASSERT_TRUE(form->processing());
    EXPECT_FALSE(form->computeButton->isEnabled());
    form->execute(); // refused while it runs
    // Comes last, because the application is asked to quit while the computation is still at work.
    quitWhileComputing();
}

} // namespace clust3form_test
