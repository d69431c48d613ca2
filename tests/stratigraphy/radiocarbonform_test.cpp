// The radiocarbon window offscreen: the refusals, delta R on Marine20 (its
// messages, empty and "-" as 0, the edits enabled with the curve without a
// recompute, a new selection it refuses), a row without likelihood, and the
// plot's heights and range.

#include "common/dialogscript.h"
#include "common/windowtest.h"

#include "graph/ui/imageplotbox.h"
#include "shell/document/sheetlayout.h"
#include "stratigraphy/radiocarbonform.h"
#include "stratigraphy/registration.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace radiocarbonform_test {

using ui::DialogKind;

// Fixture that puts ages and errors in data columns 1 and 2, selects them and opens the window
// through its registration.
class RadiocarbonWindow : public testutil::WindowTest {
protected:
    // ages sets the number of selected rows, so errors needs as many entries; a shorter list would
    // leave blank cells in the selection, which the window refuses as missing values.
    TradiocarbonForm* opened(const std::vector<std::string>& ages, const std::vector<std::string>& errors)
    {
        column(1, "Age", ages);
        column(2, "Sigma", errors);
        for (std::size_t i = 0; i < ages.size(); ++i)
            main.doc.sheet.setText(shell::kNameCol, shell::kFirstDataRow + static_cast<int>(i),
                                   "R" + std::to_string(i + 1));
        select(1, 2, static_cast<int>(ages.size()));
        return choose<TradiocarbonForm>(stratigraphy::registerWindows);
    }
    // Reads a whole grid row as text. Row 0 is the header, so sample r is in row r, and the length
    // tells the layout: 6 cells for percentile, 13 for level set.
    std::vector<std::string> row(TradiocarbonForm* form, int r)
    {
        std::vector<std::string> cells;
        for (int c = 0; c < form->Grid1->colCount(); ++c)
            cells.push_back(form->Grid1->cellText(c, r));
        return cells;
    }

    // An expected dialog is announced before the call that raises it, because the dialog comes up
    // and is answered inside that call.
    testutil::ScriptedDialogs script;
};

TEST_F(RadiocarbonWindow, RefusesThreeColumnsAndMissingCells)
{
    column(1, "Age", std::vector<std::string>{"3000", "2000"});
    column(2, "Sigma", std::vector<std::string>{"30", "25"});
    column(3, "Other", std::vector<std::string>{"1", "2"});
    select(1, 3, 2);
    script.expect(DialogKind::Error);
    // The form is returned even though its selection was refused; it just stays hidden. That is
    // why the second refusal can go through execute on the same object.
    TradiocarbonForm* form = choose<TradiocarbonForm>(stratigraphy::registerWindows);
    EXPECT_FALSE(form->isVisible());
    // Blanks the sigma of the second sample, so that a two-column selection passes the column
    // count and fails on the missing cell.
    main.doc.sheet.setText(shell::kFirstDataCol + 1, shell::kFirstDataRow + 1, "");
    select(1, 2, 2);
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"Two columns required (14C ages and 1-sigma)", "Missing values not supported"}));
}

TEST_F(RadiocarbonWindow, DeltaROnMarineOnly)
{
    TradiocarbonForm* form = opened({"5000"}, {"40"});
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Radiocarbon calibration");
    EXPECT_FALSE(form->deltaREdit->isEnabled());
    EXPECT_FALSE(form->sigma_deltaREdit->isEnabled());
    EXPECT_TRUE(form->refText->text().contains("<i>Radiocarbon</i>"));
    EXPECT_EQ(form->grc->title, "IntCal20 (Reimer et al. 2020)");
    // The address of the result serves as a marker: if it is unchanged after the curve is
    // switched, nothing was recalculated.
    const stratigraphy::radiocarbon::Result* before = form->result();
    form->marinecal20Radio->setChecked(true);
    EXPECT_TRUE(form->deltaREdit->isEnabled());
    EXPECT_TRUE(form->sigma_deltaREdit->isEnabled());
    EXPECT_EQ(form->result(), before); // no recompute

    form->deltaREdit->setText("100");
    form->sigma_deltaREdit->setText("50");
    form->computeButton->click();
    EXPECT_EQ(row(form, 1), (std::vector<std::string>{"R1", "5000", "4976", "4999", "4805", "5242"}));
    EXPECT_EQ(form->grc->title, "MarineCal20 (Heaton et al. 2020)");
    // The number of drawn objects is kept to show later that a refused recompute did not touch the
    // picture.
    const std::size_t objects = form->grc->grobjects.size();

    // An invalid entry stops the recompute; grid and picture stay.
    form->deltaREdit->setText("1x");
    form->percentileRadio->setChecked(false);
    form->levelsetRadio->setChecked(true);
    script.expect(DialogKind::Error);
    form->computeButton->click();
    form->deltaREdit->setText("100");
    form->sigma_deltaREdit->setText("abc");
    script.expect(DialogKind::Error);
    form->computeButton->click();
    EXPECT_EQ(script.texts(DialogKind::Error), (QStringList{"Invalid value for Delta R: enter a number",
                                                            "Invalid value for Delta R sigma: enter a number"}));
    // Level set is selected by now, so a recompute would have made 13 cells. Six cells mean that
    // the percentile grid from before the refusals is still there.
    EXPECT_EQ(row(form, 1).size(), 6u);
    EXPECT_EQ(form->grc->grobjects.size(), objects);
    // A refused box shows the last value taken again.
    EXPECT_EQ(form->sigma_deltaREdit->text(), "50");

    // Empty and "-" are no numbers either.
    form->deltaREdit->setText("0");
    form->sigma_deltaREdit->setText("0");
    form->computeButton->click();
    // The first accepted compute since level set was chosen, hence 13 cells; the row is kept for
    // comparison after the next two refusals.
    const std::vector<std::string> zero = row(form, 1);
    EXPECT_EQ(zero.size(), 13u);
    // The window is stricter here than readDeltaR, which takes both an empty text and "-" as 0.
    // After each refusal the box returns to the last accepted "0", and the row stays as it was.
    form->deltaREdit->setText("");
    script.expect(DialogKind::Error);
    form->computeButton->click();
    form->deltaREdit->setText("-");
    script.expect(DialogKind::Error);
    form->computeButton->click();
    EXPECT_EQ(form->deltaREdit->text(), "0");
    EXPECT_EQ(row(form, 1), zero);
}

