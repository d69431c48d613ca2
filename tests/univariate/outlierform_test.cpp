// The outlier tests window offscreen: both tabs on morley's experiment 1 with
// empty cells, and Copy, which always takes the report.

#include "windowtest.h"

#include "numlib/random.h"
#include "numlib/windowtext.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "univariate/outlierform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTabWidget>

namespace {
class OutlierForm : public unitest::WindowTest {};
} // namespace

TEST_F(OutlierForm, MorleyWithEmptyCells)
{
    // Experiment 1 of morley with two empty cells: the rows keep their own names.
    const std::vector<std::string> speeds = {"850", "740", "",     "900",  "1070", "930", "850", "950",
                                             "980", "980", "880",  "1000", "980",  "?",   "930", "650",
                                             "760", "810", "1000", "1000", "960",  "960"};
    column(1, "Speed", speeds);
    for (int r = 0; r < 22; ++r)
        main.doc.sheet.setText(shell::kNameCol, shell::kFirstDataRow + r, "run" + std::to_string(r + 1));
    select(1, 1, 22);
    numlib::setrandomseed(-2);
    ToutlierForm* form = open<ToutlierForm>();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Outlier tests");
    EXPECT_EQ(form->helpPage(), "outliers.html");
    const std::string report = form->HTMLText1->text().toStdString();
    EXPECT_TRUE(
        report.starts_with("<b>Grubbs test</b><br><br><b><i>G</i>:</b><ind x=\"100\">2.468<br>"
                           "<b><i>p(no outlier)</i>:</b><ind x=\"100\">0.1444<br><br>No significant outliers<br><hr>"));
    EXPECT_NE(report.find("<b><i>Q (r22)</i>:</b><ind x=\"100\">0.3143<br>"), std::string::npos);

    // k = 20 div 5 = 4 steps; the suspects are named by their own rows.
    EXPECT_EQ(form->Grid1->rowCount(), 5);
    EXPECT_EQ(form->Grid1->colCount(), 5);
    EXPECT_EQ(form->Grid1->colWidth(1), 80);
    EXPECT_EQ(std::string(form->Grid1->table().toText().substr(0, 27)), "Row\tValue\tR\tRcrit\tOutlier\r\n");
    EXPECT_EQ(std::string(form->Grid1->cellText(0, 1)), "run16");
    EXPECT_EQ(std::string(form->Grid1->cellText(1, 1)), "650");
    EXPECT_EQ(std::string(form->Grid1->cellText(2, 1)), "2.468");
    EXPECT_EQ(std::string(form->Grid1->cellText(3, 1)), "2.708");
    EXPECT_EQ(std::string(form->Grid1->cellText(4, 1)), "No");
    EXPECT_EQ(std::string(form->Grid1->cellText(0, 2)), "run2");
    EXPECT_EQ(form->Grid1->cellColor(2, 1), QColor(Qt::white));
    // The note names the shade the significant rows get.
    EXPECT_EQ(form->Label1->text(), "The 20% most extreme values are shown. R>Rcrit (p<0.05) shaded beige.");

    // Copy takes the report from either tab.
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString expected = QString::fromStdString(numlib::htmltotext(report));
    for (int tab : {1, 0}) {
        form->TabControl1()->setCurrentIndex(tab);
        clipboard->clear();
        form->copyButton()->click();
        EXPECT_EQ(clipboard->text(), expected) << tab;
    }
}

TEST_F(OutlierForm, MarksSignificantSteps)
{
    column(1, "x", std::vector<double>{1, 2, 3, 4, 100});
    select(1, 1, 5);
    ToutlierForm* form = open<ToutlierForm>();
    ASSERT_TRUE(form->isVisible());
    const QColor marked = QColor::fromRgba(univariate::outlier::kSignificantColour);
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(form->Grid1->cellColor(c, 1), marked) << c;
    EXPECT_EQ(std::string(form->Grid1->cellText(4, 1)), "Yes");
}

// Values of 15 digits stay readable: their column widens instead of cutting them.
TEST_F(OutlierForm, LongValuesAreNotCut)
{
    column(1, "x", std::vector<std::string>{"0.333333333333333", "0.5", "0.25", "0.3", "0.125", "7.1234567890123"});
    select(1, 1, 6);
    ToutlierForm* form = open<ToutlierForm>();
    ASSERT_TRUE(form->isVisible());
    ASSERT_EQ(std::string(form->Grid1->cellText(1, 1)), "7.1234567890123");
    const QFontMetrics metrics(form->Grid1->font());
    EXPECT_GT(form->Grid1->colWidth(1), metrics.horizontalAdvance(form->Grid1->cell(1, 1)));
    EXPECT_EQ(form->Grid1->colWidth(2), 80);
}
