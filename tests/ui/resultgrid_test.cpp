#include "ui/resultgrid.h"

#include "base/format.h"
#include "numlib/windowtext.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

namespace {

double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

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

TEST(ResultGrid, ALargeGridFillsAndCopiesQuickly)
{
    constexpr int n = 2000;
    // The texts are made first: the time measured is the grid's.
    std::vector<std::string> texts;
    for (int k = 0; k < 2 * n; ++k)
        texts.push_back(base::formatGeneral(k * 0.001 + 1, 5));
    ui::ResultGrid grid;
    // CPU time of this thread: other processes on the machine do not count.
    const double start = threadSeconds();
    grid.beginUpdate();
    grid.setSize(n, n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            grid.setCell(c, r, texts[static_cast<std::size_t>(r + c)]);
    grid.endUpdate();
    const std::string text = grid.toText();
    const double seconds = threadSeconds() - start;
    // The grid writes about 90 MB of fresh memory; where touching fresh memory
    // alone is slow (a loaded virtual machine) the bound grows with it.
    const double t0 = threadSeconds();
    {
        std::vector<char> fresh(std::size_t(90) << 20);
        std::memset(fresh.data(), 1, fresh.size());
        EXPECT_EQ(fresh[fresh.size() / 2], 1);
    }
    const double touch = threadSeconds() - t0;
    EXPECT_LT(seconds, std::max(1.0, 2.5 * touch)) << "fresh memory alone took " << touch << " s";
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), n);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\t'), static_cast<long>(n) * (n - 1));
    EXPECT_EQ(grid.cell(1999, 1998), QString::fromStdString(texts[3997]));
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
            EXPECT_EQ(t.cell(c, r), std::string(static_cast<std::size_t>((199 * 7 + c + r) % 50), char('a' + c + 3 * r)));
    EXPECT_EQ(t.cell(3, 0), "");
    EXPECT_EQ(t.cell(-1, 0), "");
    t.setCell(5, 5, "ignored");
}

} // namespace
