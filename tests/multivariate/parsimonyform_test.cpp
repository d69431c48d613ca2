// The parsimony window offscreen on six taxa: the exhaustive Compute against
// phangorn, its histogram and tree views, refused Computes that keep the
// earlier results, and trees added to the collection.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/tolerance.h"
#include "common/windowtest.h"

#include "graph/core/grcontext.h"
#include "multivariate/parsimonyform.h"
#include "multivariate/registration.h"
#include "base/platformrandom.h"
#include "common/tempfiles.h"
#include "shell/document/sheetlayout.h"
#include "shell/formats/filereaders.h"
#include "shell/formats/nexusfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace parsimonyform_test {

// Fixture that puts the reference matrix, six taxa by eight characters, into the sheet and selects
// it before the window opens. The expected length and tree count come from the same data file, so
// the tests hold no copy of them.
class ParsimonyWindow : public testutil::WindowTest {
protected:
    // The matrix of tests/reference/parsimony_window.R; its optimum and tree count.
    void SetUp() override
    {
        std::ifstream in(testutil::dataPath("multivariate/parsimony_window_r.tsv"));
        // A fatal failure in SetUp makes googletest skip the test body, so a missing data file
        // doesn't go on to compare against zeros.
        ASSERT_TRUE(in);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            std::stringstream s(line);
            std::string head;
            s >> head;
            // The first word decides what a line is: "length" and "trees" carry the expected
            // results, and any other word is taken as a row label followed by eight states. The
            // label itself is dropped. The states go one to each column vector, so the file is
            // read by rows but stored by characters.
            if (head == "length")
                s >> best;
            else if (head == "trees")
                s >> optimal;
            else
                for (auto& c : columns) {
                    // Starting from 0 means a row with too few numbers still adds a value to each
                    // column, which keeps all eight vectors the same length.
                    double v = 0;
                    s >> v;
                    c.push_back(v);
                }
        }
        // Sheet columns count from 1 and the vectors from 0, so columns[0] becomes sheet column 1
        // with the name c1.
        for (int k = 0; k < 8; ++k)
            column(k + 1, "c" + std::to_string(k + 1), columns[static_cast<std::size_t>(k)]);
        select(1, 8, 6);
    }
    // Adds up the heights of the rectangles in a graph. The absolute difference makes the result
    // independent of which edge of a bar is stored first. For a histogram drawn in counts, the
    // total is the number of trees it covers.
    static double barTotal(const graph::GraphHandle* g)
    {
        double sum = 0;
        for (const auto& o : g->grobjects)
            if (o.otyp == graph::otype::Rec)
                sum += std::fabs(o.y2 - o.y1);
        return sum;
    }
    // Shortest length and number of trees that have it, as read from the data file by SetUp.
    int best = 0;
    int optimal = 0;
    std::vector<std::vector<double>> columns = std::vector<std::vector<double>>(8);
};

