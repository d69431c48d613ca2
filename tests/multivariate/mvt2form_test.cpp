// The Mantel, two-way ANOSIM (with and without replication) and indicator
// species windows offscreen: the menu items, the results and reports, the
// refusals with their texts, the busy state, "Mixed" asked once, repeated
// runs from one seed, the indicator chart's marks, and quitting mid-run.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/windowtest.h"
#include "mvt2data.h"

#include "graph/ui/graphhandle.h"
#include "multivariate/indvalform.h"
#include "multivariate/mantelform.h"
#include "multivariate/registration.h"
#include "multivariate/twowayanosimform.h"
#include "multivariate/twowayanosimnorepform.h"
#include "numlib/distances.h"
#include "numlib/mixeddist.h"
#include "numlib/random.h"
#include "numlib/reportwriter.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/mixeddistform.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

using testutil::control;
using ui::DialogKind;

namespace mvt2form_test {

// Drives the windows through the main window as a user would: the fixture writes tables and labels
// into the sheet and selects a block, choose() opens a form, and idle() waits for its computation
// before the result and the report are read. Data and selection must be in place before choose()
// or execute(), because the form takes them from the sheet. An error box is announced with
// script.expect() before the call that raises it, and the texts are compared at the end of the
// test in the order they came. Seeds are set just before the run they are meant for.
class Mvt2Window : public testutil::WindowTest {
protected:
    // Columns of a table from sheet column `first` on, over `rows` rows from `row0`.
    void tableColumns(const testutil::RefTable& t, std::size_t from, std::size_t count, int first, int row0 = 0)
    {
        // Numbers go in as text with 15 digits, enough for the comparisons at 1e-9. Table column
        // from + j lands in sheet column first + j, so a second call with another row0 stacks a
        // block below the first.
        for (std::size_t j = 0; j < count; ++j) {
            std::vector<std::string> cells;
            for (const auto& row : t.rows)
                cells.push_back(base::formatGeneral(row[from + j], 15));
            cellsAt(first + static_cast<int>(j), t.columns[from + j], row0, cells);
        }
    }
    // Data column k named `name` with texts from data row row0 + 1 on, the
    // cells above left as they are.
    void cellsAt(int k, const std::string& name, int row0, const std::vector<std::string>& cells)
    {
        // Called with no cells to set the name alone; the values follow from row0 down. A block
        // stacked below another therefore renames the columns the two share.
        column(k, name, std::vector<std::string>{});
        const int col = shell::kFirstDataCol + k - 1;
        auto& sheet = main.doc.sheet;
        const int rows = shell::kFirstDataRow + row0 + static_cast<int>(cells.size()) + 1;
        // The sheet is enlarged when too short but not cut, and its column count is passed on
        // unchanged, so cells outside the block survive.
        if (sheet.rowCount() < rows)
            sheet.resize(rows, sheet.colCount());
        for (std::size_t i = 0; i < cells.size(); ++i)
            sheet.setText(col, shell::kFirstDataRow + row0 + static_cast<int>(i), cells[i]);
    }
    void labels(int k, const std::string& name, const std::vector<std::string>& cells)
    {
        // The type "Group" marks the column as labels, which the forms count when they check a
        // selection; k counts from 1.
        column(k, name, cells, "Group");
    }
    // vegan's dune with Management (and Use) as group columns in front.
    void dune(bool withUse)
    {
        const auto t = mvt2data::table("dune.csv");
        const auto use = mvt2data::table("dune_use.csv");
        const char* management[] = {"", "SF", "BF", "HF", "NM"};
        const char* uses[] = {"", "Haypastu", "Hayfield", "Pasture"};
        std::vector<std::string> m, u;
        // Row i of both tables stands for the same site, so one loop builds both label columns.
        // Codes count from 1, hence the empty first names.
        for (std::size_t i = 0; i < t.rows.size(); ++i) {
            m.push_back(management[static_cast<int>(t.rows[i][30])]);
            u.push_back(uses[static_cast<int>(use.rows[i][0])]);
        }
        labels(1, "Management", m);
        if (withUse)
            labels(2, "Use", u);
        const int first = withUse ? 3 : 2;
        tableColumns(t, 0, 30, first);
        // The width is the group columns plus 30 species: 3 + 29 = 32 with Use, 2 + 29 = 31
        // without it.
        select(1, first + 29, 20);
    }
    static QString report(const QWidget* form) { return control<ui::ReportView>(form, "HTMLText1")->text(); }
};

TEST_F(Mvt2Window, MantelBlocksResultsAndMessages)
{
    // varespec over varechem: 24 rows each, the second block narrower.
    const auto spec = mvt2data::table("vare_cover.csv");
    const auto chem = mvt2data::table("varechem_all.csv");
    const auto ref = mvt2data::table("mantel_r.csv");
    std::vector<std::string> block(24, "1");
    block.resize(48, "2");
    labels(1, "Block", block);
    tableColumns(spec, 0, 44, 2);
    // With row0 at 24 these 14 columns fill data rows 25 to 48 of sheet columns 2 to 15. Columns
    // 16 to 45 get no values beside the second block although they are selected, so the form has
    // to cope with blocks of different width.
    tableColumns(chem, 0, 14, 2, 24);
    select(1, 45, 48);
    auto* form = choose<TmantelForm>(multivariate::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->processing()); // execute only loads
    EXPECT_EQ(form->windowTitle(), "Mantel test");
    EXPECT_EQ(form->helpPage(), "manteltest.html");
    EXPECT_EQ(form->corrCombo1->count(), 26);
    EXPECT_EQ(form->corrCombo3->count(), 25);
    EXPECT_EQ(form->corrCombo3->itemText(21), "Geographical distance");
    // Two blocks leave nothing for a third measure to act on; the combo is enabled once block 3
    // has been loaded below.
    EXPECT_FALSE(form->corrCombo3->isEnabled());
    EXPECT_EQ(form->recomputeButton->text(), "Compute");
    form->corrCombo1->setCurrentIndex(numlib::kBrayCurtis);
    form->NEdit->setText("999");
    form->recomputeButton->click();
    // The click returns while the computation is still running, so the locked buttons can be
    // checked before idle() waits for the end.
    ASSERT_TRUE(form->processing());
    EXPECT_FALSE(form->closeButton()->isEnabled());
    EXPECT_FALSE(form->recomputeButton->isEnabled());
    form->execute(); // nothing while computing
    ASSERT_TRUE(idle(form));
    EXPECT_TRUE(testutil::nearRel(form->result().R, ref.rows[0][1], 1e-9));
    EXPECT_TRUE(report(form).contains("<b>Correlation <i>R</i>:</b><ind x=\"200\">0.1821<br>"));

    // A third block with pH: the partial correlation.
    block.resize(72, "3");
    labels(1, "Block", block);
    // Looked up by name, so the test does not depend on the column order of the table. The 24
    // values then go to data rows 49 to 72 as the third block.
    const auto pH =
        static_cast<std::size_t>(std::find(chem.columns.begin(), chem.columns.end(), "pH") - chem.columns.begin());
    tableColumns(chem, pH, 1, 2, 48);
    select(1, 45, 72);
    form->execute();
    EXPECT_TRUE(form->corrCombo3->isEnabled());
    form->recomputeButton->click();
    ASSERT_TRUE(idle(form));
    EXPECT_TRUE(testutil::nearRel(form->result().R, ref.rows[1][1], 1e-9));
    EXPECT_TRUE(report(form).contains("<b>Partial correlation <i>R</i>:</b>"));
}

// A good run first leaves a report. A run that fails while computing must not change it, and four
// further selections are refused by execute() before any click.
TEST_F(Mvt2Window, MantelBlocksByPositionAndRefusals)
{
    // Labels 1 1 2 2 1 2: rows 1-3 form block 1 and rows 4-6 block 2, which
    // are equal, so r is 1.
    labels(1, "G", {"1", "1", "2", "2", "1", "2"});
    column(2, "x", std::vector<double>{1, 2, 4, 1, 2, 4});
    column(3, "y", std::vector<double>{0, 3, 1, 0, 3, 1});
    select(1, 3, 6);
    auto* form = choose<TmantelForm>(multivariate::registerWindows);
    form->NEdit->setText("99");
    form->recomputeButton->click();
    ASSERT_TRUE(idle(form));
    EXPECT_NEAR(form->result().R, 1, 1e-12);
    const QString shown = report(form);

    testutil::ScriptedDialogs script;
    // Equal distances in block 2.
    column(2, "x", std::vector<double>{1, 2, 4, 1, 1, 1});
    // All three rows of the second block are now (1, 0), so its matrix fails while the first block
    // is unchanged. The report is then compared with the earlier one.
    column(3, "y", std::vector<double>{0, 3, 1, 0, 0, 0});
    form->execute();
    script.expect(DialogKind::Error);
    form->recomputeButton->click();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(report(form), shown);
    struct Case {
        std::vector<std::string> labels;
        int groupColumns;
    };
    // In order: five rows, six rows with the label column left out, four groups of two, and groups
    // of three, two and one. The third case has eight rows so that it passes the minimum of six
    // and fails on the number of groups.
    const Case cases[] = {
        {{"1", "1", "2", "2", "1"}, 1},
        {{"1", "1", "1", "2", "2", "2"}, 0},
        {{"1", "2", "3", "4", "1", "2", "3", "4"}, 1},
        {{"1", "1", "1", "2", "2", "3"}, 1},
    };
    for (const Case& c : cases) {
        labels(1, "G", c.labels);
        std::vector<double> v(c.labels.size());
        // Squares 0, 1, 4, 9 and so on keep the distances unequal, so no case fails for the reason
        // of the run above.
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = static_cast<double>(i * i);
        column(2, "x", v);
        // With groupColumns at 0 the selection starts at column 2 and holds x alone, although the
        // labels are still in the sheet.
        select(c.groupColumns == 1 ? 1 : 2, c.groupColumns == 1 ? 2 : 1, static_cast<int>(v.size()));
        script.expect(DialogKind::Error);
        form->execute();
    }
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"Error computing matrix 2", "At least 6 rows required", "One group column required",
                           "Two or three groups required", "The groups must have equal numbers of rows"}));
}

