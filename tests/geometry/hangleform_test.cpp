// The Hangle window offscreen: the refusals of execute with the row names,
// rows of different lengths, the grid and its copy, the busy state, the
// warnings once per computation, and the shape page.

#include "common/controls.h"
#include "common/windowtest.h"

#include "geometry/hangleform.h"
#include "geometry/registration.h"
#include "ui/resultgrid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>
#include <numbers>

using testutil::control;
using ui::DialogKind;

namespace hangleform_test {

class HangleWindow : public testutil::WindowTest {
protected:
    testutil::ScriptedDialogs script;

    // Row `row` (1-based) of columns 1..: a wavy closed outline of n points.
    void outline(int row, int n, double phase = 0)
    {
        for (int k = 0; k < n; ++k) {
            const double t = 2 * std::numbers::pi * k / n + phase, r = 1 + 0.2 * std::sin(3 * t);
            cell(2 * k + 1, row, r * std::cos(t));
            cell(2 * k + 2, row, r * std::sin(t));
        }
    }
    void cell(int col, int row, double v)
    {
        auto& sheet = main.doc.sheet;
        const int c = shell::kFirstDataCol + col - 1, r = shell::kFirstDataRow + row - 1;
        if (sheet.colCount() <= c + 1 || sheet.rowCount() <= r + 1)
            sheet.resize(std::max(sheet.rowCount(), r + 2), std::max(sheet.colCount(), c + 2));
        sheet.setText(c, r, base::formatGeneral(v, 15));
    }
    void clearCell(int col, int row)
    {
        main.doc.sheet.setText(shell::kFirstDataCol + col - 1, shell::kFirstDataRow + row - 1, "");
    }
    static std::string name(int row) { return std::to_string(row); }
};

TEST_F(HangleWindow, RefusalsWithRowNames)
{
    outline(1, 5);
    outline(2, 5);
    const std::string rowname = std::string(main.doc.sheet.text(shell::kFirstDataCol - 1, shell::kFirstDataRow + 1));
    select(1, 7, 2);
    script.expect(DialogKind::Error);
    auto* f = choose<ThangleForm>(geometry::registerWindows);
    EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(), "At least 8 columns required (four x/y pairs)");
    EXPECT_FALSE(f->isVisible());
    // Row 2 with 7 and then 9 present values among 10 columns.
    const struct {
        int clearFrom;
        const char* text;
    } rows[] = {{8, "At least 8 columns required (four x/y pairs), row "},
                {10, "Even number of columns required (x/y pairs), row "}};
    for (const auto& c : rows) {
        outline(2, 5);
        for (int col = c.clearFrom; col <= 10; ++col)
            clearCell(col, 2);
        select(1, 10, 2);
        script.expect(DialogKind::Error);
        f = choose<ThangleForm>(geometry::registerWindows);
        EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(), c.text + rowname);
        EXPECT_FALSE(f->isVisible());
    }
    // Four points of which two repeat: two distinct points left.
    outline(2, 5);
    for (int k : {3, 4})
        for (int c : {1, 2})
            cell(2 * k - 2 + c, 2, k == 3 ? 7 : 8);
    cell(5, 2, 7);
    cell(6, 2, 7);
    cell(7, 2, 7);
    cell(8, 2, 7);
    cell(1, 2, 8);
    cell(2, 2, 8);
    cell(3, 2, 8);
    cell(4, 2, 8);
    select(1, 8, 2);
    script.expect(DialogKind::Error);
    f = choose<ThangleForm>(geometry::registerWindows);
    EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(),
              "At least 3 distinct points required, row " + rowname);
    EXPECT_FALSE(f->isVisible());
}