TEST_F(ParsimonyWindow, ExhaustiveComputeAndRefusals)
{
    auto* form = choose<TparsimonyForm>(multivariate::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Parsimony (cladistic)");
    // Six taxa open with the exhaustive search chosen; thirteen taxa open with branch and bound,
    // as ThirteenTaxaRefuseExhaustive checks.
    EXPECT_TRUE(form->exhaustiveRadio->isChecked());
    EXPECT_FALSE(form->reorderNumber->isEnabled());
    EXPECT_EQ(form->reorderNumber->text(), "9");
    // Nothing has been computed yet, so there is no tree to step through or to add to the
    // collection.
    EXPECT_FALSE(form->treeSpin->isEnabled());
    EXPECT_FALSE(form->addcollectionButton->isEnabled());

    form->computeButton->click();
    ASSERT_TRUE(idle(form));
    // Six taxa have 3 * 5 * 7 = 105 unrooted binary trees, and an exhaustive search visits them
    // all. The two trailing spaces are part of the label's text.
    EXPECT_EQ(form->evaLabel->text(), "105  ");
    EXPECT_EQ(form->sLabel->text().toInt(), best);
    EXPECT_EQ(form->nmptLabel->text().toInt(), optimal);
    EXPECT_EQ(form->treeSpin->maximum(), optimal);
    // The histogram must account for the same 105 trees, whatever way the lengths are split into
    // bars.
    EXPECT_DOUBLE_EQ(barTotal(form->graph(3)), 105);
    // Stepping through the stored trees recomputes the length shown, so a tree that isn't optimal
    // among them would show up here with its number k.
    for (int k = 1; k <= optimal; ++k) {
        form->treeSpin->setValue(k);
        EXPECT_EQ(form->lengthLabel->text().toInt(), best) << k;
    }

    // replicates with "Exhaustive", and 13 taxa, are refused and keep the trees
    {
        testutil::ScriptedDialogs script;
        script.expect(ui::DialogKind::Error);
        form->bootNumber->setText("10");
        form->computeButton->click();
        // Comparing the whole list checks the wording and also that the message came up exactly
        // once.
        EXPECT_EQ(script.texts(ui::DialogKind::Error), QStringList{"Exhaustive bootstrap is a bad idea."});
    }
    EXPECT_EQ(form->treeCount(), static_cast<std::size_t>(optimal));
    EXPECT_TRUE(form->treeSpin->isEnabled());

    // two copies into the collection, independent of each other
    main.doc.dirtyflag = false;
    form->addcollectionButton->click();
    form->addcollectionButton->click();
    // Fatal, because the next check indexes the first two trees of the forest.
    ASSERT_EQ(main.doc.treeCount(), 2u);
    // Different root pointers show that the second click built its own nodes instead of sharing
    // those of the first copy.
    EXPECT_NE((*main.doc.mainForest)[0]->root, (*main.doc.mainForest)[1]->root);
    EXPECT_TRUE(main.doc.dirtyflag);
}

// A selection the matrix reader refuses: its text once, and the window keeps
// the matrix and the trees it shows.
TEST_F(ParsimonyWindow, RefusedMatrixKeepsTheShownOne)
{
    auto* form = choose<TparsimonyForm>(multivariate::registerWindows);
    ASSERT_TRUE(form);
    form->computeButton->click();
    ASSERT_TRUE(idle(form));
    const std::size_t trees = form->treeCount();
    const int characters = form->charCombo->count();
    // With no trees at the start, the later checks that the count is unchanged would prove
    // nothing.
    ASSERT_GT(trees, 0u);
    // The value 32 is one above the highest state allowed, 31. The column lies outside the
    // selection until the second case, which widens it to nine columns.
    column(9, "c9", std::vector<double>{0, 1, 32, 1, 0, 1});
    const struct {
        int count, rows;
        const char* text;
    } cases[] = {{8, 3, multivariate::parsimony::kTooFewTaxa}, {9, 6, multivariate::parsimony::kStateRange}};
    // The first case has good states but just three taxa; the second has enough taxa but reaches
    // the 32 in c9. The script is made anew in each pass, so its list holds the message of that
    // case alone.
    for (const auto& c : cases) {
        select(1, c.count, c.rows);
        testutil::ScriptedDialogs script;
        script.expect(ui::DialogKind::Error);
        form->execute();
        EXPECT_EQ(script.texts(ui::DialogKind::Error), QStringList{c.text});
        EXPECT_FALSE(form->processing());
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->treeCount(), trees) << c.text;
        EXPECT_EQ(form->charCombo->count(), characters) << c.text;
        EXPECT_TRUE(form->treeSpin->isEnabled()) << c.text;
    }
    // A fractional state is refused by its taxon and character, not cut to 2.
    main.doc.sheet.setText(shell::kNameCol, shell::kFirstDataRow + 2, "Taxon C");
    // This overwrites the earlier c9. The 2.7 is the third value, so it falls in the row named
    // Taxon C above, and the message must give that name and the column's.
    column(9, "c9", std::vector<double>{0, 1, 2.7, 1, 0, 1});
    select(1, 9, 6);
    testutil::ScriptedDialogs script;
    script.expect(ui::DialogKind::Error);
    form->execute();
    EXPECT_EQ(script.texts(ui::DialogKind::Error),
              QStringList{"Character state 2.7 in row Taxon C column c9 is not a whole number from 0 to 31"});
    EXPECT_EQ(form->treeCount(), trees);
}

