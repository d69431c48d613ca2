// The canonical correspondence and redundancy analysis windows offscreen on
// the document: the question for the number of explanatory columns and its
// refusals, the messages of the computations, the tables, the plots' graph
// objects, the permutation test with its busy state, the report and Copy.

#include "labelfaults.h"
#include "constraineddata.h"

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/tolerance.h"
#include "common/windowtest.h"

#include "base/platformrandom.h"
#include "multivariate/ccaform.h"
#include "multivariate/constrainedplots.h"
#include "multivariate/rdaform.h"
#include "multivariate/registration.h"
#include "numlib/reportwriter.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <set>

namespace constrainedform_test {

using testutil::control;
using ui::DialogKind;
namespace plots = multivariate::constrainedplots;

// Fixture of the tests here: put() fills the sheet, run() opens a window through the menu and
// answers its question, and grid() and count() turn what the window shows into text and numbers to
// compare.
class ConstrainedWindow : public testutil::WindowTest {
protected:
    // The sheet's columns `keep` and rows `rows` of varespec, selected.
    void put(const mvtest::Sheet& s)
    {
        // The columns of arr and of the document count from 1 but the vector of names from 0,
        // hence the j - 1 for the name.
        for (int j = 1; j <= s.cols; ++j) {
            std::vector<std::string> cells;
            // A missing value is written as an empty cell, which is how the tests make mystery
            // rows; the others are written with 15 digits so that little is lost on the way
            // through text.
            for (int i = 1; i <= s.rows; ++i)
                cells.push_back(s.arr[i][j] == MISSING ? std::string() : base::formatGeneral(s.arr[i][j], 15));
            column(j, s.colnames[static_cast<std::size_t>(j - 1)], cells);
        }
        // The selection covers just the sheet put here, so a smaller sheet after a larger one is
        // analysed at its own size.
        select(1, s.cols, s.rows);
    }
    // Opens the window T with one scripted answer and waits until its computation is over. The
    // script must exist before choose() because the question comes up inside that call, and it
    // ends with this function, so later dialogs need a script of their own. A function that
    // returns a value can't use ASSERT, so callers check the pointer themselves.
    template <typename T>
    T* run(const QString& answer, bool accept = true)
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::TextInput, accept, answer);
        T* form = choose<T>(multivariate::registerWindows);
        EXPECT_TRUE(form && idle(form));
        return form;
    }
    static std::string grid(const QWidget* form, const char* name)
    {
        return control<ui::ResultGrid>(form, name)->toText();
    }
    // Counts the graph objects that match in both type and colour. Colour is what tells species,
    // rows and arrows apart, as dots and texts are used for more than one of them.
    static int count(const graph::grcontext& g, graph::otype kind, std::uint32_t colour)
    {
        int n = 0;
        for (const auto& o : g.grobjects)
            n += o.otyp == kind && o.Color == colour;
        return n;
    }
    // Leaves out column 4, so three explanatory columns are followed directly by the 44 species,
    // 47 columns in all. The answer that fits this sheet is "3".
    static mvtest::Sheet npk()
    {
        std::vector<int> keep = {1, 2, 3};
        for (int j = 5; j <= 48; ++j)
            keep.push_back(j);
        return mvtest::subsheet(mvtest::varespec(), mvtest::range(1, 24), keep);
    }
};

