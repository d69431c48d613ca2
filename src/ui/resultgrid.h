#pragma once
// A read-only grid of result texts. Row 0 and column 0 are ordinary cells of
// the table (so Copy includes them) drawn as the fixed header row and column,
// which stay in place while the rest scrolls; either can be switched off to be
// drawn and scrolled as ordinary cells. Cells are addressed column first.
// The texts come from a compact string table or, for large grids, from a cell
// source that formats each cell when it is drawn or copied.

#include "numlib/windowtext.h"
#include "ui/stringtable.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QRect>
#include <QTableView>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class QPainter;

namespace ui {

class ResultGrid;

// The model behind a ResultGrid: the cells outside the fixed row and column
// are its items, the fixed row and column its header sections.
class ResultGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ResultGridModel(ResultGrid& grid);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    friend class ResultGrid;
    QVariant cellData(int c, int r, int role) const;
    ResultGrid& m_grid;
};

class ResultGrid : public QTableView {
    Q_OBJECT
public:
    explicit ResultGrid(QWidget* parent = nullptr);
    ~ResultGrid() override;

    // Gives the text of cell (c, r), 0 <= c < cols and 0 <= r < rows.
    using CellSource = std::function<std::string(int c, int r)>;
    // Called after a cell is drawn, with the cell's rectangle on the painter
    // (header cells included); the painter's state is restored afterwards.
    using CellPainter = std::function<void(QPainter& painter, const QRect& rect, int c, int r)>;

    int colCount() const { return m_source ? m_sourceCols : m_table.colCount(); }
    int rowCount() const { return m_source ? m_sourceRows : m_table.rowCount(); }
    // These, setCells and clearCells fill the grid from its string table again
    // (a cell source set before is dropped).
    void setColCount(int cols);
    void setRowCount(int rows);
    void setSize(int cols, int rows);

    // A grid of cols x rows cells whose texts come from source, asked for a
    // cell only when it is drawn, copied or read; the cells' settings are cleared.
    // setCell is ignored while a source gives the texts.
    void setCellSource(int cols, int rows, CellSource source);
    bool hasCellSource() const { return static_cast<bool>(m_source); }

    QString cell(int c, int r) const;
    std::string cellText(int c, int r) const;
    void setCell(int c, int r, const QString& text);
    void setCell(int c, int r, std::string_view text);
    void setCell(int c, int r, const char* text) { setCell(c, r, std::string_view(text)); }
    void clearCells();
    // Clears the cells and their settings and shows cells instead, row r of it
    // as grid row r: as many rows as it holds, as many columns as its first row.
    void setCells(const numlib::TextGrid& cells);

    // Widths of the columns, column 0 (the header column) included.
    void setDefaultColWidth(int width);
    void setColWidth(int c, int width);
    int colWidth(int c) const;
    // Widens each column whose text would be cut (padding included); never
    // narrows. Done after every change, so that no text is cut.
    void widenToText(int padding = 12);
    // The drawn width of a text in the cells' font, measured as widenToText
    // measures: cheap for ASCII, a text with other characters laid out.
    int cellTextWidth(std::string_view text) { return textWidth(text, false); }
    // Height of every row but row 0, and of row 0 unless setRow0Height set it.
    void setDefaultRowHeight(int height);
    void setRow0Height(int height);
    int row0Height() const;
    // Angle of the texts of row 0 in column c, counterclockwise in degrees
    // (90 reads from bottom to top); the top-left cell of a grid with a fixed
    // row and column is always drawn level.
    void setRow0TextAngle(int c, int degrees);
    int row0TextAngle(int c) const;

    // With false, column 0 (row 0) is drawn and scrolled as an ordinary column
    // (row); Copy is the same either way. Both are on at first.
    void setFixedColumn(bool fixed);
    void setFixedRow(bool fixed);
    bool fixedColumn() const { return m_fixedColumn; }
    bool fixedRow() const { return m_fixedRow; }

    void setCellPainter(CellPainter painter);

