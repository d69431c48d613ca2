// The SQS and taxonomic distinctness windows offscreen: the grids, the
// messages with their texts, a refused setting on a new selection, the busy
// state of their tasks, and quitting while one runs.

#include "bcidata.h"
#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/windowtest.h"

#include "base/format.h"
#include "diversity/distinctform.h"
#include "diversity/registration.h"
#include "diversity/sqsform.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace sqsdistinctformtest {
namespace {

using testutil::control;
using ui::DialogKind;

// Fixture for both windows. Tests fill sheet columns, select some and open a window with chooseIt.
// In the SQS window execute() reads the selection again, while the Compute button reuses the
// columns already taken, so the two are not interchangeable in a test.
class SqsDistinctWindows : public testutil::WindowTest {
protected:
    template <typename T>
    T* chooseIt()
    {
        return choose<T>(diversity::registerWindows);
    }
    // Every BCI plot pooled in one column.
    void pooledBci()
    {
        // Element 0 of a BCI column is skipped, so species j goes to pooled[j - 1] and the
        // selection has one row fewer than the vector's size.
        const auto cols = divtest::bciColumns();
        std::vector<double> pooled(cols[0].size() - 1, 0.0);
        for (const auto& c : cols)
            for (std::size_t j = 1; j < c.size(); ++j)
                pooled[j - 1] += c[j];
        column(1, "BCI", pooled);
        select(1, 1, static_cast<int>(pooled.size()));
    }
};

TEST_F(SqsDistinctWindows, SqsGridMessagesAndBusyState)
{
    // A totals 5+1+2+3+1+8 = 20 over six taxa, two of them singletons, so Good's u is 1 - 2/20 =
    // 0.9. B is three singletons out of three, giving 1 - 3/3 = 0, and is the source of the one
    // error expected when the window opens.
    column(1, "A", std::vector<double>{5, 1, 2, 3, 1, 8});
    column(2, "B", std::vector<double>{1, 1, 1, 0, 0, 0});
    select(1, 2, 6);
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error);
    auto* form = chooseIt<TsqsForm>();
    ASSERT_TRUE(form && form->isVisible());
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->windowTitle(), "Shareholder quorum subsampling");
    EXPECT_EQ(control<QLineEdit>(form, "quotaEdit")->text().toStdString(),
              std::string("0") + base::decimalSeparator() + "50");
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Coverage is zero because all taxa are singletons"});
    const auto* grid = control<ui::ResultGrid>(form, "sqsGrid");
    EXPECT_EQ(grid->cellText(0, 3), "Good\u00B4s u");
    EXPECT_EQ(grid->cellText(1, 1), "20");
    EXPECT_EQ(grid->cellText(1, 2), "6");
    EXPECT_FALSE(grid->cellText(1, 4).empty());
    EXPECT_EQ(grid->cellText(2, 3), "0");
    EXPECT_EQ(grid->cellText(2, 4), "");

    testutil::ScriptedDialogs more;
    // The refusals in order: text that is no number, 1 itself because the range is open at both
    // ends, and a trial count of 0, below the minimum of 1.
    more.expect(DialogKind::Error).expect(DialogKind::Error).expect(DialogKind::Error);
    control<QLineEdit>(form, "quotaEdit")->setText("half");
    control<QPushButton>(form, "computeButton")->click();
    control<QLineEdit>(form, "quotaEdit")->setText("1");
    control<QPushButton>(form, "computeButton")->click();
    // The quorum is made valid again here, so that the third refusal can only come from the trial
    // count.
    control<QLineEdit>(form, "quotaEdit")
        ->setText(QString::fromStdString(base::formatFixed(0.4, 2, base::decimalSeparator())));
    control<QLineEdit>(form, "trialsEdit")->setText("0");
    control<QPushButton>(form, "computeButton")->click();
    const QString quorum = "Invalid value for Quorum: enter a number greater than 0 and less than 1";
    EXPECT_EQ(more.texts(DialogKind::Error),
              (QStringList{quorum, quorum, "Invalid value for Trials: enter a whole number from 1 to 1000000"}));
    // The refused count is put back.
    EXPECT_EQ(control<QLineEdit>(form, "trialsEdit")->text(), "1000");

    // A quorum above the frequencies' sum ends the computation at that sample.
    testutil::ScriptedDialogs large;
    large.expect(DialogKind::Error);
    // One singleton among 53 gives u = 1 - 1/53, about 0.981, short of the 0.99 asked for below.
    column(1, "A", std::vector<double>{50, 1, 2, 0, 0, 0});
    select(1, 1, 6);
    control<QLineEdit>(form, "quotaEdit")
        ->setText(QString::fromStdString(base::formatFixed(0.99, 2, base::decimalSeparator())));
    control<QLineEdit>(form, "trialsEdit")->setText("100");
    form->execute();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(large.texts(DialogKind::Error), QStringList{"SQS quota is too large relative to the estimated coverage"});
    EXPECT_EQ(grid->cellText(1, 1), "53");
    EXPECT_EQ(grid->cellText(1, 4), "");
}