// Counts the tips below a node by recursion. A null pointer gives 0 and a node without children
// gives 1; a node with one child adds 0 for the empty side, so it is not taken for a tip.
int leafCount(const numlib::nodeT* p)
{
    return !p ? 0 : (!p->left && !p->right) ? 1 : leafCount(p->left) + leafCount(p->right);
}

TEST_F(ParsimonyWindow, SavedFileReadsBackAndAComputeThatStoresNothing)
{
    auto* form = choose<TparsimonyForm>(multivariate::registerWindows);
    ASSERT_TRUE(form);
    form->computeButton->click();
    ASSERT_TRUE(idle(form));
    ASSERT_EQ(form->treeCount(), static_cast<std::size_t>(optimal));

    // "Save Nexus file": the program's reader gets the matrix and every tree back
    testutil::TempDir dir("parsimonyform");
    const std::string path = dir.file("search.nex");
    {
        testutil::ScriptedDialogs script;
        script.expect(ui::DialogKind::SaveFile, true, QString::fromStdString(path));
        form->savenexusButton->click();
    }
    // Binary mode hands the reader the bytes as they were written, with no line-end translation in
    // between.
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream bytes;
    bytes << in.rdbuf();
    shell::DocumentDraft draft;
    shell::nexus::ReadNexusFile(bytes.str(), draft, shell::ReadContext{path, nullptr, {}});
    // The sheet is addressed by column and then row. The expected state goes through int because
    // std::to_string of a double would give "1.000000" where the sheet holds "1".
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(
                std::string(draft.sheet.text(shell::kFirstDataCol + j, shell::kFirstDataRow + i)),
                std::to_string(static_cast<int>(columns[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)])))
                << i << " " << j;
    ASSERT_EQ(draft.trees.size(), static_cast<std::size_t>(optimal));
    for (const numlib::treeT* t : draft.trees)
        EXPECT_EQ(leafCount(t->root), 6);

    // a longest tree kept below the shortest length stores no tree, and the
    // trees drawn before go from the pages
    ASSERT_FALSE(form->lengthLabel->text().isEmpty());
    form->bremerNumber->setText("1");
    form->computeButton->click();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->treeCount(), 0u);
    EXPECT_EQ(form->nmptLabel->text(), "0");
    EXPECT_EQ(form->nsLabel->text(), "0");
    // The search still finds and reports the shortest length; what is missing is a stored tree of
    // that length, hence the 0 in the two labels above.
    EXPECT_EQ(form->sLabel->text().toInt(), best);
    EXPECT_TRUE(form->lengthLabel->text().isEmpty());
    EXPECT_EQ(form->graph(1), nullptr);
    EXPECT_EQ(form->graph(2), nullptr);
    // The list type is spelled out because the widgets have different classes, and a plain braced
    // list of them would not deduce a common pointer type.
    for (QWidget* w :
         std::initializer_list<QWidget*>{form->treeSpin, form->branchCheck, form->phyloCheck, form->charCombo,
                                         form->addcollectionButton, form->strictRadio, form->majorityRadio})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    main.doc.dirtyflag = false;
    // A click on a disabled Qt button does nothing, so the collection must stay empty.
    form->addcollectionButton->click();
    EXPECT_EQ(main.doc.treeCount(), 0u);
}

// Small matrices given row by row (taxa) for the cases below.
class ParsimonyMatrix : public testutil::WindowTest {
protected:
    // Turns rows of taxa into sheet columns of characters and selects the lot. It needs at least
    // one row, and the first row sets the number of characters, so the others must be no shorter.
    void load(const std::vector<std::vector<double>>& rows)
    {
        const std::size_t n = rows[0].size();
        for (std::size_t j = 0; j < n; ++j) {
            std::vector<double> v;
            for (const auto& r : rows)
                v.push_back(r[j]);
            column(static_cast<int>(j) + 1, "c" + std::to_string(j + 1), v);
        }
        select(1, static_cast<int>(n), static_cast<int>(rows.size()));
    }
};

