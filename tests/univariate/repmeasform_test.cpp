// The repeated-measures window, the two-way ANOVA without replication window
// and the intraclass correlation window offscreen: real data, refused
// selections, a zero-variance column, the busy window and quitting mid-run.

#include "windowtest.h"

#include "common/controls.h"
#include "repmeasdata.h"

#include "numlib/random.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "univariate/intraclassform.h"
#include "univariate/onewayRepmeasform.h"
#include "univariate/twowaynorepform.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace repmeasform_test {

namespace {

using ui::DialogKind;
using unitest::dataTable;
using unitest::Rows;

// Gives computed values the same form as dataTable's rows, cell texts, so that put and place can
// take either. The 15 is the digit count handed to formatGeneral.
Rows numbers(const std::vector<std::vector<double>>& values)
{
    Rows out;
    for (const auto& row : values) {
        out.emplace_back();
        for (double v : row)
            out.back().push_back(base::formatGeneral(v, 15));
    }
    return out;
}

// Shared fixture for all the tests here. Its helpers lay out columns, select them and read a
// window back as plain strings; each TEST_F body gets a freshly built object.
class RepmeasWindow : public unitest::WindowTest {
protected:
    // GoogleTest constructs the fixture anew for each test, so this seeding runs before each body
    // rather than once for the whole program.
    RepmeasWindow() { numlib::setrandomseed(-2); }