    // Per cell; an invalid colour or the default alignment clears the setting.
    void setCellColor(int c, int r, const QColor& background);
    void setCellTextColor(int c, int r, const QColor& color);
    void setCellAlignment(int c, int r, Qt::Alignment alignment);
    // Cell (c, r) drawn over `cols` columns (1: its own only), and bold text;
    // cleared with the other settings. Copy is unchanged: a merged title is
    // copied once, in its first cell, with the empty cells after it.
    void setCellSpan(int c, int r, int cols);
    int cellSpan(int c, int r) const;
    void setCellBold(int c, int r, bool bold);
    bool cellBold(int c, int r) const;
    QColor cellColor(int c, int r) const;
    QColor cellTextColor(int c, int r) const;
    Qt::Alignment cellAlignment(int c, int r) const;
    void setDefaultAlignment(Qt::Alignment alignment);

    // Between these, changes are collected and the view redraws once at the end.
    void beginUpdate();
    void endUpdate();

    // Every cell as TAB-separated lines ending CR LF, header row and column included.
    std::string toText() const;

    // A cell whose whole text is <a href="target">text</a> shows `text` as a
    // link; a click on it emits anchorClicked with the target. Copy keeps the
    // cell's text as written.
    struct Link {
        std::string target, text;
    };
    static std::optional<Link> parseLink(std::string_view cellText);
    // The link of cell (c, r) set by setCell, if it holds one.
    std::optional<Link> linkAt(int c, int r) const;

signals:
    void anchorClicked(int c, int r, const QString& target);

public:
    // The string table (empty while a cell source gives the texts).
    const StringTable& table() const { return m_table; }

protected:
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class ResultGridModel;
    friend class ResultGridHeader;
    friend class ResultGridDelegate;
    static std::uint64_t key(int c, int r) { return (std::uint64_t(std::uint32_t(c)) << 32) | std::uint32_t(r); }
    // Model column (row) of grid column (row) 0.. outside the fixed column (row).
    int colOffset() const { return m_fixedColumn ? 1 : 0; }
    int rowOffset() const { return m_fixedRow ? 1 : 0; }
    void changed(int c, int r);
    // Sets `map`'s entry of cell (c, r) to `value` when `set`, else removes
    // it; false (nothing changed) for a cell outside the grid.
    template <typename Map, typename V>
    bool setCellEntry(Map& map, int c, int r, bool set, V value);
    void reshaped();
    void applySizes();
    // The spans on the view, again after a model reset.
    void applySpans();
    int intendedColWidth(int c) const;
    void widenColumn(int c, int firstRow, int lastRow, int padding = 12);
    // The drawn width of a cell's text: summed advances of its ASCII
    // characters, measured once per font; other texts are measured whole.
    int textWidth(std::string_view text, bool header);
    void dropOutside();
    void dropSource();
    void paintOver(QPainter& painter, const QRect& rect, int c, int r) const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    StringTable m_table;
    CellSource m_source;
    int m_sourceCols = 0;
    int m_sourceRows = 0;
    CellPainter m_cellPainter;
    std::unordered_map<int, int> m_row0Angles;
    ResultGridModel* m_model;
    std::unordered_map<std::uint64_t, QRgb> m_background;
    std::unordered_map<std::uint64_t, QRgb> m_foreground;
    std::unordered_map<std::uint64_t, int> m_alignment;
    std::unordered_map<std::uint64_t, int> m_spans;
    std::unordered_map<std::uint64_t, bool> m_bold;
    std::unordered_map<int, int> m_colWidths; // columns 1.. set apart from the default
    Qt::Alignment m_defaultAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    int m_defaultColWidth = 64;
    int m_col0Width = -1;
    int m_rowHeight = 20;
    int m_row0Height = -1;
    bool m_fixedColumn = true;
    bool m_fixedRow = true;
    std::optional<std::array<int, 128>> m_cellAdvances, m_headerAdvances; // per ASCII character
    int m_updateDepth = 0;
    bool m_dirty = false;
    bool m_mayHoldLinks = false; // a cell was set to a text starting "<a "
};

} // namespace ui