TEST_F(RadiocarbonWindow, ANewSelectionRefusedByDeltaRKeepsTheSamplesCalibrated)
{
    TradiocarbonForm* form = opened({"5000"}, {"40"});
    ASSERT_TRUE(form->isVisible());
    const std::vector<std::string> first = row(form, 1);
    const QString cited = form->refText->text();
    // Only the controls change here; the result shown is still the IntCal20 one from opening the
    // window.
    form->marinecal20Radio->setChecked(true);
    form->deltaREdit->setText("1x");

    column(1, "Age", std::vector<std::string>{"3000", "2000"});
    column(2, "Sigma", std::vector<std::string>{"30", "25"});
    select(1, 2, 2);
    script.expect(DialogKind::Error);
    // execute reads the new selection but meets the invalid delta R. The samples, grid, citation
    // and title must then stay together as they were, or two new samples would stand beside an old
    // result.
    form->execute();
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Invalid value for Delta R: enter a number"});
    // Header and one sample; the refused selection would have made three rows.
    EXPECT_EQ(form->Grid1->rowCount(), 2);
    EXPECT_EQ(row(form, 1), first);
    EXPECT_EQ(form->refText->text(), cited);
    EXPECT_EQ(form->grc->title, "IntCal20 (Reimer et al. 2020)");
    EXPECT_FALSE(form->isStale());

    // Recompute calibrates the sample held, now on Marine20 with its citation.
    form->deltaREdit->setText("100");
    form->sigma_deltaREdit->setText("50");
    // The sample is still 5000 +- 40 although the sheet now selects other cells, so the row equals
    // the one the marine example gives for delta R 100 +- 50.
    form->computeButton->click();
    EXPECT_EQ(form->Grid1->rowCount(), 2);
    EXPECT_EQ(row(form, 1), (std::vector<std::string>{"R1", "5000", "4976", "4999", "4805", "5242"}));
    EXPECT_NE(form->refText->text(), cited);
    EXPECT_TRUE(form->refText->text().contains("Marine20"));
}

TEST_F(RadiocarbonWindow, RowsWithoutLikelihoodAndThePlotsHeights)
{
    // The sample without likelihood is put in the middle to show that it keeps its row, label and
    // height in the plot although no curve is drawn for it.
    TradiocarbonForm* form = opened({"3000", "100", "2450"}, {"30", "10", "30"});
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(row(form, 2), (std::vector<std::string>{"R2", "100", "NA", "NA", "NA", "NA"}));
    EXPECT_EQ(row(form, 1)[2], "3205");
    const auto& g = *form->grc;
    // Each sample takes one unit of height, downwards from the first, so the lower end of the
    // scale moves with the number of samples: 0.8 - 3 = -2.2.
    EXPECT_EQ(g.yscalestart, 0.8 - 3);
    EXPECT_EQ(g.N, 3);
    EXPECT_EQ(g.ylabelstringlist, (StringList{"R1", "R2", "R3"}));
    EXPECT_TRUE(g.absolutex);
    // Ages are plotted negated, so 0 cal BP is the right-hand limit and the scale may not run past
    // it.
    EXPECT_LE(g.xscaleend, 0.0);
    // Two curves (none for R2), each peaking at 1.9 - r.
    std::vector<double> peaks;
    for (const auto& o : g.grobjects)
        if (o.otyp == graph::otype::Polyline)
            peaks.push_back(*std::max_element(o.pointlisty.begin(), o.pointlisty.end()));
    ASSERT_EQ(peaks.size(), 2u);
    EXPECT_DOUBLE_EQ(peaks[0], 0.9);
    // The second curve belongs to R3, not R2: 1.9 - 3 = -1.1. A height of -0.1 would mean that the
    // empty sample had given up its place.
    EXPECT_DOUBLE_EQ(peaks[1], 1.9 - 3);

    // "+/- CE": signed years and no clamp of the x range.
    form->bceRadio->setChecked(true);
    form->computeButton->click();
    // The same mode as before in calendar years: 1950 - 3205 = -1255.
    EXPECT_EQ(row(form, 1)[2], "-1255");
    EXPECT_FALSE(form->grc->absolutex);
    EXPECT_EQ(form->grc->xlabeltext, "cal CE/BCE");
}

} // namespace radiocarbonform_test
