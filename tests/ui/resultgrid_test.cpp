#include "ui/resultgrid.h"

#include "base/format.h"
#include "numlib/windowtext.h"

#include <QAbstractButton>
#include <QFont>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>
#include <utility>

namespace {

TEST(ResultGrid, CopyIncludesHeaderCellsAsTabbedLines)
{
    ui::ResultGrid grid;
    grid.setSize(3, 2);
    grid.setCell(0, 0, "");
    grid.setCell(1, 0, "A");
    grid.setCell(2, 0, "B");
    grid.setCell(0, 1, "Mean");
    grid.setCell(1, 1, "1.5");
    grid.setCell(2, 1, QString::fromUtf8("\u00b5"));
    EXPECT_EQ(grid.toText(), "\tA\tB\r\nMean\t1.5\t\u00b5\r\n");
    const numlib::TextGrid rows{{"", "A", "B"}, {"Mean", "1.5", "\u00b5"}};
    EXPECT_EQ(grid.toText(), numlib::gridtotext(rows));
    EXPECT_EQ(grid.cell(2, 1), QString::fromUtf8("\u00b5"));
}

// A filled grid replaces a larger earlier one: its shape, its texts, and none
// of the earlier cells or colours left; an empty grid leaves no cells.
TEST(ResultGrid, SetCellsReplacesTheWholeGrid)
{
    ui::ResultGrid grid;
    grid.setSize(4, 5);
    grid.setCell(3, 4, "old");
    grid.setCellColor(1, 1, Qt::red);
    const numlib::TextGrid rows{{"", "A", "B"}, {"Mean", "1.5", "\u00b5"}};
    grid.setCells(rows);
    EXPECT_EQ(grid.colCount(), 3);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.toText(), numlib::gridtotext(rows));
    EXPECT_FALSE(grid.cellColor(1, 1).isValid());
    EXPECT_EQ(grid.model()->rowCount(), 1);
    EXPECT_EQ(grid.model()->columnCount(), 2);

    grid.setCells({});
    EXPECT_EQ(grid.colCount(), 0);
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.toText(), "");
}