// One window is taken through its options in turn, so later checks build on the state earlier ones
// leave: the triplot stays on and the eigenvalue text read at the start is compared twice more.
TEST_F(ConstrainedWindow, CcaOnVarespec)
{
    put(mvtest::varespec());
    auto* form = run<TccaForm>("4");
    ASSERT_TRUE(form && form->result());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Canonical Correspondence");
    EXPECT_EQ(form->helpPage(), "cca.html");
    EXPECT_EQ(control<QComboBox>(form, "pc1Combo")->count(), 4);
    EXPECT_EQ(control<QComboBox>(form, "pc2Combo")->currentText(), "Axis 2");
    const std::string eig = grid(form, "Grid2");
    // Only the header and the first axis are compared, by cutting the text where row 2 starts. The
    // numbers hang together: 0.19366 is 36.37% of the constrained inertia of 0.5325 that the
    // permutation test shows as its trace.
    EXPECT_EQ(eig.substr(0, eig.find("\r\n2\t")),
              "Axis\tEigenvalue\t% of constr. in.\t% of total inertia\r\n1\t0.19366\t36.37\t9.296");
    EXPECT_FALSE(control<ui::ResultGrid>(form, "Grid2")->fixedColumn());

    // Species in blue with their names; rows with black labels; arrows only
    // with "Triplot".
    const graph::grcontext& g = *form->graph();
    EXPECT_EQ(count(g, graph::otype::Dot, plots::kColumnBlue), 44);
    EXPECT_EQ(count(g, graph::otype::Line, plots::kArrowGreen), 0);
    std::vector<std::string> blueTexts;
    for (const auto& o : g.grobjects)
        if (o.otyp == graph::otype::Txt && o.Color == plots::kColumnBlue)
            blueTexts.push_back(o.text);
    // Stops the test on a wrong count, since front() and back() of an empty vector are undefined.
    ASSERT_EQ(blueTexts.size(), 44u);
    EXPECT_EQ(blueTexts.front(), "Callvulg");
    EXPECT_EQ(blueTexts.back(), "Cladphyl");
    auto* triplot = control<QCheckBox>(form, "triplotCheck");
    triplot->setChecked(true);
    // The graph is asked for again after each change of an option instead of relying on the
    // reference taken before it. One arrow is expected for each of the four explanatory columns.
    EXPECT_EQ(count(*form->graph(), graph::otype::Line, plots::kArrowGreen), 4);
    // Length of the longest arrow, measured from the origin to its end point.
    double far = 0;
    for (const auto& o : form->graph()->grobjects)
        if (o.otyp == graph::otype::Line && o.Color == plots::kArrowGreen)
            far = std::max(far, std::hypot(o.x2, o.y2));
    control<QDoubleSpinBox>(form, "triplotSpin")->setValue(2.0);
    double far2 = 0;
    for (const auto& o : form->graph()->grobjects)
        if (o.otyp == graph::otype::Line && o.Color == plots::kArrowGreen)
            far2 = std::max(far2, std::hypot(o.x2, o.y2));
    // Setting the amplifier to 2 doubles the length only if it stood at 1 before, so this also
    // pins its starting value.
    EXPECT_TRUE(testutil::nearRel(far2, 2 * far, 1e-12));

    // "Scaling Type 2" changes the scores, not the correlations or eigenvalues.
    const auto* scores = control<ui::ResultGrid>(form, "Grid1");
    // 44 species, 24 sites, 4 explanatory variables and the header make 73 rows.
    EXPECT_EQ(scores->rowCount(), 44 + 24 + 4 + 1);
    const std::string before = scores->toText();
    // Row 0 is the header and the species and sites fill rows 1 to 68, so row 69 is the first
    // explanatory variable; column 1 is its value on the first axis.
    const std::string envBefore = scores->cellText(1, 44 + 24 + 1);
    control<QCheckBox>(form, "scalingCheck")->setChecked(true);
    EXPECT_NE(scores->toText(), before);
    EXPECT_EQ(scores->cellText(1, 44 + 24 + 1), envBefore);
    EXPECT_EQ(grid(form, "Grid2"), eig);

    // Copy by tab: the eigenvalue table.
    form->TabControl1()->setCurrentIndex(2);
    // What is copied depends on the current tab, so the tab must be chosen before the click.
    form->copyButtonClick();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), eig);
}

// At the size it opens with, the scatter of varespec's 24 sites and 44
// species shows every label, none over another or over an axis number (the
// lines to labels that still cross are counted in the message).
TEST_F(ConstrainedWindow, CcaOpensLargeEnoughForItsLabels)
{
    put(mvtest::varespec());
    auto* form = run<TccaForm>("4");
    ASSERT_TRUE(form && form->result());
    // Lets the pending events of the newly shown window run before its labels are measured.
    QApplication::processEvents();
    const mvtest::LabelFaults f = mvtest::labelFaults(*form->graph());
    EXPECT_GE(f.labels, 44 + 24) << f;
    // The three counts are added up so that one check covers them; the message prints them apart.
    EXPECT_EQ(f.leftout + f.overlaps + f.onNumbers, 0) << f;
}