TEST_F(ParsimonyMatrix, OrderedLengthOfTheViewedTree)
{
    // Taxa a, b, c, d. Character 1 (0, 0, 3, 3) costs 1 step on ((a,b),(c,d))
    // and 2 on ((a,c),(b,d)) unordered, 3 and 6 ordered; character 2
    // (0, 1, 0, 1) costs 2 and 1 either way. Unordered both trees have 3 steps
    // and ((a,d),(b,c)) 4; ordered the two shortest have 5 and 7.
    load({{0, 0}, {0, 1}, {3, 0}, {3, 1}});
    auto* form = choose<TparsimonyForm>(multivariate::registerWindows);
    ASSERT_TRUE(form);
    form->computeButton->click();
    ASSERT_TRUE(idle(form));
    // Four taxa have three unrooted binary trees, so the search evaluates 3.
    EXPECT_EQ(form->evaLabel->text(), "3  ");
    EXPECT_EQ(form->sLabel->text(), "3");
    ASSERT_EQ(form->treeCount(), 2u);
    std::vector<int> unordered, ordered;
    // Going to 2 and then back to 1 makes both calls a real change of value, since a spin box
    // sends no signal when set to the value it has. The loop ends on 1, so the same order works
    // again after the switch to ordered.
    for (int k : {2, 1})
        form->treeSpin->setValue(k), unordered.push_back(form->lengthLabel->text().toInt());
    EXPECT_EQ(unordered, (std::vector<int>{3, 3}));
    form->orderedRadio->setChecked(true);
    for (int k : {2, 1})
        form->treeSpin->setValue(k), ordered.push_back(form->lengthLabel->text().toInt());
    // Which of the two trees is stored first is not part of the test, so the lengths are sorted
    // before comparing.
    std::sort(ordered.begin(), ordered.end());
    EXPECT_EQ(ordered, (std::vector<int>{5, 7}));
}

TEST_F(ParsimonyMatrix, ThirteenTaxaRefuseExhaustive)
{
    // 13 taxa on one caterpillar: character j is 1 for the taxa after the j-th.
    std::vector<std::vector<double>> rows(13, std::vector<double>(11));
    // Counting from 0, column 0 separates taxa 0 and 1 from the rest, and column 9 separates taxa
    // 11 and 12. These ten nested splits fix all 13 - 3 = 10 inner branches, and column 10 marks
    // the last taxon alone. With one step for each column, there is a single shortest tree of
    // length 11.
    for (std::size_t i = 0; i < 13; ++i)
        for (std::size_t j = 0; j < 11; ++j)
            rows[i][j] = i > j + 1 ? 1 : 0;
    load(rows);
    auto* form = choose<TparsimonyForm>(multivariate::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->branchboundRadio->isChecked());
    form->computeButton->click();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->sLabel->text(), "11");
    ASSERT_EQ(form->treeCount(), 1u);
    const QString length = form->lengthLabel->text();

    form->exhaustiveRadio->setChecked(true);
    {
        testutil::ScriptedDialogs script;
        script.expect(ui::DialogKind::Error);
        form->computeButton->click();
        EXPECT_EQ(script.texts(ui::DialogKind::Error),
                  QStringList{"Can not do exhaustive search for more than 12 taxa"});
    }
    EXPECT_FALSE(form->processing());
    EXPECT_EQ(form->treeCount(), 1u);
    EXPECT_EQ(form->nmptLabel->text(), "1");
    EXPECT_TRUE(form->treeSpin->isEnabled());
    EXPECT_TRUE(form->addcollectionButton->isEnabled());
    EXPECT_EQ(form->lengthLabel->text(), length);
}