TEST(ResultGrid, HeaderRowAndColumnAreTheFixedSections)
{
    ui::ResultGrid grid;
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    grid.setSize(3, 4);
    grid.setCell(0, 0, "corner");
    grid.setCell(2, 0, "col2");
    grid.setCell(0, 3, "row3");
    grid.setCell(2, 3, "x");
    QAbstractItemModel* m = grid.model();
    EXPECT_EQ(m->columnCount(), 2);
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "col2");
    EXPECT_EQ(m->headerData(2, Qt::Vertical).toString(), "row3");
    EXPECT_EQ(m->data(m->index(2, 1)).toString(), "x");
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);

    grid.setCellColor(2, 3, Qt::yellow);
    grid.setCellTextColor(2, 0, Qt::blue);
    grid.setCellAlignment(2, 3, Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(m->data(m->index(2, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_EQ(m->data(m->index(2, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_FALSE(m->data(m->index(0, 0), Qt::BackgroundRole).isValid());

    // Growing keeps cells and settings; shrinking drops what falls outside.
    grid.beginUpdate();
    grid.setSize(5, 6);
    grid.setCell(4, 5, "new");
    grid.endUpdate();
    EXPECT_EQ(m->columnCount(), 4);
    EXPECT_EQ(grid.cell(2, 3), "x");
    EXPECT_EQ(grid.cellColor(2, 3), QColor(Qt::yellow));
    grid.setSize(2, 2);
    EXPECT_EQ(grid.cell(2, 3), "");
    EXPECT_FALSE(grid.cellColor(2, 3).isValid());
    grid.setSize(3, 4);
    EXPECT_EQ(grid.cell(2, 3), "");
    EXPECT_EQ(grid.cell(0, 0), "corner");
}

TEST(ResultGrid, ColumnWidthsIncludeTheHeaderColumn)
{
    ui::ResultGrid grid;
    grid.setSize(4, 3);
    grid.setDefaultColWidth(100);
    EXPECT_EQ(grid.colWidth(0), 100);
    EXPECT_EQ(grid.colWidth(2), 100);
    grid.setColWidth(0, 140);
    grid.setColWidth(2, 60);
    EXPECT_EQ(grid.colWidth(0), 140);
    EXPECT_EQ(grid.colWidth(2), 60);
    // A reset of the view keeps the widths set.
    grid.setSize(5, 3);
    EXPECT_EQ(grid.colWidth(2), 60);
    EXPECT_EQ(grid.colWidth(4), 100);
}

// The header column drawn wider or narrower on a grid already shown: the
// cells move with it instead of lying under it (a first data column was
// hidden under a widened header column).
TEST(ResultGrid, CellsStartRightOfTheHeaderColumnWhenItsWidthChanges)
{
    ui::ResultGrid grid;
    grid.resize(500, 300);
    grid.setSize(4, 12);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    for (const int width : {100, 140, 40}) {
        grid.setDefaultColWidth(width);
        EXPECT_EQ(grid.viewport()->geometry().left(), grid.verticalHeader()->geometry().right() + 1) << width;
        grid.setColWidth(0, width + 10);
        EXPECT_EQ(grid.viewport()->geometry().left(), grid.verticalHeader()->geometry().right() + 1) << width;
    }
}

TEST(ResultGrid, ColumnsWidenSoThatNoTextIsCut)
{
    ui::ResultGrid grid;
    grid.setDefaultColWidth(40);
    grid.setSize(3, 3);
    const QFontMetrics cells(grid.font()), headers(grid.horizontalHeader()->font());
    // Set one by one, and inside an update: both widen their column, never narrow it.
    grid.setCell(1, 0, "Sepal.Length");
    grid.setCell(0, 1, "Mann-Whitney");
    EXPECT_GE(grid.colWidth(1), headers.horizontalAdvance("Sepal.Length"));
    EXPECT_GE(grid.colWidth(0), headers.horizontalAdvance("Mann-Whitney"));
    grid.beginUpdate();
    grid.setCell(2, 2, "-1.2345678E-123");
    grid.setCell(2, 1, QString(12, QChar(0xe9)));
    grid.endUpdate();
    EXPECT_GE(grid.colWidth(2), cells.horizontalAdvance("-1.2345678E-123"));
    EXPECT_GE(grid.colWidth(2), cells.horizontalAdvance(QString(12, QChar(0xe9))));
    const int wide = grid.colWidth(2);
    grid.setCell(2, 2, "1");
    EXPECT_EQ(grid.colWidth(2), wide);
}

TEST(ResultGrid, ALargeGridFillsAndCopies)
{
    constexpr int n = 2000;
    std::vector<std::string> texts;
    for (int k = 0; k < 2 * n; ++k)
        texts.push_back(base::formatGeneral(k * 0.001 + 1, 5));
    ui::ResultGrid grid;
    grid.beginUpdate();
    grid.setSize(n, n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            grid.setCell(c, r, texts[static_cast<std::size_t>(r + c)]);
    grid.endUpdate();
    const std::string text = grid.toText();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), n);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\t'), static_cast<long>(n) * (n - 1));
    EXPECT_EQ(grid.cell(1999, 1998), QString::fromStdString(texts[3997]));
}

// A 3 x 3 grid whose cell (c, r) reads "c,r".
void fillNamed(ui::ResultGrid& grid)
{
    grid.setSize(3, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            grid.setCell(c, r, QString("%1,%2").arg(c).arg(r));
}

// Where each cell goes with the fixed row and column on or off: the model's
// items, the header sections, the settings and widths follow; Copy does not change.
TEST(ResultGrid, FixedRowAndColumnCanBeOrdinaryCells)
{
    struct Case {
        bool fixedColumn, fixedRow;
        int modelCols, modelRows;
        const char* item00;  // model item (0, 0)
        const char* across0; // horizontal header section 0
        const char* down0;   // vertical header section 0
    };
    const Case cases[] = {
        {true, true, 2, 2, "1,1", "1,0", "0,1"},
        {false, true, 3, 2, "0,1", "0,0", "0,1"},
        {true, false, 2, 3, "1,0", "1,0", "0,0"},
        {false, false, 3, 3, "0,0", "0,0", "0,0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "fixed column " << k.fixedColumn << ", fixed row " << k.fixedRow);
        ui::ResultGrid grid;
        QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
        fillNamed(grid);
        const std::string copy = grid.toText();
        grid.setColWidth(0, 90);
        grid.setColWidth(2, 50);
        grid.setFixedColumn(k.fixedColumn);
        grid.setFixedRow(k.fixedRow);
        QAbstractItemModel* m = grid.model();
        EXPECT_EQ(m->columnCount(), k.modelCols);
        EXPECT_EQ(m->rowCount(), k.modelRows);
        EXPECT_EQ(m->data(m->index(0, 0)).toString(), k.item00);
        EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), k.across0);
        EXPECT_EQ(m->headerData(0, Qt::Vertical).toString(), k.down0);
        EXPECT_EQ(grid.verticalHeader()->isHidden(), !k.fixedColumn);
        EXPECT_EQ(grid.horizontalHeader()->isHidden(), !k.fixedRow);
        EXPECT_EQ(grid.toText(), copy);
        EXPECT_EQ(grid.colWidth(0), 90);
        EXPECT_EQ(grid.colWidth(2), 50);
        EXPECT_EQ(grid.colWidth(1), 64);

        // The last cell: its colour and text reach the item showing it, after a change too.
        grid.setCellColor(2, 2, Qt::yellow);
        grid.setCell(2, 2, "last");
        const QModelIndex last = m->index(k.modelRows - 1, k.modelCols - 1);
        EXPECT_EQ(m->data(last).toString(), "last");
        EXPECT_EQ(m->data(last, Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    }

    // Column 0 as an ordinary column scrolls away with the rest.
    ui::ResultGrid grid;
    grid.setFixedColumn(false);
    grid.setSize(30, 3);
    grid.setCell(0, 1, "first");
    grid.resize(300, 200);
    grid.show();
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_LT(grid.columnViewportPosition(0), 0);
}

// A source gives the texts of a grid too large for a table: it is asked for
// the cells drawn only, Copy and reading ask it for each cell, and a table
// set afterwards replaces it.
TEST(ResultGrid, CellSourceFormatsCellsWhenDrawnOrCopied)
{
    long calls = 0;
    std::map<std::pair<int, int>, int> asked;
    ui::ResultGrid grid;
    grid.setCellColor(0, 0, Qt::red); // cleared with the table
    constexpr int cols = 224, rows = 65537;
    grid.setCellSource(cols, rows, [&](int c, int r) {
        ++calls;
        ++asked[{c, r}];
        return std::to_string(c) + ":" + std::to_string(r);
    });
    grid.resize(400, 300);
    grid.show();
    QApplication::processEvents();
    grid.grab();
    EXPECT_GT(calls, 0);
    EXPECT_LT(calls, 2000) << "cells formatted beyond those drawn";
    EXPECT_EQ(grid.colCount(), cols);
    EXPECT_EQ(grid.rowCount(), rows);
    EXPECT_EQ(grid.model()->rowCount(), rows - 1);
    EXPECT_EQ(grid.cell(223, 65536), "223:65536");
    EXPECT_EQ(grid.cellText(5, 0), "5:0");
    EXPECT_EQ(grid.cellText(224, 0), "");
    EXPECT_FALSE(grid.cellColor(0, 0).isValid());
    EXPECT_TRUE(asked.count({0, 0})); // the corner is drawn

    ui::ResultGrid small;
    small.setCellSource(
        3, 2, [](int c, int r) { return c == 1 && r == 1 ? std::string("\u00b5") : std::to_string(10 * r + c); });
    EXPECT_EQ(small.toText(), "0\t1\t2\r\n10\t\u00b5\t12\r\n");
    small.setCell(0, 0, "ignored");
    EXPECT_EQ(small.cell(0, 0), "0");
    EXPECT_EQ(small.cell(1, 1), QString::fromUtf8("\u00b5"));

    // Back to a table: the source's shape, empty cells, settable again.
    small.clearCells();
    EXPECT_FALSE(small.hasCellSource());
    EXPECT_EQ(small.toText(), "\t\t\r\n\t\t\r\n");
    small.setCell(0, 0, "mine");
    EXPECT_EQ(small.cell(0, 0), "mine");
    small.setCellSource(2, 1, [](int, int) { return std::string("s"); });
    small.setSize(2, 2);
    EXPECT_EQ(small.toText(), "\t\r\n\t\r\n");
}

// The bounding box of the pixels darker than the background inside rect.
QRect inkBox(const QImage& image, const QRect& rect)
{
    QRect box;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Row 0's height and turned texts, in the fixed row and as an ordinary row, and
// the painter called after each drawn cell with that cell's rectangle.
TEST(ResultGrid, RowZeroHeightTurnedTextsAndCellPainter)
{
    for (const bool fixedRow : {true, false}) {
        SCOPED_TRACE(fixedRow ? "fixed row" : "ordinary row");
        ui::ResultGrid grid;
        grid.setFixedRow(fixedRow);
        grid.setSize(3, 3);
        grid.setDefaultColWidth(80);
        // Turned before its text is written, so the text does not widen its column.
        grid.setRow0TextAngle(2, 90);
        grid.setCell(1, 0, "WWWWWW");
        grid.setCell(2, 0, "WWWWWW");
        grid.setCell(1, 1, "x");
        grid.setRow0Height(90);
        EXPECT_EQ(grid.row0Height(), 90);
        EXPECT_EQ(grid.row0TextAngle(2), 90);
        EXPECT_EQ(grid.row0TextAngle(1), 0);
        grid.setDefaultRowHeight(22); // leaves row 0 as set
        EXPECT_EQ(grid.row0Height(), 90);

        std::map<std::pair<int, int>, QRect> drawn;
        grid.setCellPainter([&](QPainter& painter, const QRect& rect, int c, int r) {
            drawn[{c, r}] = rect;
            painter.fillRect(rect.adjusted(2, 2, -2, -2), Qt::transparent); // changes nothing seen
            painter.setPen(Qt::NoPen);
            painter.translate(1000, 1000); // undone before the next cell
        });
        grid.resize(400, 300);
        grid.show();
        QApplication::processEvents();
        const QImage image = grid.grab().toImage();
        EXPECT_EQ(grid.toText(), "\tWWWWWW\tWWWWWW\r\n\tx\t\r\n\t\t\r\n");

        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                EXPECT_TRUE(drawn.count(std::pair(c, r))) << "cell " << c << "," << r << " not passed to the painter";
        ASSERT_TRUE(drawn.count({1, 0}) && drawn.count({2, 0}) && drawn.count({1, 1}));
        // Ordinary cells leave out the grid line.
        EXPECT_NEAR(drawn.at({1, 0}).height(), 90, 1);
        EXPECT_NEAR(drawn.at({1, 1}).height(), 22, 1);
        EXPECT_NEAR(drawn.at({2, 0}).width(), 80, 1);

        // Each cell's rectangle in the grabbed image, from the widget that drew it.
        auto onImage = [&](int c, int r) {
            const QWidget* w = fixedRow && r == 0 ? static_cast<QWidget*>(grid.horizontalHeader()) : grid.viewport();
            const QRect cellRect = drawn.at({c, r});
            return QRect(w->mapTo(&grid, cellRect.topLeft()), cellRect.size()).intersected(image.rect());
        };
        const QRect level = inkBox(image, onImage(1, 0));
        const QRect turned = inkBox(image, onImage(2, 0));
        ASSERT_FALSE(level.isEmpty());
        ASSERT_FALSE(turned.isEmpty());
        EXPECT_GT(level.width(), 2 * level.height());
        EXPECT_GT(turned.height(), 2 * turned.width());
        // Left-aligned turned text starts at the bottom.
        EXPECT_GT(turned.bottom(), onImage(2, 0).center().y() + 10);
    }
}

// A link cell shows its text, copies as written, and a click on it (not on
// an ordinary cell) reports the target with the cell.
TEST(ResultGrid, LinkCellsShowTheirTextAndReportClicks)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<a href=\"3\">Click</a>", "3"},    {"<a href=\"12\">Here</a>", "12"}, {"<a href=\"3\">", nullptr},
        {"a href=\"3\">Click</a>", nullptr}, {"<a href=3>Click</a>", nullptr},  {"Click", nullptr}};
    for (const auto& [text, target] : cases) {
        const auto link = ui::ResultGrid::parseLink(text);
        ASSERT_EQ(link.has_value(), target != nullptr) << text;
        if (link) {
            EXPECT_EQ(link->target, target);
        }
    }

    ui::ResultGrid grid;
    grid.resize(400, 200);
    grid.setSize(3, 3);
    grid.setCell(2, 1, "plain");
    grid.setCell(0, 0, "Row");
    grid.setCell(1, 0, "Details");
    grid.setCell(0, 1, "1");
    grid.setCell(1, 1, "<a href=\"1\">Click</a>");
    grid.setCell(0, 2, "2");
    grid.setCell(1, 2, "<a href=\"2\">Click</a>");
    grid.show();
    QApplication::processEvents();
    const QModelIndex index = grid.model()->index(1, 0); // grid cell (1, 2)
    EXPECT_EQ(grid.model()->data(index).toString(), "Click");
    EXPECT_TRUE(grid.model()->data(index, Qt::FontRole).value<QFont>().underline());
    EXPECT_EQ(grid.toText(), "Row\tDetails\t\r\n1\t<a href=\"1\">Click</a>\tplain\r\n2\t<a href=\"2\">Click</a>\t\r\n");

    std::vector<std::tuple<int, int, QString>> clicks;
    QObject::connect(&grid, &ui::ResultGrid::anchorClicked,
                     [&clicks](int c, int r, const QString& target) { clicks.emplace_back(c, r, target); });
    const auto click = [&grid](const QModelIndex& at) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(at).center());
    };
    click(index);
    click(grid.model()->index(0, 1)); // the plain cell (2, 1)
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], std::make_tuple(1, 2, QString("2")));
}

TEST(StringTable, OverwritesKeepEveryCellAndReuseSpace)
{
    ui::StringTable t(3, 3);
    for (int round = 0; round < 200; ++round)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                t.setCell(c, r, std::string(static_cast<std::size_t>((round * 7 + c + r) % 50), char('a' + c + 3 * r)));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(t.cell(c, r),
                      std::string(static_cast<std::size_t>((199 * 7 + c + r) % 50), char('a' + c + 3 * r)));
    EXPECT_EQ(t.cell(3, 0), "");
    EXPECT_EQ(t.cell(-1, 0), "");
    t.setCell(5, 5, "ignored");
}

// Merged bold titles: drawn over their columns, copied once in their first
// cell, and gone with the other settings.
TEST(ResultGrid, SpansAndBoldCells)
{
    ui::ResultGrid grid;
    grid.setFixedRow(false);
    grid.setFixedColumn(false);
    grid.setCells({{"Title", "", ""}, {"a", "1", "2"}});
    grid.setCellSpan(0, 0, 3);
    grid.setCellBold(0, 0, true);
    EXPECT_EQ(grid.cellSpan(0, 0), 3);
    EXPECT_TRUE(grid.cellBold(0, 0));
    EXPECT_FALSE(grid.cellBold(1, 1));
    EXPECT_EQ(grid.columnSpan(0, 0), 3);
    ASSERT_TRUE(grid.model()->index(0, 0).data(Qt::FontRole).isValid());
    EXPECT_TRUE(grid.model()->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(grid.model()->index(1, 1).data(Qt::FontRole).isValid());
    EXPECT_EQ(grid.toText(), "Title\t\t\r\na\t1\t2\r\n");
    // Spans survive a reset of the model; a fixed column cannot be spanned
    // into, so the span starts only in the body; clearCells removes both.
    grid.setCell(1, 1, "3");
    EXPECT_EQ(grid.columnSpan(0, 0), 3);
    grid.setFixedColumn(true);
    EXPECT_EQ(grid.columnSpan(0, 0), 1);
    grid.clearCells();
    EXPECT_EQ(grid.cellSpan(0, 0), 1);
    EXPECT_FALSE(grid.cellBold(0, 0));
}

} // namespace
