// The constrained optimisation window offscreen: opened from its menu command,
// the refusals and size warnings, the parameter messages and their
// replacements, the outputs of a Compute (history, composite ranges, section
// ranges with a dot for a one-level range), nothing drawn before a Compute,
// and a long run: progress and labels moving, execute and closing refused,
// quitting cancelling.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/windowtest.h"
#include "conopdata.h"

#include "base/format.h"
#include "base/platformrandom.h"
#include "graph/ui/imageplotbox.h"
#include "shell/document/sheetlayout.h"
#include "stratigraphy/conopform.h"
#include "stratigraphy/registration.h"
#include "ui/resultgrid.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

namespace conopform_test {

using ui::DialogKind;

// Each test puts a data set into the sheet, opens the window on that selection and works it
// through its own edits and buttons. The selection has to exist before the window opens, since the
// window takes its sections and taxa from it.
class ConopWindow : public testutil::WindowTest {
protected:
    // Sections in rows (named), the FAD and LAD columns of each taxon.
    void put(const conopdata::Data& d)
    {
        for (std::size_t c = 0; c < d.columns.size(); ++c) {
            std::vector<std::string> cells;
            for (const auto& row : d.cells)
                cells.push_back(row[c]);
            // Columns are numbered from 1 here, while the data set counts from 0. The same
            // numbering applies to the selection below, which covers columns 1 to the last event
            // column.
            column(static_cast<int>(c) + 1, d.columns[c], cells);
        }
        for (std::size_t i = 0; i < d.sections.size(); ++i)
            main.doc.sheet.setText(shell::kNameCol, shell::kFirstDataRow + static_cast<int>(i), d.sections[i]);
        select(1, static_cast<int>(d.columns.size()), static_cast<int>(d.sections.size()));
    }
    TconopForm* opened(const conopdata::Data& d)
    {
        put(d);
        return choose<TconopForm>(stratigraphy::registerWindows);
    }
    // ASSERT_TRUE needs a function returning void, and its failure leaves only this helper: the
    // calling test goes on to its next line.
    static void compute(TconopForm* form)
    {
        form->goButton->click();
        ASSERT_TRUE(idle(form));
    }
    // A page that tests false counts as having no objects, so callers can ask before anything has
    // been drawn.
    static std::size_t objects(const graph::PlotPage& g) { return g ? g->grobjects.size() : 0; }

    // A dialog has to be announced with expect() before the action that raises it. The texts
    // collect in the order shown over the whole test.
    testutil::ScriptedDialogs script;
};

// Three sections of four taxa whose ranges agree; taxon 3 lives at one level
// in the second section.
conopdata::Data agreeing()
{
    conopdata::Data d;
    d.sections = {"North", "South", "East"};
    d.columns = {"A", "A LAD", "B", "B LAD", "C", "C LAD", "D", "D LAD"};
    // All three rows give one order: A, B and C appear, C and A vanish, D appears, B and D vanish.
    // In "South" both events of C fall on level 4, and "East" has no LAD for D; neither
    // contradicts that order, so a sequence with penalty 0 exists.
    d.cells = {{"1", "5", "2", "8", "3", "4", "7", "9"},
               {"1", "5", "2", "7", "4", "4", "6", "8"},
               {"2", "10", "4", "15", "6", "8", "13", ""}};
    return d;
}

// Runs the window once with its default parameters and checks its state before and after. The data
// agree perfectly, which makes the penalty and the first composite position known in advance.
TEST_F(ConopWindow, ComputesFromTheMenuAndShowsTheThreeOutputs)
{
    TconopForm* form = opened(agreeing());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Constrained optimization");
    QTabWidget* tabs = form->TabControl1();
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(0), "Control");
    EXPECT_EQ(tabs->tabText(1), "Optimization history");
    EXPECT_EQ(tabs->tabText(2), "Composite ranges");
    EXPECT_EQ(tabs->tabText(3), "Section ranges");
    EXPECT_EQ(form->coolstepsEdit->text(), "300");
    EXPECT_EQ(form->trialsEdit->text(), "20");
    EXPECT_EQ(form->tempEdit->text(), "400");
    EXPECT_EQ(form->coolEdit->text(), "95.00");
    EXPECT_EQ(form->tempLabel->text(), "-");
    EXPECT_EQ(form->penaltyLabel->text(), "-");
    EXPECT_FALSE(form->progressBar()->isVisible());
    EXPECT_FALSE(form->graphsetButton1->isEnabled());
    EXPECT_FALSE(form->graphsetButton2->isEnabled());
    ASSERT_EQ(form->sectionCombo->count(), 3);
    EXPECT_EQ(form->sectionCombo->itemText(2), "East");