TEST_F(SqsDistinctWindows, ASettingRefusedOnANewSelectionKeepsTheColumns)
{
    column(1, "A", std::vector<double>{5, 1, 2, 3, 1, 8});
    column(2, "B", std::vector<double>{2, 3, 1, 4, 1, 2});
    select(1, 1, 6);
    auto* form = chooseIt<TsqsForm>();
    ASSERT_TRUE(form && idle(form));
    const auto* grid = control<ui::ResultGrid>(form, "sqsGrid");
    const std::string before = grid->toText();

    const QString quorum = control<QLineEdit>(form, "quotaEdit")->text();
    // The bad text is typed before column B is selected, so execute() meets a new selection and a
    // refused setting together. The form must then pass over the selection, restore the quorum and
    // leave the table as it was.
    control<QLineEdit>(form, "quotaEdit")->setText("half");
    select(2, 1, 6);
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_EQ(script.texts(DialogKind::Error),
              QStringList{"Invalid value for Quorum: enter a number greater than 0 and less than 1"});
    EXPECT_FALSE(form->processing());
    EXPECT_EQ(control<QLineEdit>(form, "quotaEdit")->text(), quorum);
    EXPECT_EQ(grid->toText(), before);

    // A group column alone holds no sample: refused, the table kept.
    column(3, "site", std::vector<std::string>{"a", "a", "b", "b", "c", "c"}, "Group");
    select(3, 1, 6);
    testutil::ScriptedDialogs groupOnly;
    groupOnly.expect(DialogKind::Error);
    form->execute();
    EXPECT_EQ(groupOnly.texts(DialogKind::Error), QStringList{"No data selected"});
    EXPECT_EQ(grid->toText(), before);

    // Recompute takes column A.
    control<QLineEdit>(form, "quotaEdit")->setText(quorum);
    // Compute works on the columns the form holds, although the sheet selection is now the group
    // column. The total of 20 shows it is A, as B would give 2+3+1+4+1+2 = 13.
    control<QPushButton>(form, "computeButton")->click();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(grid->cellText(1, 0), "A");
    EXPECT_EQ(grid->cellText(1, 1), "20");
}

TEST_F(SqsDistinctWindows, SqsTaskIsBusyAndQuittingCancelsIt)
{
    pooledBci();
    auto* form = chooseIt<TsqsForm>();
    ASSERT_TRUE(form && idle(form));
    // One million is the highest count the form accepts; over the pooled column it gives the task
    // enough work to be still running at the checks below.
    control<QLineEdit>(form, "trialsEdit")->setText("1000000");
    control<QPushButton>(form, "computeButton")->click();
    EXPECT_TRUE(form->processing());
    EXPECT_FALSE(form->closeButton()->isEnabled());
    EXPECT_FALSE(control<QPushButton>(form, "computeButton")->isEnabled());
    form->execute(); // nothing while the task runs
    quitWhileComputing();
}

TEST_F(SqsDistinctWindows, DistinctnessGridMessagesAndBusyState)
{
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error).expect(DialogKind::Error).expect(DialogKind::Error);
        column(1, "genus", std::vector<std::string>{"a", "a", "b"}, "Group");
        column(2, "s1", std::vector<double>{3, 2, 1});
        column(3, "s2", std::vector<double>{0, 4, -1});
        // select takes the first column, the number of columns and the number of rows. The three
        // refusals are one row of s1 and s2, then both columns without genus, then all three with
        // the -1 in s2.
        select(2, 2, 1);
        auto* form = chooseIt<TdistinctForm>();
        select(2, 2, 3);
        form->execute();
        select(1, 3, 3);
        form->execute();
        EXPECT_EQ(script.texts(DialogKind::Error),
                  (QStringList{"At least two rows must be selected", "At least one Group column must be included",
                               "Negative values not supported"}));
        EXPECT_FALSE(form->isVisible());
    }
    // With the -1 gone, s2 has a single species present, the case checked by the last assertion.
    column(3, "s2", std::vector<double>{0, 4, 0});
    select(1, 3, 3);
    // Assigning a new owner destroys the old widget together with its children before the second
    // window is opened.
    owner = std::make_unique<QWidget>();
    auto* form = chooseIt<TdistinctForm>();
    ASSERT_TRUE(form && form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Taxonomic distinctness with pooled 95% conf.");
    // Opening the window already starts the task, so the busy state is checked before idle() waits
    // for it.
    EXPECT_TRUE(form->processing());
    EXPECT_FALSE(form->closeButton()->isEnabled());
    form->execute();
    ASSERT_TRUE(idle(form));
    const auto* grid = control<ui::ResultGrid>(form, "distinctGrid");
    EXPECT_EQ(grid->rowCount(), 7);
    EXPECT_EQ(grid->cellText(0, 4), "Distinctness");
    EXPECT_EQ(grid->cellText(1, 0), "s1");
    EXPECT_FALSE(grid->cellText(1, 1).empty());
    EXPECT_EQ(grid->cellText(2, 0), "s2");
    EXPECT_EQ(grid->cellText(2, 1), ""); // one species: only its name
}

TEST_F(SqsDistinctWindows, DistinctnessQuitting)
{
    const TarrayDD dune = divtest::duneTable();
    std::vector<std::string> genus;
    // i % 7 spreads the 30 species over seven genera, g0 and g1 with five species and the others
    // with four.
    for (int i = 0; i < 30; ++i)
        genus.push_back("g" + std::to_string(i % 7));
    column(1, "genus", genus, "Group");
    for (int s = 1; s <= 20; ++s) {
        std::vector<double> v;
        for (int i = 1; i <= 30; ++i)
            v.push_back(dune[i][s] * 40);
        column(s + 1, "site" + std::to_string(s), v);
    }
    select(1, 21, 30);
    auto* form = chooseIt<TdistinctForm>();
    ASSERT_TRUE(form);
    // There is no idle() call first: the quit has to come while the opening computation runs.
    EXPECT_TRUE(form->processing());
    quitWhileComputing();
}

} // namespace
} // namespace sqsdistinctformtest