TEST_F(ConstrainedWindow, CcaRefusalsAndMessages)
{
    // Ten rows, with the 4 explanatory columns first and 16 species after them. Each case below
    // changes a copy of this sheet.
    mvtest::Sheet s = mvtest::subsheet(mvtest::varespec(), mvtest::range(1, 10), mvtest::range(1, 20));
    // edit may be null, when the answer alone is what gets refused.
    struct Case {
        const char* name;
        QString answer;
        void (*edit)(mvtest::Sheet&);
        QString message;
    };
    const std::vector<Case> cases = {
        {"not a number", "x", nullptr, "Invalid value for No. of environ. vars: enter a whole number"},
        {"more than the columns", "25", nullptr, "At least 2 rows, 2 envir. and 2 count data columns required"},
        {"mystery row above", "4",
         [](mvtest::Sheet& t) {
             // Row 3 loses all four explanatory values while rows 4 to 10 below it keep theirs, so
             // it isn't at the bottom.
             for (int j = 1; j <= 4; ++j)
                 t.arr[3][j] = MISSING;
         },
         "Mystery rows (all ? for environmental variables) must be at the bottom of the matrix"},
        {"constant second variable", "4",
         [](mvtest::Sheet& t) {
             for (int i = 1; i <= 10; ++i)
                 t.arr[i][2] = 3;
         },
         "Zero standard deviation in envir. variable 2"},
        {"zero column total", "4",
         [](mvtest::Sheet& t) {
             // Column 5 is the first one after the four explanatory columns, hence the species
             // name in the message.
             for (int i = 1; i <= 10; ++i)
                 t.arr[i][5] = 0;
         },
         "Zero column total for column \"Callvulg\""},
        {"collinear variables", "4",
         [](mvtest::Sheet& t) {
             // Column 3 becomes column 1 minus column 2. Each column still varies, so the check of
             // single variables passes, but only three of the four are independent and the fourth
             // axis has no spread.
             for (int i = 1; i <= 10; ++i)
                 t.arr[i][3] = t.arr[i][1] - t.arr[i][2];
         },
         "Zero standard deviation in site scores, axis 4"},
    };
    for (const Case& c : cases) {
        mvtest::Sheet t = s;
        if (c.edit)
            c.edit(t);
        put(t);
        // A script for each case keeps the list of error texts to that case's own, so exactly one
        // message is required.
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::TextInput, true, c.answer);
        script.expect(DialogKind::Error);
        auto* form = choose<TccaForm>(multivariate::registerWindows);
        ASSERT_TRUE(form && idle(form));
        QCoreApplication::processEvents();
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{c.message}) << c.name;
        EXPECT_FALSE(form->isVisible()) << c.name;
        EXPECT_EQ(form->result(), nullptr) << c.name;
    }
    // Cancel: nothing happens.
    put(s);
    {
        // No error is expected here: a cancelled question must end without a message.
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::TextInput, false);
        auto* form = choose<TccaForm>(multivariate::registerWindows);
        EXPECT_FALSE(form->isVisible());
    }
    // A visible window keeps its analysis after a refused run.
    auto* form = run<TccaForm>("4");
    ASSERT_TRUE(form->result());
    const std::string eig = grid(form, "Grid2");
    {
        testutil::ScriptedDialogs script;
        // One explanatory column is below the minimum of two, so this run is refused while the
        // window is open.
        script.expect(DialogKind::TextInput, true, "1");
        script.expect(DialogKind::Error);
        form->execute();
    }
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(grid(form, "Grid2"), eig);
    // Choosing another axis redraws from the kept result, which shows that more than the grid's
    // text survived the refusal.
    control<QComboBox>(form, "pc2Combo")->setCurrentIndex(2);
    EXPECT_EQ(form->graph()->ylabeltext, "Axis 3");

    // Two species: one axis in both lists.
    put(mvtest::subsheet(mvtest::varespec(), mvtest::range(1, 10), {1, 2, 5, 6}));
    // Two species allow only 2 - 1 = 1 axis, although there are two explanatory variables. The
    // second list can't start on its usual second entry then and must fall back to its first.
    form = run<TccaForm>("2");
    ASSERT_TRUE(form->result());
    for (const char* name : {"pc1Combo", "pc2Combo"}) {
        EXPECT_EQ(control<QComboBox>(form, name)->count(), 1);
        EXPECT_EQ(control<QComboBox>(form, name)->currentIndex(), 0);
    }
}