TEST_F(Mvt2Window, TwowayAnosimReportMixedAndRepeatedRuns)
{
    const auto crabs = mvt2data::table("crabs.csv");
    std::vector<std::string> sp, sex;
    for (const auto& row : crabs.rows) {
        sp.push_back(row[0] == 1 ? "B" : "O");
        sex.push_back(row[1] == 1 ? "F" : "M");
    }
    labels(1, "sp", sp);
    labels(2, "sex", sex);
    tableColumns(crabs, 2, 5, 3);
    select(1, 7, 200);
    // This window starts computing when it opens, so the seed has to be set before choose().
    numlib::setrandomseed(-17);
    auto* form = choose<TtwowayanosimForm>(multivariate::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Two-way ANOSIM");
    EXPECT_EQ(form->helpPage(), "two-way-anosim.html");
    EXPECT_EQ(report(form), "Computing ...");
    EXPECT_TRUE(form->processing());
    EXPECT_FALSE(form->closeButton()->isEnabled());
    // The running test has already taken its own number, as the 9999 in the report below shows;
    // 999 counts from the next compute().
    form->NEdit->setText("999"); // for the runs below
    ASSERT_TRUE(idle(form));
    const QString first = report(form);
    EXPECT_TRUE(first.startsWith("<b>Two-way ANOSIM</b><br><br><b>Permutation <i>N</i>:</b><ind x=\"150\">9999<br><br>"
                                 "<b>Factor sp</b><br><b><i>R</i>:</b><ind x=\"150\">0.10309<br>"));
    EXPECT_TRUE(first.contains("<b>Factor sex</b><br><b><i>R</i>:</b><ind x=\"150\">0.053996<br>"));

    // The same seed gives the same p values.
    numlib::setrandomseed(-4);
    form->compute();
    ASSERT_TRUE(idle(form));
    const QString again = report(form);
    numlib::setrandomseed(-4);
    form->compute();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(report(form), again);

    // "Mixed" asks once for all the level matrices of both factors.
    int asked = 0;
    // The replacement returns default choices without opening a dialog and counts its calls. The
    // count covers the change of the combo as well as the whole of compute().
    const auto previous = ui::setMixedChooser([&](const StringList&, QWidget*) {
        ++asked;
        return numlib::MixedChoices{};
    });
    form->corrCombo->setCurrentIndex(numlib::kMixed);
    form->NEdit->setText("99");
    form->compute();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(asked, 1);
    // Put back before asked goes out of scope, since the replacement holds a reference to it.
    ui::setMixedChooser(previous);
}

TEST_F(Mvt2Window, TwowayAnosimRefusals)
{
    testutil::ScriptedDialogs script;
    labels(1, "A", {"a", "a", "b", "b", "a", "a", "b", "b"});
    // Level z of factor B has a single row, while both levels of A have four, so the message must
    // name B.
    labels(2, "B", {"x", "x", "x", "x", "y", "y", "y", "z"});
    column(3, "v", std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8});
    select(1, 3, 8);
    script.expect(DialogKind::Error);
    auto* form = choose<TtwowayanosimForm>(multivariate::registerWindows);
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(report(form), "Computing ..."); // nothing shown
    // dune: Management and Use.
    dune(true);
    script.expect(DialogKind::Error);
    form->execute();
    ASSERT_TRUE(idle(form));
    // From column 2 on the selection holds Use and one species, which makes a single group column.
    select(2, 2, 8);
    script.expect(DialogKind::Error);
    form->execute();
    labels(1, "A", {"a", "a", "b", "b", "a", "a", "b", "b"});
    labels(2, "B", {"x", "x", "x", "x", "x", "x", "x", "x"});
    select(1, 3, 8);
    script.expect(DialogKind::Error);
    form->execute();
    // Both factors have two levels again, which leaves the "?" in the fourth row as the reason for
    // the refusal.
    labels(2, "B", {"x", "x", "x", "?", "y", "y", "y", "y"});
    script.expect(DialogKind::Error);
    form->execute();
    select(1, 3, 2);
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"Factor B contains level(s) with only one row", "Insufficient group level combinations",
                           "Two group columns required", "At least 2 levels required for each factor",
                           "Group column can not contain unknown values", "At least two rows required"}));
}