    // Changing the section before a Compute draws nothing.
    form->sectionCombo->setCurrentIndex(1);
    // Index 1 stays chosen, so the section plot checked after the Compute is that of "South"
    // without another change of the list.
    EXPECT_FALSE(form->computed());
    EXPECT_EQ(objects(form->grc2), 0u);

    base::platformRandom().setSeed(11);
    compute(form);
    ASSERT_TRUE(form->computed());
    const stratigraphy::conop::Result* r = form->result();
    ASSERT_NE(r, nullptr);
    // The ranges agree, so nothing needs moving.
    EXPECT_EQ(r->BSTPEN, 0.0);
    EXPECT_EQ(form->penaltyLabel->text(), "0   ");
    EXPECT_FALSE(form->tempLabel->text().isEmpty());
    EXPECT_FALSE(form->progressBar()->isVisible());
    EXPECT_TRUE(form->goButton->isEnabled());
    EXPECT_TRUE(form->graphsetButton1->isEnabled());
    EXPECT_TRUE(form->graphsetButton2->isEnabled());

    // History: 299 segments for T (red, dashed) and for the penalty (blue).
    ASSERT_EQ(objects(form->grc1), 2u * 299u);
    EXPECT_EQ(form->grc1->xlabeltext, "Cooling step");
    EXPECT_EQ(form->grc1->ylabeltext, "T and penalty");
    EXPECT_EQ(form->grc1->grobjects.front().Color, 0xFFFF0000u);
    EXPECT_EQ(form->grc1->grobjects.front().style, graph::DashStyle::Dash);
    EXPECT_EQ(form->grc1->grobjects.back().Color, 0xFF0000FFu);
    EXPECT_EQ(form->grc1->xscalestart, 1.0);
    EXPECT_EQ(form->grc1->xscaleend, 300.0);

    // Composite ranges: positions from 1 at the bottom.
    ui::ResultGrid* g = form->rangeGrid;
    // One heading row and four taxa make 5 rows. cellText takes the column first, then the row, so
    // (0, 3) is the name of the third taxon.
    ASSERT_EQ(g->rowCount(), 5);
    EXPECT_EQ(g->cellText(0, 0), "Taxon");
    EXPECT_EQ(g->cellText(1, 0), "FAD");
    EXPECT_EQ(g->cellText(2, 0), "LAD");
    EXPECT_EQ(g->cellText(0, 3), "C");
    // The FAD of A is the lowest event in all three sections, so a sequence without penalty starts
    // with it.
    EXPECT_EQ(g->cellText(1, 1), "1");
    // Strictly less, even for C: events have separate positions in the composite although "South"
    // saw both at one level.
    for (int k = 1; k <= 4; ++k)
        EXPECT_LT(std::stoi(g->cellText(1, k)), std::stoi(g->cellText(2, k)));

    // Section ranges of "South": taxon C is a dot at level 4, the others lines.
    ASSERT_EQ(objects(form->grc2), 4u);
    EXPECT_EQ(form->grc2->ylabeltext, "Ranked level");
    EXPECT_EQ(form->grc2->M, 4);
    EXPECT_EQ(form->grc2->xlabelstringlist[2], "C");
    // Taxa stand at x = 1 to 4, and the axis from 0 to 5 leaves one unit free on either side. The
    // label list counts from 0, so C is label 2 but is drawn at x = 3.
    EXPECT_EQ(form->grc2->xscalestart, 0.0);
    EXPECT_EQ(form->grc2->xscaleend, 5.0);
    int dots = 0;
    for (const auto& o : form->grc2->grobjects) {
        if (o.otyp == graph::otype::Dot) {
            ++dots;
            EXPECT_EQ(o.x1, 3.0);
            EXPECT_EQ(o.y1, 4.0);
        } else {
            EXPECT_EQ(o.otyp, graph::otype::Line);
        }
        EXPECT_EQ(o.Color, 0xFF0000FFu);
        EXPECT_EQ(o.tag, 1);
    }
    EXPECT_EQ(dots, 1);
    // "North" has no one-level range.
    form->sectionCombo->setCurrentIndex(0);
    for (const auto& o : form->grc2->grobjects)
        EXPECT_EQ(o.otyp, graph::otype::Line);

