// The multiple regression window offscreen: stackloss through the menu,
// refusals that leave the window as it was and a failed fit that marks it.

#include "common/tolerance.h"
#include "common/controls.h"
#include "common/windowtest.h"

#include "model/linmultipleform.h"
#include "model/registration.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"

#include <QTabWidget>

namespace linmultipleform_test {

using ui::DialogKind;

// Fixture around one data set: each test calls stackloss() first, then varies the selection. The
// numbers given to select() are the first column, the count of columns and the count of rows.
class LinmultipleWindow : public testutil::WindowTest {
protected:
    void stackloss()
    {
        const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/stackloss.csv"));
        for (int c = 0; c < 4; ++c) {
            std::vector<double> v;
            for (const auto& row : t.rows)
                v.push_back(row[static_cast<std::size_t>(c)]);
            column(c + 1, t.columns[static_cast<std::size_t>(c)], v);
        }
        select(1, 4, 21);
    }
};

TEST_F(LinmultipleWindow, StacklossFromTheMenu)
{
    stackloss();
    auto* f = choose<TlinmultipleForm>(model::registerWindows);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Multiple linear regression (1 dependent, n independent)");
    EXPECT_EQ(f->TabControl1()->count(), 2);
    EXPECT_NE(f->stat_HTMLText->text().toStdString().find("<b><i>F</i></b>:<ind x=\"140\">59.902<br>"),
              std::string::npos);
    // One header row, the constant and three independent variables make 5 rows. cellText takes the
    // column first, so (0, 2) below is the name in row 2 and (2, 2) its standard error.
    ASSERT_EQ(f->Grid1->rowCount(), 5);
    ASSERT_EQ(f->Grid1->colCount(), 6);
    EXPECT_EQ(f->Grid1->cellText(1, 1), "-39.92");
    EXPECT_EQ(f->Grid1->cellText(0, 2), "Air.Flow");
    EXPECT_EQ(f->Grid1->cellText(2, 2), "0.13486");
}

TEST_F(LinmultipleWindow, RefusalsLeaveTheWindowAsItWas)
{
    stackloss();
    // The zeros stand right after the four data columns, so widening the selection from 4 to 5
    // columns is enough to make the fit fail.
    column(5, "zeros", std::vector<double>(21, 0.0));
    testutil::ScriptedDialogs script;
    auto* f = ui::showform<TlinmultipleForm>(owner.get());
    // Four rows for four columns are refused before any result exists, so the window stays hidden.
    select(1, 4, 4);
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Need more rows than columns");
    EXPECT_FALSE(f->isVisible());
    select(1, 4, 21);
    f->execute();
    ASSERT_TRUE(f->isVisible());
    EXPECT_FALSE(f->isStale());
    const QString before = f->stat_HTMLText->text();
    // A fit that fails keeps the one before, marked as such.
    select(1, 5, 21);
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Matrix not invertible - multiple regression failed");
    // Two errors in all: the refusal and the failed fit. The good run between them added none, and
    // neither failure was reported twice.
    EXPECT_EQ(script.texts(DialogKind::Error).size(), 2);
    EXPECT_TRUE(f->isStale());
    EXPECT_FALSE(f->Grid1->isEnabled());
    EXPECT_EQ(f->stat_HTMLText->text(), before);
    // Still the grid of the four-column run: a fit with the zeros column would have added a sixth
    // row.
    EXPECT_EQ(f->Grid1->rowCount(), 5);
    select(1, 4, 21);
    f->execute();
    EXPECT_FALSE(f->isStale());
    EXPECT_TRUE(f->Grid1->isEnabled());
}

} // namespace linmultipleform_test