// Fixture for runs that last long enough to be looked at, cancelled or quit while they are
// computing.
class ParsimonyBusy : public testutil::WindowTest {
protected:
    // 12 taxa, 30 binary characters from a fixed formula.
    void SetUp() override
    {
        for (int j = 1; j <= 30; ++j) {
            std::vector<double> v;
            // The formula uses no random numbers, so the matrix is the same in every run. For i =
            // 1, j = 1 it gives 7 + 13 + 1 = 21, divisible by 3, so the state is 1; for i = 2, j =
            // 1 it gives 14 + 13 + 2 = 29, so the state is 0.
            for (int i = 1; i <= 12; ++i)
                v.push_back(static_cast<double>((i * 7 + j * 13 + (i * j) % 5) % 3 == 0));
            column(j, "c" + std::to_string(j), v);
        }
        select(1, 30, 12);
    }
    // Returns while the search is still running, so a caller must wait with idle() before reading
    // results. The seed is set so that the same bootstrap can be run twice.
    TparsimonyForm* start()
    {
        auto* form = choose<TparsimonyForm>(multivariate::registerWindows);
        form->sprRadio->setChecked(true);
        form->bootNumber->setText("100");
        form->seedNumber->setText("5");
        form->computeButton->click();
        return form;
    }
    // Collects the texts of one colour from the tree page, in drawing order, so comparing two
    // results checks both the values and their sequence. Call it when graph(1) exists, as it is
    // not tested for null.
    static std::vector<std::string> supports(const TparsimonyForm* form)
    {
        std::vector<std::string> out;
        for (const auto& o : form->graph(1)->grobjects)
            if (o.otyp == graph::otype::Txt && o.Color == 0xff000000u)
                out.push_back(o.text);
        return out;
    }
};

TEST_F(ParsimonyBusy, ControlsWaitAndTheSeedRepeats)
{
    TparsimonyForm* form = start();
    ASSERT_TRUE(form->processing());
    for (QWidget* w : std::initializer_list<QWidget*>{form->computeButton, form->unorderedRadio, form->orderedRadio,
                                                      form->bootNumber, form->treeSpin, form->addcollectionButton})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    form->execute(); // refused while computing
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->bootLabel->text(), "100");
    const std::vector<std::string> first = supports(form);
    // Two empty lists would compare equal, so the first run must have produced some text.
    ASSERT_FALSE(first.empty());
    // a draw from the platform generator between the two runs changes nothing
    base::platformRandom().setSeed(99);
    (void)base::platformRandom().randomReal();
    form->computeButton->click();
    ASSERT_TRUE(idle(form));
    // The second run starts from the same seed field, so equal supports show that it neither
    // continues the first run's sequence nor draws on the shared generator.
    EXPECT_EQ(supports(form), first);
    // A run without a bootstrap shows no replicates of the one before.
    form->bootNumber->setText("0");
    form->computeButton->click();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->bootLabel->text(), "0");
}

TEST_F(ParsimonyBusy, CancelKeepsTheEarlierTrees)
{
    auto* form = choose<TparsimonyForm>(multivariate::registerWindows);
    ASSERT_TRUE(form);
    form->sprRadio->setChecked(true);
    form->computeButton->click();
    ASSERT_TRUE(idle(form));
    const std::size_t trees = form->treeCount();
    ASSERT_GT(trees, 0u);
    const QString length = form->lengthLabel->text();
    // Lists the type and text of the objects on the tree page. The type number keeps objects
    // without text in the comparison; positions are not compared. The graph is fetched anew at
    // each call, so the lambda can be used again after the run.
    auto picture = [form] {
        std::vector<std::string> texts;
        for (const auto& o : form->graph(1)->grobjects)
            texts.push_back(std::to_string(static_cast<int>(o.otyp)) + " " + o.text);
        return texts;
    };
    const auto shown = picture();
    // a search far too long to end by itself, cancelled
    form->bootNumber->setText("100000");
    form->computeButton->click();
    ASSERT_TRUE(form->processing());
    EXPECT_FALSE(form->treeSpin->isEnabled());
    form->cancelRun();
    // The cancelled run must have ended before the controls and the results are checked.
    ASSERT_TRUE(idle(form));
    for (QWidget* w :
         std::initializer_list<QWidget*>{form->treeSpin, form->branchCheck, form->phyloCheck, form->charCombo,
                                         form->addcollectionButton, form->strictRadio, form->majorityRadio})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(form->treeCount(), trees);
    EXPECT_EQ(form->lengthLabel->text(), length);
    EXPECT_EQ(picture(), shown);
    // the earlier trees still redraw
    form->phyloCheck->setChecked(!form->phyloCheck->isChecked());
    EXPECT_EQ(form->treeCount(), trees);
    EXPECT_EQ(form->lengthLabel->text(), length);
}

TEST_F(ParsimonyBusy, QuittingMidRunEndsCleanly)
{
    // The returned form isn't needed; what matters is that the run is still going when the quit
    // comes.
    start();
    quitWhileComputing();
}

} // namespace parsimonyform_test