TEST_F(ConstrainedWindow, CcaPermutationTest)
{
    put(mvtest::varespec());
    auto* form = run<TccaForm>("4");
    ASSERT_TRUE(form->result());
    auto* edit = control<QLineEdit>(form, "permEdit");
    auto* button = control<QPushButton>(form, "permButton");
    EXPECT_EQ(edit->text(), "999");
    EXPECT_EQ(control<QLabel>(form, "traceLabel")->text(), "-");
    // A refused count is named with its range and the box gets back the
    // count it gave before.
    for (const char* bad : {"1", "100000", "x"}) {
        // "1" and "100000" lie just outside the two ends of the accepted range, and "x" is no
        // number at all.
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        edit->setText(bad);
        button->click();
        EXPECT_EQ(script.texts(DialogKind::Error),
                  QStringList{"Invalid value for Permutation N: enter a whole number from 2 to 99999"})
            << bad;
        EXPECT_EQ(edit->text(), "999") << bad;
        EXPECT_EQ(control<QLabel>(form, "traceLabel")->text(), "-") << bad;
    }
    // Two permutations: p among 1/3, 2/3 and 1.
    edit->setText("2");
    button->click();
    ASSERT_TRUE(idle(form));
    // With n permutations p is (k + 1) / (n + 1), where k counts the permutations at least as
    // extreme. For n = 2, k is 0, 1 or 2, which gives these three texts.
    const std::set<std::string> allowed = {"0.3333", "0.6667", "1"};
    const auto* g3 = control<ui::ResultGrid>(form, "Grid3");
    // A header and one row for each of the four axes; column 2 holds the p values.
    EXPECT_EQ(g3->rowCount(), 5);
    for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(allowed.count(g3->cellText(2, k))) << g3->cellText(2, k);
    EXPECT_TRUE(allowed.count(control<QLabel>(form, "tracepLabel")->text().toStdString()));
    // The same seed gives the same p values.
    edit->setText("99");
    std::string first;
    // The loop counter hides the fixture's run() inside this loop.
    for (int run = 0; run < 2; ++run) {
        // The seed is set again before each click, as the first test has moved the generator on.
        base::platformRandom().setSeed(777);
        button->click();
        ASSERT_TRUE(idle(form));
        if (run == 0)
            first = g3->toText();
        else
            EXPECT_EQ(g3->toText(), first);
    }
    EXPECT_EQ(control<QLabel>(form, "traceLabel")->text(), "0.5325");

    // A new analysis empties the test of the one before.
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::TextInput, true, "3");
        form->execute();
        ASSERT_TRUE(idle(form));
    }
    EXPECT_EQ(control<QLabel>(form, "traceLabel")->text(), "-");
    EXPECT_EQ(control<QLabel>(form, "tracepLabel")->text(), "-");
    // The grid keeps its place in the window, so the pointer taken earlier is still used; only its
    // p values are blanked.
    EXPECT_EQ(g3->cellText(2, 1), "");

    // While a long test runs: Close and Compute are disabled and a second
    // execute asks nothing; quitting cancels it.
    edit->setText("99999");
    // The largest count accepted keeps the test running long enough for the checks below, which is
    // why idle() isn't awaited here.
    button->click();
    EXPECT_TRUE(form->processing());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(form->closeButton()->isEnabled());
    {
        // The script expects no dialog, so execute() has to return without its question.
        testutil::ScriptedDialogs script;
        form->execute();
    }
    quitWhileComputing();
}

