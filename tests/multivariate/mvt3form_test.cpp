// The multivariate normality, Box's M, MANOVA, paired Hotelling and SIMPER
// windows offscreen: the menu items, the reports and tables, the options,
// the refusals with their texts, the busy Box's M window and quitting.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/windowtest.h"
#include "mvt2data.h"

#include "multivariate/boxmform.h"
#include "multivariate/manovaform.h"
#include "multivariate/multinormform.h"
#include "multivariate/pairhotelform.h"
#include "multivariate/registration.h"
#include "multivariate/simperform.h"
#include "numlib/random.h"
#include "numlib/reportwriter.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

using testutil::control;
using ui::DialogKind;

namespace mvt3form_test {

// Fixture whose helper writes the sheet and the selection, so a test calls iris() again to undo a
// column it has overwritten before it runs a window's execute() on fresh data.
class Mvt3Window : public testutil::WindowTest {
protected:
    // iris with Species in front; `rows` rows, `labels` for the species.
    void iris(int rows = 150, std::vector<std::string> labels = {"setosa", "versicolor", "virginica"})
    {
        const auto t = testutil::readRefTable(testutil::dataPath("univariate/iris.csv"));
        std::vector<std::string> species;
        // The fifth reference column holds the species code from 1, hence the minus one; labels
        // needs an entry for each code. Passing the same label three times merges the species into
        // one group without touching the numbers.
        for (const auto& row : t.rows)
            species.push_back(labels[static_cast<std::size_t>(row[4] - 1)]);
        column(1, "Species", species, "Group");
        for (int j = 0; j < 4; ++j)
            column(j + 2, t.columns[static_cast<std::size_t>(j)], mvt2data::column(t, static_cast<std::size_t>(j)));
        // All rows of the table are written whatever `rows` says; the argument limits the
        // selection alone. So iris(7) leaves a full sheet with the first seven rows selected.
        select(1, 5, rows);
    }
    static QString text(const ui::ReportView* view) { return view->text(); }
};

TEST_F(Mvt3Window, MultinormReportOptionAndMessages)
{
    iris();
    auto* form = choose<TmultinormForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && idle(form));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Multivariate normality tests");
    EXPECT_EQ(form->helpPage(), "multinorm.html");
    EXPECT_TRUE(form->groupCheck->isEnabled());
    // Kept as the ungrouped report on all 150 rows. It must differ once the group option is on and
    // come back exactly when the option is cleared.
    const QString overall = text(form->HTMLText);
    EXPECT_TRUE(overall.startsWith("<b>Mardia tests</b><br><br><b>Parameter<ind x=\"100\">Value"));
    // The numbers hang together: with 150 rows the statistic is 150 * 2.644 / 6, about 66.09
    // before rounding of the skewness, and four variables give 4 * 5 * 6 / 6 = 20 degrees of
    // freedom.
    EXPECT_TRUE(
        overall.contains("<b>Skewness:</b><ind x=\"100\">2.644<ind x=\"200\">66.09<ind x=\"300\">20<ind x=\"350\">"));
    form->groupCheck->setChecked(true);
    ASSERT_TRUE(idle(form));
    EXPECT_NE(text(form->HTMLText), overall);

    testutil::ScriptedDialogs script;
    // One label: the option cleared and disabled.
    iris(150, {"a", "a", "a"});
    form->execute();
    ASSERT_TRUE(idle(form));
    EXPECT_FALSE(form->groupCheck->isChecked());
    EXPECT_FALSE(form->groupCheck->isEnabled());
    EXPECT_EQ(text(form->HTMLText), overall);
    // Seven rows: one box, the omnibus lines "N/A".
    iris(7);
    // An expected dialog is announced before the execute() that raises it; here the omnibus test
    // fails but a report is still produced, unlike in the refusals below.
    script.expect(DialogKind::Error);
    form->execute();
    ASSERT_TRUE(idle(form));
    EXPECT_TRUE(text(form->HTMLText).contains("N/A"));
    // The last report that was produced. The three refused runs that follow must leave it
    // standing, which is checked once after the last of them.
    const QString seven = text(form->HTMLText);
    iris(3);
    script.expect(DialogKind::Error);
    form->execute();
    iris();
    // Overwrites one measurement column after iris() has restored the selection of 150 rows, so
    // the constant column lies among the selected variables.
    column(3, "c", std::vector<double>(150, 2.0));
    script.expect(DialogKind::Error);
    form->execute();
    ASSERT_TRUE(idle(form));
    column(3, "c", std::vector<std::string>{"1", "?"});
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_EQ(text(form->HTMLText), seven);
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"Omnibus test failed", "At least 4 rows and 2 columns required",
                           "Data contains column with zero variance", "Missing values not supported"}));
}