    // Copy by tab: the grid as text on the ranges tab.
    tabs->setCurrentIndex(2);
    form->copyButtonClick();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("Taxon\tFAD\tLAD\r\n"));
}

// The search is random but repeats exactly from one seed. The same window is then given another
// selection, to show that results of the old one do not linger.
TEST_F(ConopWindow, TwoComputesFromOneSeedFindTheSameSequence)
{
    TconopForm* form = opened(conopdata::synthetic(6, 12, 3));
    form->coolstepsEdit->setText("40");
    base::platformRandom().setSeed(77);
    compute(form);
    // The first run's sequence and history are kept in locals, because result() is asked again
    // after the second run.
    const TarrayI first = form->result()->BSTPRM;
    const TarrayE history = form->result()->Phistory;
    // The histories are read from index 1, the first cooling step. A penalty above 0 there means
    // the two runs had real work to repeat, not just a perfect start.
    EXPECT_GT(history[1], 0.0);
    base::platformRandom().setSeed(77);
    compute(form);
    EXPECT_EQ(form->result()->BSTPRM, first);
    EXPECT_EQ(form->result()->Phistory, history);

    // A new selection empties every output until it is computed: plots,
    // pictures and the search's last temperature and penalty.
    put(agreeing());
    // execute() makes the open window read the current selection, so put() has to come first.
    form->execute();
    EXPECT_FALSE(form->computed());
    EXPECT_EQ(objects(form->grc1), 0u);
    EXPECT_EQ(objects(form->grc2), 0u);
    EXPECT_EQ(form->tempLabel->text(), "-");
    EXPECT_EQ(form->penaltyLabel->text(), "-");
    for (const char* name : {"PaintBox1", "PaintBox2"}) {
        const QImage image = testutil::control<graph::ImagePlotBox>(form, name)->image();
        // The middle of the picture must be opaque white, which shows that the painted image was
        // cleared along with the object lists.
        EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), 0xFFFFFFFFu) << name;
    }
}

// A refused selection leaves the window hidden but still created, so the pointer from the first
// refusal serves for the second attempt through execute().
TEST_F(ConopWindow, RefusesSelectionsItCannotSearch)
{
    conopdata::Data odd = agreeing();
    // Dropping the last column leaves 7, so D has a FAD without its LAD column.
    odd.columns.pop_back();
    for (auto& row : odd.cells)
        row.pop_back();
    put(odd);
    script.expect(DialogKind::Error);
    TconopForm* form = choose<TconopForm>(stratigraphy::registerWindows);
    EXPECT_FALSE(form->isVisible());

    conopdata::Data unseen = agreeing();
    // Column 3 is the LAD of B. A 0 counts as unobserved just as an empty cell does, and with no
    // other level for that event the taxon cannot be placed.
    for (auto& row : unseen.cells)
        row[3] = "0"; // no LAD of B anywhere
    put(unseen);
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"Two columns (FAD and LAD) required per taxon", "Taxon B has no observed FAD or LAD"}));
}

TEST_F(ConopWindow, LargeSelectionsWarnAndStillCompute)
{
    // Both warnings come up while the window opens, so both are scripted beforehand. Unlike the
    // refusals, they let the window appear.
    script.expect(DialogKind::Error).expect(DialogKind::Error);
    TconopForm* form = opened(conopdata::synthetic(21, 38, 5));
    // The second number counts event columns: 38 taxa with a FAD and a LAD each make 76.
    EXPECT_EQ(script.texts(DialogKind::Error), (QStringList{"21 sections - will be slow!", "76 taxa - will be slow!"}));
    ASSERT_TRUE(form->isVisible());
    // Few steps and trials keep the search short on this large set; only its completion matters
    // here.
    form->coolstepsEdit->setText("20");
    form->trialsEdit->setText("5");
    compute(form);
    EXPECT_TRUE(form->computed());
    EXPECT_EQ(form->rangeGrid->rowCount(), 39);
}

