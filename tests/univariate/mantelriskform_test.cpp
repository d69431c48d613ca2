// The Mantel-Haenszel and risk/odds windows offscreen on the UCBAdmissions and
// birthwt tables, with their refusals.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/windowtest.h"

#include "base/messages.h"
#include "numlib/windowtext.h"
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"
#include "ui/mainservices.h"
#include "ui/reportview.h"
#include "ui/tasks.h"
#include "ui/windowregistry.h"
#include "univariate/contingency.h"
#include "univariate/mantelcochranform.h"
#include "univariate/riskodds.h"
#include "univariate/riskoddsform.h"

#include <QApplication>
#include <QClipboard>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mantelriskformtest {

using ui::DialogKind;

namespace {

using testutil::DocumentMain;

// Runs the Mantel-Haenszel and the risk/odds windows on small tables typed into a document's
// sheet. The fixture installs the dialog sink and registers its document as the main form, and
// table writes the cells and selects them. A test then opens a window with the fixture's owner and
// calls execute, which works on the current selection. An accepted table shows the window with its
// report, while a refused one raises a single error dialog and leaves the window hidden.
class TwoByTwoWindows : public ::testing::Test {
protected:
    TwoByTwoWindows()
    {
        ui::installDialogSink();
        ui::setMainForm(&main);
    }
    ~TwoByTwoWindows() override
    {
        // The destructor body runs before the members are destroyed, so the global pointer is
        // cleared while main still exists.
        ui::setMainForm(nullptr);
        base::setDefaultMessageSink(nullptr);
    }
    void table(int rows, int cols, const std::vector<std::string>& cells)
    {
        // The cells are listed row by row in a flat vector. With two columns, row 3 column 1 is
        // element (3 - 1) * 2 + 1 - 1 = 4. The vector must hold at least rows * cols strings.
        for (int i = 1; i <= rows; ++i)
            for (int j = 1; j <= cols; ++j)
                main.doc.sheet.setText(shell::kFirstDataCol + j - 1, shell::kFirstDataRow + i - 1,
                                       cells[static_cast<std::size_t>((i - 1) * cols + j - 1)]);
        // Only the selected rectangle counts. A smaller table written after a larger one leaves
        // old cells outside it, which is why the selection is set anew on each call.
        main.doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + cols - 1,
                                       shell::kFirstDataRow + rows - 1);
    }

    DocumentMain main;
    // Declared after main and therefore destroyed before it, so the owner goes while the document
    // is still there.
    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
};

// UCBAdmissions: per department Male, Female x Admitted, Rejected.
const std::vector<std::string> kUCB = {"512", "313", "89",  "19",  "353", "207", "17",  "8",
                                       "120", "205", "202", "391", "138", "279", "131", "244",
                                       "53",  "138", "94",  "299", "22",  "351", "24",  "317"};

TEST_F(TwoByTwoWindows, MantelHaenszelOnUCBAdmissions)
{
    table(12, 2, kUCB);
    auto* f = ui::showform<TmantelcochranForm>(owner.get());
    f->execute();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Mantel-Cochran-Haenszel test");
    EXPECT_EQ(testutil::control<ui::ReportView>(f, "HTMLText1")->text().toStdString(),
              "<b>chi<sup>2</sup><sub>MH</sub></b>:<ind x=\"150\">1.4269<br>"
              "<b><i>p</i> (same)</b>:<ind x=\"150\">0.23226<br>"
              "<b>Common odds ratio</b>:<ind x=\"150\">0.9047<br>");
    f->copyButton()->click();
    // The copied text loses the bold and subscript tags, each indent becomes a tab and each line
    // break becomes CR LF.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "chi2MH:\t1.4269\r\np (same):\t0.23226\r\nCommon odds ratio:\t0.9047\r\n");
    EXPECT_EQ(f->helpPage(), "mantelcochran.html");
}