TEST_F(Mvt2Window, TwowayAnosimNorepReportAndRefusals)
{
    const auto t = mvt2data::table("norep_r.csv");
    std::vector<std::string> a, b;
    // The first 20 rows are data. Reference results follow below them, and t.rows[20][2] is the
    // one compared with factor A.
    for (int i = 0; i < 20; ++i) {
        a.push_back("a" + std::to_string(static_cast<int>(t.rows[static_cast<std::size_t>(i)][0])));
        b.push_back("b" + std::to_string(static_cast<int>(t.rows[static_cast<std::size_t>(i)][1])));
    }
    labels(1, "A", a);
    labels(2, "B", b);
    testutil::RefTable values = t;
    // Drops the reference rows from the copy, so that tableColumns writes data alone; t keeps them
    // for the comparison.
    values.rows.resize(20);
    tableColumns(values, 2, 3, 3);
    select(1, 5, 20);
    auto* form = choose<TtwowayanosimNorepForm>(multivariate::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Two-way ANOSIM without replication");
    EXPECT_EQ(form->helpPage(), "two-way-anosim-without-replication.html");
    // The run has started with the window, so the button is already locked here.
    EXPECT_FALSE(form->recomputeButton->isEnabled());
    ASSERT_TRUE(idle(form));
    EXPECT_TRUE(report(form).startsWith("<b>Two-way ANOSIM without replicates</b>"));
    EXPECT_TRUE(report(form).contains("<b>Factor A</b><br><b><i>R</i>:</b><ind x=\"150\">" +
                                      QString::fromStdString(numlib::num(t.rows[20][2], 5)) + "<br>"));

    testutil::ScriptedDialogs script;
    a[1] = "a1"; // a1 twice at b1, a2 missing there
    labels(1, "A", a);
    script.expect(DialogKind::Error);
    form->execute();
    // Nineteen rows are too few for the 20 combinations, so the same message is due again.
    select(1, 5, 19);
    script.expect(DialogKind::Error);
    form->execute();
    // Two levels by two with one row each is a complete design: the check of the combinations
    // passes and the number of levels is what fails.
    labels(1, "A", {"a", "a", "b", "b"});
    labels(2, "B", {"x", "y", "x", "y"});
    select(1, 5, 4);
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_EQ(script.texts(DialogKind::Error), (QStringList{"There must be one row for each group combination",
                                                            "There must be one row for each group combination",
                                                            "At least 3 levels required for each factor"}));
}

TEST_F(Mvt2Window, IndvalGridChartAndMessages)
{
    dune(false);
    // Set before choose() because this window, too, is computing as soon as it is open.
    numlib::setrandomseed(-2);
    auto* form = choose<TindvalForm>(multivariate::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->processing());
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->windowTitle(), "Indicator species");
    EXPECT_EQ(form->helpPage(), "indval.html");
    const auto& r = form->result();
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(form->Grid1->cellText(0, 2), "BF");
    EXPECT_EQ(form->Grid1->cellText(1, 0), "Achimill");
    EXPECT_EQ(form->Grid1->cellText(1, 2), "38.57");
    for (int mode = 0; mode < 5; ++mode) {
        form->ComboBox1->setCurrentIndex(mode);
        for (int k = 1; k <= 4; ++k)
            for (int j = 1; j <= 30; ++j) {
                // The result is indexed by group and then species, the grid by row (species) and
                // then column (group), hence the swapped indices. Mode 2 is Bonferroni over 4 x 30
                // = 120 tests: a p of 0.0004 becomes 0.048 and is tinted, one of 0.01 becomes 1.2
                // and is capped at 1.
                const double v = mode == 0   ? r.IV[k][j]
                                 : mode == 1 ? r.p[k][j]
                                 : mode == 2 ? std::min(1.0, r.p[k][j] * 120)
                                 : mode == 3 ? r.A[k][j]
                                             : r.B[k][j];
                EXPECT_EQ(form->Grid1->cellText(j, k), numlib::num(v, 4));
                const bool tint = (mode == 1 || mode == 2) && v < 0.05;
                EXPECT_EQ(form->Grid1->cellColor(j, k), QColor::fromRgba(tint ? 0xFFFAEBD7u : 0xFFFFFFFFu));
            }
    }

    // The chart: 30 top labels and 120 circles with "None".
    const auto count = [&](graph::otype kind) {
        // Asks the form for its graph at each call, so the counts follow the chart as the options
        // below change it.
        return std::count_if(form->graph()->grobjects.begin(), form->graph()->grobjects.end(),
                             [kind](const graph::grobject& o) { return o.otyp == kind; });
    };
    ASSERT_NE(form->graph(), nullptr);
    EXPECT_EQ(count(graph::otype::Toplabel), 30);
    EXPECT_EQ(count(graph::otype::Colcircle), 120);
    EXPECT_EQ(form->graph()->ylabelstringlist, (StringList{"SF", "BF", "HF", "NM"}));
    // Each radio button has to replace the marks of the one before, since leftovers would spoil
    // the next count. A round ends with "None", so the second one starts without marks too.
    for (bool bonf : {false, true}) {
        form->bonfCheck->setChecked(bonf);
        int above = 0, below = 0;
        for (int k = 1; k <= 4; ++k)
            for (int j = 1; j <= 30; ++j) {
                const double q = bonf ? std::min(1.0, r.p[k][j] * 120) : r.p[k][j];
                above += q > 0.05;
                below += q < 0.05;
            }
        form->pcrossRadio->setChecked(true);
        // A cross is made of two lines: 100 cells above 0.05 would give 200 lines. Blanking
        // removes the circle itself and would leave 120 - 100 = 20.
        EXPECT_EQ(count(graph::otype::Line), 2 * above);
        EXPECT_EQ(count(graph::otype::Colcircle), 120);
        form->pblankRadio->setChecked(true);
        EXPECT_EQ(count(graph::otype::Colcircle), 120 - above);
        EXPECT_EQ(count(graph::otype::Line), 0);
        form->ppinkRadio->setChecked(true);
        EXPECT_EQ(count(graph::otype::Rec), below);
        EXPECT_EQ(count(graph::otype::Colcircle), 120);
        form->pnoneRadio->setChecked(true);
        EXPECT_EQ(count(graph::otype::Rec) + count(graph::otype::Line), 0);
    }

    // A p of exactly 0.05 gets neither a box nor a cross.
    multivariate::indval::Result edge;
    // One group and one species; the size is 2 by 2 because index 0 is unused.
    edge.IV = TarrayDD(2, 2);
    edge.p = TarrayDD(2, 2);
    edge.IV[1][1] = 50;
    edge.p[1][1] = 0.05;
    for (auto marks : {multivariate::IndvalMarks::Crossed, multivariate::IndvalMarks::Boxed}) {
        graph::grcontext g;
        multivariate::indvalchart(g, edge, {"g"}, {"s"}, marks, false);
        // A Line here would be part of a cross and a Rec would be a box, so just the two unmarked
        // kinds may occur.
        for (const auto& o : g.grobjects)
            EXPECT_TRUE(o.otyp == graph::otype::Toplabel || o.otyp == graph::otype::Colcircle);
    }

    // A missing cell and a missing label.
    testutil::ScriptedDialogs script;
    column(5, "Bellpere", {"0", "?", "2"});
    script.expect(DialogKind::Error);
    form->execute();
    // Restores the whole table, so that the unknown label is the one thing wrong in the next run.
    dune(false);
    column(1, "Management", {"SF", "?"}, "Group");
    script.expect(DialogKind::Error);
    form->execute();
    // The "?" is still in the second row, yet the message is about the rows: their number is
    // checked before the labels.
    select(1, 31, 5);
    script.expect(DialogKind::Error);
    form->execute();
    labels(1, "Management", {"SF", "SF", "SF", "SF", "SF", "SF"});
    select(1, 31, 6);
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"Missing values not supported", "Group column can not contain unknown values",
                           "At least 6 rows required", "At least two groups required"}));
}

TEST_F(Mvt2Window, QuittingWhileTheMantelTestRuns)
{
    std::vector<std::string> blocks(50, "1");
    blocks.resize(100, "2");
    std::vector<double> x(100);
    // As 101 is prime, the 100 values are all different, for example i = 3 gives 111 % 101 = 10,
    // and neither block has constant distances.
    for (int i = 0; i < 100; ++i)
        x[static_cast<std::size_t>(i)] = (i * 37) % 101;
    labels(1, "G", blocks);
    column(2, "x", x);
    select(1, 2, 100);
    auto* form = choose<TmantelForm>(multivariate::registerWindows);
    // A million permutations keep the run going long enough for the quit to arrive in the middle
    // of it; the assertion on processing() makes sure that it has begun.
    form->NEdit->setText("1000000");
    form->recomputeButton->click();
    ASSERT_TRUE(form->processing());
    quitWhileComputing();
}

} // namespace mvt2form_test