TEST_F(ConstrainedWindow, RdaOnVarespec)
{
    mvtest::Sheet s = npk();
    // The last row loses its explanatory values and becomes a mystery row, which is accepted
    // because it is at the bottom.
    for (int j = 1; j <= 3; ++j)
        s.arr[24][j] = MISSING;
    put(s);
    // The overall test with its 999 permutations is part of the computation, so the seed must be
    // set before the window is opened.
    base::platformRandom().setSeed(99);
    auto* form = run<TrdaForm>("3");
    ASSERT_TRUE(form && form->result());
    EXPECT_EQ(form->windowTitle(), "Redundancy analysis");
    EXPECT_EQ(form->helpPage(), "rda.html");
    const multivariate::rda::Result& r = *form->result();
    EXPECT_EQ(r.Nmyst, 1);
    EXPECT_EQ(control<QComboBox>(form, "pc1Combo")->count(), 3);
    const std::string eig = grid(form, "Grid2");
    // The expected text is built from the result itself, so this checks the layout and rounding
    // rather than the values. For the first axis the cumulative percentage equals its own, hence
    // the same expression twice.
    EXPECT_EQ(eig.substr(0, eig.find("\r\n2\t")),
              "Axis\tEigenvalue\t%\tCumulative %\tXY corr. (R)\r\nCanonical\t\t\t\t\r\n1\t" + numlib::num(r.d[1], 5) +
                  "\t" + numlib::num(100 * r.d[1] / r.sumeig, 4) + "\t" + numlib::num(100 * r.d[1] / r.sumeig, 4) +
                  "\t" + numlib::num(r.corr[1], 4));
    const std::string ind = numlib::ind(100);
    const auto* report = control<ui::ReportView>(form, "HTMLText1");
    EXPECT_EQ(report->text().toStdString(), "<b>Overall test</b><br><br><b>R<sup>2</sup> :</b>" + ind +
                                                numlib::num(r.R2, 4) + "<br><b>R<sup>2</sup><sub>adj</sub> :</b>" +
                                                ind + numlib::num(r.R2adj, 4) + "<br><b><i>F</i> :</b>" + ind +
                                                numlib::num(r.Fstat, 4) + "<br><b>Perm <i>p</i>, n=999:</b>" + ind +
                                                numlib::num(r.p, 4) + "<br>");

    // Rows: 23 ordinary and one mystery row; "Fitted site scores" drops it
    // from the plot and shows "?" in the table.
    auto rowLabels = [&] { return count(*form->graph(), graph::otype::Txt, plots::kRowLabelBlack); };
    EXPECT_EQ(rowLabels(), 24);
    const auto* scores = control<ui::ResultGrid>(form, "Grid1");
    // The "Site" heading is in row r.P + 2 and the 24 sites follow it, so this is the row of site
    // 24; the row after it is the "Explanatory" heading.
    const int mysteryRow = r.P + 2 + 24;
    EXPECT_NE(scores->cellText(1, mysteryRow), "?");
    control<QCheckBox>(form, "fittedCheck")->setChecked(true);
    EXPECT_EQ(rowLabels(), 23);
    // A fitted score is computed from the explanatory variables, which this row lacks, while its
    // ordinary score above comes from the responses.
    EXPECT_EQ(scores->cellText(1, mysteryRow), "?");
    EXPECT_EQ(scores->cellText(0, 1), "Response");
    EXPECT_EQ(scores->cellText(0, r.P + 2), "Site");
    EXPECT_EQ(scores->cellText(0, mysteryRow + 1), "Explanatory");

    // By default the column points spread as far from the origin as the rows
    // (within the half step of the amplifier).
    const auto reach = [&](bool columns) {
        double most = 0;
        // Comparing the colour test with the flag picks the blue dots for true and the remaining
        // dots for false.
        for (const auto& o : form->graph()->grobjects)
            if (o.otyp == graph::otype::Dot && (o.Color == plots::kColumnBlue) == columns)
                most = std::max(most, std::hypot(o.x1, o.y1));
        return most;
    };
    control<QCheckBox>(form, "fittedCheck")->setChecked(false);
    const double amp = control<QDoubleSpinBox>(form, "colSpin")->value();
    EXPECT_GT(amp, 1);
    // The blue dots are drawn at amp times their own reach, and amp may be off by up to 0.25. With
    // an amp of 3 and a drawn reach of 6, the unscaled reach is 2 and the tolerance 0.25 * 2 =
    // 0.5.
    EXPECT_NEAR(reach(true), reach(false), 0.25 * reach(true) / amp);

    // The amplifiers scale the plot only.
    const std::string table = scores->toText();
    double before = 0;
    for (const auto& o : form->graph()->grobjects)
        if (o.otyp == graph::otype::Dot && o.Color == plots::kColumnBlue)
            before = std::max(before, std::fabs(o.x1));
    control<QDoubleSpinBox>(form, "colSpin")->setValue(3.0);
    control<QDoubleSpinBox>(form, "triplotSpin")->setValue(4.5);
    double after = 0;
    for (const auto& o : form->graph()->grobjects)
        if (o.otyp == graph::otype::Dot && o.Color == plots::kColumnBlue)
            after = std::max(after, std::fabs(o.x1));
    // The dots were already scaled by amp, so that factor is divided out first: with an amp of 2,
    // a largest x of 4 becomes 3 * 4 / 2 = 6.
    EXPECT_TRUE(testutil::nearRel(after, 3 * before / amp, 1e-12));
    EXPECT_EQ(scores->toText(), table);
    // The triplot box isn't touched in this test, so the three arrows are shown from the start,
    // unlike in the correspondence window.
    EXPECT_EQ(count(*form->graph(), graph::otype::Line, plots::kArrowGreen), 3);

    // Copy on the report copies its plain text.
    form->TabControl1()->setCurrentIndex(3);
    form->copyButtonClick();
    // The first 12 characters are the bare heading, where the report's own text starts with a tag.
    EXPECT_EQ(QApplication::clipboard()->text().left(12), "Overall test");
}

TEST_F(ConstrainedWindow, RdaRefusals)
{
    put(npk());
    // run() scripts the question alone, so the refusal is scripted here, with the question first
    // and the error after it.
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::TextInput, true, "three");
    script.expect(DialogKind::Error);
    auto* form = choose<TrdaForm>(multivariate::registerWindows);
    EXPECT_EQ(script.texts(DialogKind::Error),
              QStringList{"Invalid value for No. of explanatory vars: enter a whole number"});
    EXPECT_FALSE(form->isVisible());
}

} // namespace constrainedform_test