TEST_F(TwoByTwoWindows, MantelHaenszelRefusalsLeaveTheWindowHidden)
{
    testutil::ScriptedDialogs script;
    struct Case {
        int rows, cols;
        std::vector<std::string> cells;
        QString text;
    };
    // The first case fails on its three rows, the second on its three columns. Both give the same
    // message.
    const std::vector<Case> cases = {
        {3, 2, {"1", "2", "3", "4", "5", "6"}, "Two columns, and even number of rows required"},
        {2, 3, {"1", "2", "3", "4", "5", "6"}, "Two columns, and even number of rows required"},
        {2, 2, {"1", "?", "3", "4"}, "Missing values not supported"},
        {2, 2, {"1", "2", "-3", "4"}, "Negative values not supported"},
    };
    auto* f = ui::showform<TmantelcochranForm>(owner.get());
    for (const auto& c : cases) {
        table(c.rows, c.cols, c.cells);
        // The expected dialog is announced before execute, because the error is raised inside that
        // call. The texts collect over the loop, so last() picks the one for this case.
        script.expect(DialogKind::Error);
        f->execute();
        EXPECT_EQ(script.texts(DialogKind::Error).last(), c.text);
        EXPECT_FALSE(f->isVisible());
    }
}

TEST_F(TwoByTwoWindows, RiskOddsOnBirthwt)
{
    // Smokers first: low birth weight, normal; then non-smokers.
    table(2, 2, {"30", "44", "29", "86"});
    auto* f = ui::showform<TriskoddsForm>(owner.get());
    f->execute();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Risk/odds");
    const std::string r = testutil::control<ui::ReportView>(f, "HTMLText1")->text().toStdString();
    // The risk ratio is (30/74) / (29/115) = 0.40541 / 0.25217 = 1.6076, and the odds ratio below
    // is 30 * 86 / (44 * 29) = 2.0219.
    EXPECT_NE(r.find("<b>Risk ratio:</b><ind x=\"150\">1.6076<br>"), std::string::npos);
    EXPECT_NE(r.find("<b>Odds ratio:</b><ind x=\"150\">2.0219<br>"), std::string::npos);
    // The 95% limits of the odds ratio, taken on the log scale: ln 2.0219 = 0.7041, the standard
    // error is sqrt(1/30 + 1/44 + 1/29 + 1/86) = 0.3196, and exp(0.7041 -/+ 1.96 * 0.3196) gives
    // 1.081 and 3.783.
    EXPECT_NE(r.find("[1.081 .. 3.783]"), std::string::npos);
    f->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), numlib::htmltotext(r));
    EXPECT_EQ(f->helpPage(), "riskodds.html");
}

TEST_F(TwoByTwoWindows, RiskOddsRefusalsInOrder)
{
    testutil::ScriptedDialogs script;
    struct Case {
        int rows, cols;
        std::vector<std::string> cells;
        QString text;
    };
    // The order shows in the second case, where a missing, a negative and a zero cell stand
    // together and the missing one is reported. The last two tables have an empty first row and an
    // empty first column.
    const std::vector<Case> cases = {
        {2, 3, {"1", "2", "3", "4", "5", "6"}, univariate::riskodds::kRiskShape},
        {2, 2, {"1", "?", "-3", "0"}, univariate::riskodds::kRiskMissing},
        {2, 2, {"1", "2", "-3", "4"}, univariate::contingency::kNegativeNotSupported},
        {2, 2, {"0", "0", "3", "4"}, univariate::riskodds::kRiskZeroRows},
        {2, 2, {"0", "2", "0", "4"}, univariate::riskodds::kRiskZeroColumns},
    };
    auto* f = ui::showform<TriskoddsForm>(owner.get());
    for (const auto& c : cases) {
        table(c.rows, c.cols, c.cells);
        script.expect(DialogKind::Error);
        f->execute();
        EXPECT_EQ(script.texts(DialogKind::Error).last(), c.text);
        EXPECT_FALSE(f->isVisible());
    }
}

} // namespace

} // namespace mantelriskformtest