// Each bad value must stop the click before a search starts, and the window must restore the
// default in that box. After that, valid values are followed into the parameters and the result.
TEST_F(ConopWindow, InvalidParametersAreRefusedInTheirWordsAndPutBack)
{
    TconopForm* form = opened(agreeing());
    struct Case {
        const char* box;
        const char* text;
        const char* message;
        const char* back;
    };
    // The first two texts lie just below their limits: 1 where 2 is the least, 0 where 1 is. As
    // the box is put back after each refusal, only one value is wrong in any pass.
    const Case cases[] = {
        {"coolstepsEdit", "1", "Invalid value for Cooling steps: enter a whole number of at least 2", "300"},
        {"trialsEdit", "0", "Invalid value for Trials per step: enter a whole number of at least 1", "20"},
        {"tempEdit", "-5", "Invalid value for Initial temperature: enter a number greater than 0", "400"},
        {"coolEdit", "150", "Invalid value for Cooling ratio: enter a number greater than 0 and at most 100", "95.00"},
    };
    for (const Case& c : cases) {
        auto* box = form->findChild<QLineEdit*>(c.box);
        ASSERT_TRUE(box) << c.box;
        box->setText(c.text);
        script.expect(DialogKind::Error);
        form->goButton->click();
        EXPECT_FALSE(form->processing()) << c.box;
        EXPECT_FALSE(form->computed()) << c.box;
        // The script keeps the texts of earlier passes too, so the newest is the last one.
        EXPECT_EQ(script.texts(DialogKind::Error).back(), c.message);
        EXPECT_EQ(box->text(), c.back) << c.box;
    }

    form->coolstepsEdit->setText("12");
    form->trialsEdit->setText("2");
    compute(form);
    EXPECT_EQ(form->parameters().NBIG, 12);
    EXPECT_EQ(form->parameters().NSMALL, 2);
    // The box holds a percentage and the search a factor: 95.00 becomes 0.95.
    EXPECT_EQ(form->parameters().R, 0.95);
    EXPECT_EQ(form->result()->histnum, 12);

    // 100 per cent keeps the temperature where it started.
    form->coolEdit->setText("100");
    form->tempEdit->setText("250");
    compute(form);
    // A ratio of 100 becomes the factor 1, so all 12 steps, counted from 1, stay at exactly 250.
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(form->result()->Thistory[static_cast<std::size_t>(k)], 250.0);
}

TEST_F(ConopWindow, TheDefaultCoolingRatioReadsUnderEitherSeparator)
{
    for (const char separator : {',', '.'}) {
        // Set before the window opens, because the default text is written with the separator in
        // force at that moment.
        base::setDecimalSeparator(separator);
        TconopForm* form = opened(agreeing());
        EXPECT_EQ(form->coolEdit->text(), separator == ',' ? "95,00" : "95.00");
        form->coolstepsEdit->setText("20");
        compute(form); // no message is scripted: one would fail the test
        EXPECT_EQ(form->parameters().R, 0.95);
        form->close();
        // Lets the closing finish before the next pass opens the window under the other separator.
        QCoreApplication::processEvents();
    }
    // The setting outlives the window, and other tests expect "95.00", so the point is put back.
    base::setDecimalSeparator('.');
}

// A million steps keep the search running while the window is tested. The waits handle events,
// which is how labels and progress can move meanwhile.
TEST_F(ConopWindow, ALongRunMovesItsProgressRefusesExecuteAndClosingAndEndsOnQuit)
{
    TconopForm* form = opened(conopdata::synthetic(10, 20, 9));
    form->coolstepsEdit->setText("1000000");
    form->goButton->click();
    ASSERT_TRUE(form->processing());
    EXPECT_FALSE(form->goButton->isEnabled());
    EXPECT_TRUE(form->progressBar()->isVisible());
    // Both labels show "-" until the search first reports.
    ASSERT_TRUE(
        QTest::qWaitFor([form] { return form->tempLabel->text() != "-" && form->penaltyLabel->text() != "-"; }, 20000));
    const QString t1 = form->tempLabel->text();
    // A second, different temperature shows that the label keeps following the run and was not set
    // just once.
    ASSERT_TRUE(QTest::qWaitFor([form, t1] { return form->tempLabel->text() != t1; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([form] { return form->progressBar()->value() >= 1; }, 60000));

    // execute is refused: the sections listed stay those of the run.
    put(agreeing());
    form->execute();
    // The new selection has 3 sections, so a count of 10 proves that it was not taken over.
    EXPECT_EQ(form->sectionCombo->count(), 10);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->processing());
    // Comes last, since it ends the run that the checks above need.
    quitWhileComputing();
}

} // namespace conopform_test