TEST_F(Mvt3Window, BoxMBusyRefusalsAndQuitting)
{
    iris();
    // The seed is set before the window is chosen, because opening it already starts the
    // computation that draws random numbers.
    numlib::setrandomseed(-5);
    auto* form = choose<TboxmForm>(multivariate::registerWindows);
    ASSERT_TRUE(form);
    // choose() comes back while the computation is still running, so the busy state is tested
    // first; visibility, title and report are looked at only after idle().
    EXPECT_TRUE(form->processing());
    EXPECT_FALSE(form->closeButton()->isEnabled());
    // Another window's draw on the GUI thread is refused meanwhile.
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Information);
        // The random flag marks the operation as one that draws from the shared generator. It is
        // turned away with a message and a false result instead of running beside the computation.
        EXPECT_FALSE(ui::runOperation(nullptr, [] { numlib::randomuniform(); }, {.random = true}));
        EXPECT_EQ(script.texts(DialogKind::Information).value(0), ui::kRandomBusy);
    }
    form->execute(); // nothing while computing
    ASSERT_TRUE(idle(form));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Box's M test for equal var-covar");
    EXPECT_TRUE(text(form->HTMLText1).startsWith(QString::fromUtf8("<b>Box\u00b4s <i>M</i> test</b>")));
    EXPECT_GE(form->result().pmc, 0.0005);
    const QString shown = text(form->HTMLText1);

    testutil::ScriptedDialogs script;
    // A selection that starts at column 2 leaves out the species labels, so there are no groups to
    // compare.
    select(2, 4, 150);
    script.expect(DialogKind::Error);
    form->execute();
    // Four variables need groups of at least 4 + 1 = 5 rows. Group a has three, b three and c one,
    // and the message names a, the first that is too small.
    column(1, "Species", {"a", "a", "a", "b", "b", "b", "c"}, "Group");
    select(1, 5, 7);
    script.expect(DialogKind::Error);
    form->execute();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(text(form->HTMLText1), shown);
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"At least two groups required",
                           "Group a has fewer than 5 rows (one more than the number of variables)"}));

    // Restores the labels and the full selection so that a new run can start; the assertion after
    // it makes sure that quitting really meets a computation in progress.
    iris();
    form->execute();
    ASSERT_TRUE(form->processing());
    quitWhileComputing();
}

TEST_F(Mvt3Window, ManovaReportTableAndConstraints)
{
    iris();
    auto* form = choose<TmanovaForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && form->isVisible());
    EXPECT_EQ(form->windowTitle(), "MANOVA");
    EXPECT_EQ(form->constraintSpin->maximum(), 3);
    EXPECT_TRUE(
        text(form->HTMLText1).startsWith(QString::fromUtf8("<b>Wilks\u00b4 lambda:</b><ind x=\"100\">0.02344")));
    EXPECT_EQ(form->pairGrid->cellText(1, 0), "setosa");
    form->pairwiseCombo->setCurrentIndex(1);
    const auto& r = form->result();
    // The result matrices count groups from 1 and are read here with the later group first:
    // pvals[2][1] is versicolor against setosa, shown in the row of setosa at column 2. The same
    // holds for d2 below.
    EXPECT_EQ(form->pairGrid->cellText(1, 2), numlib::num(r.pvals[2][1], 5));
    EXPECT_EQ(form->pairGrid->cellColor(1, 2), QColor::fromRgba(0xFFFAEBD7u));
    EXPECT_EQ(form->pairGrid->cellColor(1, 1), QColor::fromRgba(0xFFFFFFFFu));
    form->pairwiseCombo->setCurrentIndex(3);
    EXPECT_EQ(form->pairGrid->cellText(1, 2), numlib::num(r.d2[2][1], 5));
    // Copied as a plain number before the constraint changes, since r may refer to the form's own
    // result and would then change with it.
    const double p21 = r.pvals[2][1];
    form->constraintSpin->setValue(1);
    EXPECT_NE(form->result().pvals[2][1], p21);
    // With three groups and one constraint, df1 is (4 - 1) * (3 - 1) = 6; without a constraint it
    // would be 4 * 2 = 8. So the text also shows that the report was rebuilt.
    EXPECT_TRUE(
        text(form->HTMLText1).contains("<b>df1:</b><ind x=\"100\">6<ind x=\"200\"><b>df1:</b><ind x=\"300\">6<br>"));

    testutil::ScriptedDialogs script;
    select(1, 5, 3);
    script.expect(DialogKind::Error);
    form->execute();
    select(2, 4, 150);
    script.expect(DialogKind::Error);
    form->execute();
    column(1, "Species", {"a", "b"}, "Group");
    select(1, 5, 150);
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"Must have at least 4 rows and 2 columns", "Must have at least two groups",
                           "Each group must have more than one row"}));
}