    // The rows as data columns first, first + 1, ... named `names`.
    void put(const Rows& rows, const std::vector<std::string>& names, int first = 1)
    {
        // The number of names decides how many columns are written. Each row must hold at least
        // that many cells, because row[c] is not checked; further cells are ignored.
        for (std::size_t c = 0; c < names.size(); ++c) {
            std::vector<std::string> cells;
            for (const auto& row : rows)
                cells.push_back(row[c]);
            // With first = 4 and three names the columns land at 4, 5 and 6, which lets two tables
            // stand side by side in one sheet.
            column(first + static_cast<int>(c), names[c], cells);
        }
    }
    void roundingTimes()
    {
        put(dataTable("rounding"), {"Round Out", "Narrow Angle", "Wide Angle"});
        // The arguments are the first column, the number of columns and the number of rows, so
        // this takes columns 1 to 3 with 22 rows each.
        select(1, 3, 22);
    }
    static std::string text(ui::ReportView* view) { return view->text().toStdString(); }
    static std::string cell(ui::ResultGrid* grid, int c, int r) { return grid->cell(c, r).toStdString(); }
    // Row 0 and column 0 hold the group names, so the search starts at 1. Opaque white counts as
    // unpainted, and a grid with no more than its header row gives false.
    static bool anyPainted(ui::ResultGrid* grid)
    {
        for (int r = 1; r < grid->rowCount(); ++r)
            for (int c = 1; c < grid->colCount(); ++c)
                if (grid->cellColor(c, r).rgba() != 0xFFFFFFFFu)
                    return true;
        return false;
    }
    // A snapshot of the four tabs. Comparing two of them shows whether a run or a refusal changed
    // anything the user sees.
    struct Shown {
        std::string anova, tukey, friedman, wilcoxon;
        bool operator==(const Shown&) const = default;
    };
    static Shown shown(TonewayrepmeasForm* f)
    {
        // The order must follow the members of Shown: ANOVA report, Tukey grid, Friedman report,
        // Wilcoxon grid. All four are strings, so a swap would still compile.
        return {text(f->anova_HTMLText), f->Grid1->toText(), text(f->friedman_HTMLText), f->Grid2->toText()};
    }
};

TEST_F(RepmeasWindow, RoundingTimesFillsBothReportsAndBothGrids)
{
    roundingTimes();
    TonewayrepmeasForm* f = choose<TonewayrepmeasForm>();
    ASSERT_NE(f, nullptr);
    // The results come from a background task, so the reports and grids may be read only once the
    // window is idle.
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Several-sample repeated measures tests");
    EXPECT_EQ(f->helpPage(), "onewayrepmeas.html");
    const QStringList captions = {"Repeated-measures ANOVA", "Tukey's pairwise", "Friedman test", "Wilcoxon pairwise"};
    ASSERT_EQ(f->TabControl1()->count(), captions.size());
    for (int i = 0; i < captions.size(); ++i)
        EXPECT_EQ(f->TabControl1()->tabText(i), captions[i]);
    // The widgets are looked up by object name, so renaming one in the form breaks this check even
    // if the window looks the same.
    for (const char* name : {"TabItemANOVA", "anova_HTMLText", "TabItemTukey", "Grid1", "Label8", "TabItemFriedman",
                             "friedman_HTMLText", "TabItemWilcoxon", "Grid2", "mannwhitCombo"})
        EXPECT_NE(f->findChild<QWidget*>(name), nullptr) << name;

    const std::string anova = text(f->anova_HTMLText), friedman = text(f->friedman_HTMLText);
    EXPECT_NE(anova.find("Greenhouse-Geisser"), std::string::npos) << anova;
    EXPECT_NE(anova.find("Huynh-Feldt"), std::string::npos) << anova;
    EXPECT_NE(anova.find("0.7735"), std::string::npos) << anova;
    EXPECT_NE(anova.find("0.8234"), std::string::npos) << anova;
    EXPECT_NE(friedman.find("10.636"), std::string::npos) << friedman;
    EXPECT_NE(friedman.find("11.143"), std::string::npos) << friedman;
    EXPECT_EQ(friedman.find("exact"), std::string::npos) << friedman; // n = 22: no exact line

    // Tukey: Q below, p above the diagonal; Wilcoxon: the exact p of the m = 18 pair.
    ASSERT_EQ(f->Grid1->rowCount(), 4);
    // Cells are addressed as column, then row. Three groups plus the header make the four rows
    // required above.
    EXPECT_EQ(cell(f->Grid1, 1, 0), "Round Out");
    EXPECT_EQ(cell(f->Grid1, 0, 3), "Wide Angle");
    // The 42 error degrees of freedom are (3 - 1) * (22 - 1), from three columns and 22 rows.
    EXPECT_EQ(cell(f->Grid1, 2, 1), "0.9351"); // ptukey(Q, 3, 42, lower.tail = FALSE)
    EXPECT_EQ(cell(f->Grid1, 3, 1), "0.006647");
    EXPECT_EQ(cell(f->Grid1, 3, 2), "0.01674");
    // The small p of 0.006647 is painted, while the 0.9351 beside it stays white.
    EXPECT_EQ(f->Grid1->cellColor(3, 1).rgba(), 0xFFFAEBD7u);
    EXPECT_EQ(f->Grid1->cellColor(2, 1).rgba(), 0xFFFFFFFFu);
    ASSERT_EQ(f->Grid2->rowCount(), 4);
    EXPECT_EQ(cell(f->Grid2, 2, 1), "0.3675");

    // The combo's four modes only redisplay; the statistic is never painted.
    const auto* kept = f->result();
    const std::string raw = f->Grid2->toText();
    // Setting the index from code also emits currentIndexChanged. The grid is read straight
    // afterwards without waiting, so the redisplay has to happen within this call.
    f->mannwhitCombo->setCurrentIndex(1); // Holm
    EXPECT_FALSE(f->processing());
    EXPECT_EQ(ui::runningTasks(), 0);
    EXPECT_TRUE(anyPainted(f->Grid2));
    f->mannwhitCombo->setCurrentIndex(3); // W
    EXPECT_FALSE(anyPainted(f->Grid2));
    EXPECT_NE(f->Grid2->toText(), raw);
    f->mannwhitCombo->setCurrentIndex(0);
    EXPECT_EQ(f->Grid2->toText(), raw);
    // The same pointer as before means that no new result object was delivered while the modes
    // changed.
    EXPECT_EQ(f->result(), kept);
    EXPECT_EQ(text(f->anova_HTMLText), anova);
    EXPECT_EQ(text(f->friedman_HTMLText), friedman);
}

TEST_F(RepmeasWindow, RefusedSelectionsChangeNothing)
{
    roundingTimes();
    TonewayrepmeasForm* f = open<TonewayrepmeasForm>();
    ASSERT_TRUE(idle(f));
    const Shown before = shown(f);
    const auto* kept = f->result();
    // The cell is blanked only after the good run, so the snapshot holds valid results. It lies in
    // column 2, row 5: the one-column case and the two-row case both miss it, so each trips only
    // the size rule.
    main.doc.sheet.setText(shell::kFirstDataCol + 1, shell::kFirstDataRow + 4, ""); // Narrow Angle, row 5
    const struct {
        int cols, rows;
        const char* message;
    } cases[] = {{3, 22, "Missing values not supported for repeated measures ANOVA"},
                 {1, 22, "Need at least two columns and three rows for repeated-measures ANOVA"},
                 {3, 2, "Need at least two columns and three rows for repeated-measures ANOVA"}};
    for (const auto& c : cases) {
        // A new script for each case keeps the message count at one; a shared one would add up the
        // errors of earlier cases.
        testutil::ScriptedDialogs script;
        select(1, c.cols, c.rows);
        script.expect(DialogKind::Error);
        f->execute();
        // There is no wait here: a refusal must come from execute itself, before any task is
        // started.
        EXPECT_FALSE(f->processing());
        EXPECT_EQ(ui::runningTasks(), 0);
        ASSERT_EQ(script.texts(DialogKind::Error).size(), 1) << c.message;
        EXPECT_EQ(script.texts(DialogKind::Error).value(0), QString(c.message));
        EXPECT_EQ(f->result(), kept);
        EXPECT_TRUE(shown(f) == before) << c.message;
    }
}

TEST_F(RepmeasWindow, AZeroVarianceColumnFailsTheAnovaOnly)
{
    // Seven values 0.7 beside two columns of RoundingTimes' first seven rows.
    const Rows rounding = dataTable("rounding");
    Rows rows(rounding.begin(), rounding.begin() + 7);
    for (auto& row : rows)
        row[2] = "0.7";
    // The failing table goes to columns 1 to 3 and the good one to columns 4 to 6, so later runs
    // switch between them by selection alone.
    put(rows, {"Round Out", "Narrow Angle", "sevens"});
    put(Rows(rounding.begin(), rounding.begin() + 7), {"Round Out", "Narrow Angle", "Wide Angle"}, 4);

    // Runs the selection starting at column `first`. A null f opens the window for its first run,
    // otherwise the given window is run again; the window used is returned.
    auto run = [&](TonewayrepmeasForm* f, int first, bool fails) {
        testutil::ScriptedDialogs script;
        select(first, 3, 7);
        // The expected error has to be announced before the run starts, since the dialog appears
        // while the run is under way.
        if (fails)
            script.expect(DialogKind::Error);
        if (f)
            f->execute();
        else
            f = open<TonewayrepmeasForm>();
        EXPECT_TRUE(idle(f));
        EXPECT_EQ(script.texts(DialogKind::Error).size(), fails ? 1 : 0);
        if (fails) {
            EXPECT_EQ(script.texts(DialogKind::Error).value(0), "Column contains all equal values (no variance)");
        }
        return f;
    };
    // A first run: the ANOVA report says why there is none, the Tukey grid stays empty.
    const std::string noAnova = "No ANOVA: Column contains all equal values (no variance)";
    TonewayrepmeasForm* f = run(nullptr, 1, true);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(text(f->anova_HTMLText), noAnova);
    EXPECT_LE(f->Grid1->rowCount(), 1);
    EXPECT_NE(text(f->friedman_HTMLText).find("exact"), std::string::npos); // k = 3, n = 7
    // The pairwise Wilcoxon grid is still filled, with the constant column among its groups.
    EXPECT_EQ(f->Grid2->rowCount(), 4);
    EXPECT_EQ(cell(f->Grid2, 0, 3), "sevens");
    // Kept as the expected state for the later failing run on the same columns.
    const Shown failed = shown(f);

    // After a good run, a failing one leaves nothing of the good ANOVA:
    // every tab is the new selection's.
    run(f, 4, false);
    const Shown good = shown(f);
    EXPECT_NE(good.anova, "");
    EXPECT_EQ(f->Grid1->rowCount(), 4);
    run(f, 1, true);
    const Shown after = shown(f);
    EXPECT_EQ(after.anova, noAnova);
    EXPECT_LE(f->Grid1->rowCount(), 1);
    EXPECT_EQ(after.friedman, failed.friedman);
    EXPECT_EQ(after.wilcoxon, failed.wilcoxon);
}

TEST_F(RepmeasWindow, DuringTheRunExecuteDoesNothingAndClosingCancels)
{
    roundingTimes();
    // Shows the window without starting a run, so that the lease below can be taken before
    // execute.
    TonewayrepmeasForm* f = ui::showform<TonewayrepmeasForm>(owner.get());
    {
        // The task waits for the generators while the test holds them.
        numlib::RandomLease hold(numlib::RandomLease::Shared);
        f->execute();
        ASSERT_TRUE(f->processing());
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(text(f->anova_HTMLText), "");
    }
    // The wait must stand outside the block: the lease is released at its closing brace, and until
    // then the task cannot finish.
    ASSERT_TRUE(idle(f));
    const Shown before = shown(f);
    const auto* kept = f->result();
    // Closing is expected to destroy the window, which would leave f dangling. A QPointer turns
    // null instead and can still be tested.
    QPointer<TonewayrepmeasForm> window(f);
    {
        numlib::RandomLease hold(numlib::RandomLease::Shared);
        // Two columns instead of three, so that results of this run could not pass for the earlier
        // ones.
        select(1, 2, 22);
        f->execute();
        ASSERT_TRUE(f->processing());
        EXPECT_EQ(ui::runningTasks(), 1);
        EXPECT_FALSE(f->closeButton()->isEnabled());
        EXPECT_TRUE(f->cancelButton()->isVisible()); // closing cancels the run
        // Reports and grids keep the last results while the run waits.
        EXPECT_TRUE(shown(f) == before);
        select(1, 3, 22);
        f->execute(); // does nothing while processing
        EXPECT_EQ(ui::runningTasks(), 1);
        EXPECT_EQ(f->result(), kept);
        // The combo works on the results last delivered.
        f->mannwhitCombo->setCurrentIndex(3);
        EXPECT_NE(f->Grid2->toText(), before.wilcoxon);
        f->mannwhitCombo->setCurrentIndex(0);
        EXPECT_EQ(f->Grid2->toText(), before.wilcoxon);
        EXPECT_TRUE(f->close());
    }
    EXPECT_TRUE(QTest::qWaitFor([] { return ui::runningTasks() == 0; }, 20000));
    // Deferred deletions are not carried out by ordinary event processing outside a running event
    // loop, so they are delivered here explicitly before the pointer is tested.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(RepmeasWindow, QuittingDuringARunNeitherCrashesNorHangs)
{
    // Five treatments on 2,000 subjects: 9999 shuffles take a while.
    std::vector<std::vector<double>> values(2000, std::vector<double>(5));
    // Repeatable data without a random generator: sines scaled to -10..10 with two decimals, plus
    // 0.5 per treatment. For i = 0, j = 1, sin(4) = -0.7568 gives -7.57 + 0.5 = -7.07.
    for (std::size_t i = 0; i < values.size(); ++i)
        for (std::size_t j = 0; j < 5; ++j)
            values[i][j] = std::round(1000 * std::sin(static_cast<double>(7 * i + 3 * j + 1))) / 100 + 0.5 * j;
    put(numbers(values), {"a", "b", "c", "d", "e"});
    select(1, 5, 2000);
    TonewayrepmeasForm* f = ui::showform<TonewayrepmeasForm>(owner.get());
    f->execute();
    // Makes sure the quit really falls into a run; on an idle window the test would prove nothing.
    ASSERT_TRUE(f->processing());
    quitWhileComputing();
}

// The two small windows share the intake, the refusals and the zero-error check.
class SmallWindows : public RepmeasWindow {
protected:
    // The rows as columns 1, 2, ... over blanked cells, selected.
    void place(const Rows& rows)
    {
        // A test places several tables in turn. Without blanking, cells of a larger earlier table
        // would remain around a smaller one. This covers six columns of 30 rows.
        for (int c = 1; c <= 6; ++c)
            column(c, "", std::vector<std::string>(30, std::string()));
        std::vector<std::string> names;
        for (std::size_t c = 0; c < rows[0].size(); ++c)
            names.push_back("r" + std::to_string(c + 1));
        put(rows, names);
        select(1, static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    }
    // Runs the window on `rows`, expecting `message` (or nothing), and gives
    // the window's report.
    template <typename Form>
    std::string run(const Rows& rows, const char* message = nullptr)
    {
        place(rows);
        testutil::ScriptedDialogs script;
        if (message)
            script.expect(DialogKind::Error);
        // refusals calls run repeatedly and expects the old report back, so it counts on showform
        // handing out the window that is already open.
        Form* f = ui::showform<Form>(owner.get());
        f->execute();
        // These windows compute within execute, so the report can be read at once without waiting
        // for idle.
        EXPECT_FALSE(f->processing());
        EXPECT_EQ(script.texts(DialogKind::Error).size(), message ? 1 : 0);
        if (message) {
            EXPECT_EQ(script.texts(DialogKind::Error).value(0), QString(message));
        }
        return text(f->anova_HTMLText);
    }
    // A good table, then refused ones: each gives its message once and leaves
    // the report as it was.
    template <typename Form>
    void refusals(const Rows& good)
    {
        const std::string report = run<Form>(good);
        // An empty report would make the comparisons below pass without showing anything.
        ASSERT_NE(report, "");
        Rows missing = good;
        missing[1][1] = "";
        // The last table is purely additive: its rows differ by constants, so row mean + column
        // mean - grand mean gives each cell exactly. For the first, 7/3 + 4/3 - 8/3 = 1, and the
        // error sum of squares is zero.
        const struct {
            Rows rows;
            const char* message;
        } cases[] = {{missing, "Missing values not supported"},
                     {Rows(good.begin(), good.begin() + 1), "At least 2 rows and 2 columns required"},
                     {numbers({{1, 2, 4}, {3, 4, 6}, {0, 1, 3}}), "Zero error sum-of-squares, can not continue"}};
        for (const auto& c : cases)
            EXPECT_EQ(run<Form>(c.rows, c.message), report) << c.message;
    }
};

TEST_F(SmallWindows, TwoWayWithoutReplicationOnVADeaths)
{
    const Rows va = dataTable("vadeaths");
    place(va);
    TtwowaynorepForm* f = choose<TtwowaynorepForm>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Two-way ANOVA without replication");
    EXPECT_EQ(f->helpPage(), "twowaynorep.html");
    const std::string report = run<TtwowaynorepForm>(va);
    EXPECT_NE(report.find("6288.5"), std::string::npos) << report;
    EXPECT_NE(report.find("797.316"), std::string::npos) << report;
    // The smallest table allowed. It is not additive, as 5 - 3 - 2 + 1 = 1, so the zero-error
    // refusal does not apply.
    EXPECT_NE(run<TtwowaynorepForm>(numbers({{1, 2}, {3, 5}})), report); // 2 x 2 accepted
    refusals<TtwowaynorepForm>(va);
}

TEST_F(SmallWindows, IntraclassCorrelationOnTheShroutFleissRatings)
{
    place(dataTable("sf"));
    TintraclassForm* f = choose<TintraclassForm>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Intraclass correlation");
    EXPECT_EQ(f->helpPage(), "intraclass.html");
    const std::string report = run<TintraclassForm>(dataTable("sf"));
    // The view's text is the report's source with its tags, so markup can be searched for as well
    // as numbers.
    EXPECT_NE(report.find("<font color=\"claBrown\">"), std::string::npos) << report;
    EXPECT_NE(report.find("0.1657"), std::string::npos) << report;
    EXPECT_NE(report.find("0.9093"), std::string::npos) << report;
    refusals<TintraclassForm>(dataTable("sf"));
}

TEST_F(SmallWindows, IntraclassAnovaValuesStandUnderTheirHeaders)
{
    // A tab whose stop the label has already passed is shown as a blank, and
    // its value no longer stands under the header: every row keeps its tabs.
    const std::string report = run<TintraclassForm>(dataTable("sf"));
    QTextDocument doc;
    // Builds the report in a document of its own, where the tabs and the character formats of each
    // paragraph can be examined.
    ui::fillReportDocument(doc, QString::fromStdString(report));
    const struct {
        const char* start;
        qsizetype tabs;
    } rows[] = {{"\tSum of sqrs", 4}, {"Between raters:", 4}, {"Between cases:", 4},
                {"Within cases:", 3}, {"Residual:", 3},       {"Total:", 2}};
    for (const auto& row : rows) {
        bool found = false;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            if (!b.text().startsWith(QString(row.start)))
                continue;
            found = true;
            EXPECT_EQ(b.text().count('\t'), row.tabs) << row.start;
            // The numbers are plain: only the header and the row labels are bold.
            if (row.start[0] != '\t') {
                QTextCursor value(b);
                // charFormat describes the character before the cursor, hence the 2. In "Total:"
                // the tab has index 6 and the value starts at 7, so the cursor goes to 8.
                value.setPosition(b.position() + static_cast<int>(b.text().indexOf('\t')) + 2);
                EXPECT_LT(value.charFormat().fontWeight(), QFont::Bold) << row.start;
            }
            break;
        }
        // Without this, a row label missing from the report would skip all the checks and pass
        // unnoticed.
        EXPECT_TRUE(found) << row.start;
    }
}

} // namespace

} // namespace repmeasform_test