TEST_F(HangleWindow, RowsOfDifferentLengthsGridCopyAndShape)
{
    // A square of 4 points (turns of exactly 90 degrees) and a wavy outline of 200.
    const double square[8] = {1, 0, 0, 1, -1, 0, 0, -1};
    for (int k = 0; k < 8; ++k)
        cell(k + 1, 1, square[k]);
    outline(2, 200, 0.3);
    select(1, 400, 2);
    auto* f = choose<ThangleForm>(geometry::registerWindows);
    EXPECT_TRUE(f->processing());
    EXPECT_FALSE(control<QComboBox>(f, "startCombo")->isEnabled());
    EXPECT_FALSE(control<QComboBox>(f, "smoothCombo")->isEnabled());
    EXPECT_FALSE(f->closeButton()->isEnabled());
    f->execute(); // does nothing while busy
    ASSERT_TRUE(idle(f));
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Hangle Fourier shape analysis");
    auto* grid = control<ui::ResultGrid>(f, "coeffGrid");
    EXPECT_EQ(grid->colCount(), 47);
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->cell(0, 0), "");
    EXPECT_EQ(grid->cell(1, 0), "cos 2");
    EXPECT_EQ(grid->cell(2, 0), "sin 2");
    EXPECT_EQ(grid->cell(46, 0), "sin 24");
    f->TabControl1()->setCurrentIndex(0);
    f->copyButtonClick();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("\tcos 2\tsin 2\tcos 3"));
    // The shape: "Shape 2", one polygon of 1025 points; the page on Copy gives a picture.
    control<QComboBox>(f, "shapeCombo")->setCurrentIndex(1);
    ASSERT_NE(f->graph(), nullptr);
    EXPECT_EQ(f->graph()->title, "Shape 2");
    ASSERT_EQ(f->graph()->grobjects.size(), 1u);
    EXPECT_EQ(f->graph()->grobjects[0].pointlistx.size(), 1025u);
    const auto five = f->graph()->grobjects[0].pointlistx;
    control<QSpinBox>(f, "modeSpin")->setValue(23);
    EXPECT_NE(f->graph()->grobjects[0].pointlistx, five);
    f->TabControl1()->setCurrentIndex(1);
    f->copyButtonClick();
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());

    // While a recomputation runs the shape controls draw the previous result.
    const auto before = f->graph()->grobjects[0].pointlistx;
    control<QComboBox>(f, "smoothCombo")->setCurrentIndex(0);
    EXPECT_TRUE(f->processing());
    control<QSpinBox>(f, "modeSpin")->setValue(5);
    EXPECT_EQ(f->graph()->grobjects[0].pointlistx, five);
    ASSERT_TRUE(idle(f));
    EXPECT_NE(f->graph()->grobjects[0].pointlistx, before);

    // A refused selection keeps the outlines, their names, the tables and the shape.
    const auto* tables = f->tables();
    const auto shown = f->graph()->grobjects[0].pointlistx;
    select(1, 7, 2);
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_FALSE(f->processing());
    EXPECT_EQ(f->tables(), tables);
    EXPECT_EQ(control<QComboBox>(f, "shapeCombo")->count(), 2);
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(f->graph()->grobjects[0].pointlistx, shown);
    EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(), "At least 8 columns required (four x/y pairs)");
}

TEST_F(HangleWindow, WarningsOncePerComputationAndQuitting)
{
    // Rows whose last point repeats the first and that carry a repeated point
    // inside: each warning once.
    for (int row = 1; row <= 3; ++row) {
        outline(row, 12, 0.1 * row);
        cell(25, row,
             std::stod(std::string(main.doc.sheet.text(shell::kFirstDataCol, shell::kFirstDataRow + row - 1))));
        cell(26, row,
             std::stod(std::string(main.doc.sheet.text(shell::kFirstDataCol + 1, shell::kFirstDataRow + row - 1))));
    }
    select(1, 26, 3);
    script.expect(DialogKind::Warning);
    auto* f = choose<ThangleForm>(geometry::registerWindows);
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(script.texts(DialogKind::Warning).size(), 1);
    EXPECT_EQ(script.texts(DialogKind::Warning).back().toStdString(), "Warning: Have discarded duplicate of point");

    // Many outlines under Htree: quitting cancels the task.
    for (int row = 1; row <= 150; ++row)
        outline(row, 10, 0.01 * row);
    select(1, 20, 150);
    f->execute();
    EXPECT_TRUE(f->processing());
    quitWhileComputing();
}

} // namespace hangleform_test