TEST_F(Mvt3Window, PairedHotellingAndSimper)
{
    iris(50, {"1", "2", "3"});
    // Marks the 50 setosa rows as 25 of "1" followed by 25 of "2", replacing the species labels.
    // That makes 25 pairs in four variables, and df2 is 25 - 4 = 21.
    std::vector<std::string> halves(25, "1");
    halves.resize(50, "2");
    column(1, "Half", halves, "Group");
    auto* ph = choose<TpairhotelForm>(multivariate::registerWindows);
    ASSERT_TRUE(ph && idle(ph));
    EXPECT_EQ(ph->windowTitle(), "Paired Hotelling's test");
    EXPECT_TRUE(text(ph->HTMLText1).startsWith("<b><i>T</i><sup>2</sup>:</b><ind x=\"120\">"));
    EXPECT_TRUE(text(ph->HTMLText1).contains("<b>df2:</b><ind x=\"120\">21<br>"));
    testutil::ScriptedDialogs script;
    // One foreign mark in the last row gives three labels and groups of 25, 24 and 1, so the rows
    // can no longer be paired.
    halves[49] = "3";
    column(1, "Half", halves, "Group");
    script.expect(DialogKind::Error);
    ph->execute();
    EXPECT_EQ(script.texts(DialogKind::Error), (QStringList{"Two groups not properly marked"}));

    // SIMPER on dune, BF against HF.
    const auto dune = mvt2data::table("dune.csv");
    // The management code in column 31 of the table counts from 1, so the entry at index 0 is a
    // filler that lets the code be used as the index directly.
    const char* management[] = {"", "SF", "BF", "HF", "NM"};
    std::vector<std::string> m;
    for (const auto& row : dune.rows)
        m.push_back(management[static_cast<int>(row[30])]);
    column(1, "Management", m, "Group");
    for (int j = 0; j < 30; ++j)
        column(j + 2, dune.columns[static_cast<std::size_t>(j)], mvt2data::column(dune, static_cast<std::size_t>(j)));
    select(1, 31, 20);
    auto* sp = choose<TsimperForm>(multivariate::registerWindows);
    ASSERT_TRUE(sp && sp->isVisible());
    EXPECT_EQ(sp->windowTitle(), "SIMPER");
    EXPECT_EQ(sp->groupCombo1->currentText(), "SF");
    EXPECT_EQ(sp->groupCombo2->currentText(), "BF");
    EXPECT_FALSE(sp->simperGrid->fixedColumn());
    // Moves the pair from the default SF and BF to BF and HF; the entries count from 0. The
    // expected dissimilarity belongs to this pair.
    sp->groupCombo1->setCurrentIndex(1);
    sp->groupCombo2->setCurrentIndex(2);
    sp->recomputeButton->click();
    EXPECT_EQ(sp->deltaLabel->text(), "47.37");
    EXPECT_EQ(sp->simperGrid->cellText(0, 1), "Rumeacet");
    EXPECT_EQ(sp->simperGrid->cellText(4, 0), "Mean BF");
    // Both boxes now name BF. The run is refused and the table keeps its earlier contents; the
    // script still holds the Hotelling message, hence last().
    sp->groupCombo2->setCurrentIndex(1);
    script.expect(DialogKind::Error);
    sp->recomputeButton->click();
    EXPECT_EQ(sp->simperGrid->cellText(0, 1), "Rumeacet");
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Please select two different groups");
}

} // namespace mvt3form_test
