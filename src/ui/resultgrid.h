#pragma once
// A read-only grid of result texts. Row 0 and column 0 are ordinary cells of
// the table (so Copy includes them) drawn as the fixed header row and column,
// which stay in place while the rest scrolls. Cells are addressed column first.

#include "ui/stringtable.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace ui {

class ResultGrid;

// The model behind a ResultGrid: rows 1.. and columns 1.. of the table are
// its items, row 0 and column 0 its header sections.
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

    int colCount() const { return m_table.colCount(); }
    int rowCount() const { return m_table.rowCount(); }
    void setColCount(int cols);
    void setRowCount(int rows);
    void setSize(int cols, int rows);

    QString cell(int c, int r) const;
    std::string_view cellText(int c, int r) const { return m_table.cell(c, r); }
    void setCell(int c, int r, const QString& text);
    void setCell(int c, int r, std::string_view text);
    void setCell(int c, int r, const char* text) { setCell(c, r, std::string_view(text)); }
    void clearCells();

    // Widths of the columns, column 0 (the header column) included.
    void setDefaultColWidth(int width);
    void setColWidth(int c, int width);
    int colWidth(int c) const;
    // Widens each column whose text would be cut (padding included); never
    // narrows. Done after every change, so that no text is cut.
    void widenToText(int padding = 12);
    void setDefaultRowHeight(int height);

    // Per cell; an invalid colour or the default alignment clears the setting.
    void setCellColor(int c, int r, const QColor& background);
    void setCellTextColor(int c, int r, const QColor& color);
    void setCellAlignment(int c, int r, Qt::Alignment alignment);
    QColor cellColor(int c, int r) const;
    QColor cellTextColor(int c, int r) const;
    Qt::Alignment cellAlignment(int c, int r) const;
    void setDefaultAlignment(Qt::Alignment alignment);

    // Between these, changes are collected and the view redraws once at the end.
    void beginUpdate();
    void endUpdate();

    // Every cell as TAB-separated lines ending CR LF, header row and column included.
    std::string toText() const { return m_table.toText(); }
    const StringTable& table() const { return m_table; }

protected:
    void changeEvent(QEvent* event) override;

private:
    friend class ResultGridModel;
    static std::uint64_t key(int c, int r) { return (std::uint64_t(std::uint32_t(c)) << 32) | std::uint32_t(r); }
    void changed(int c, int r);
    void reshaped();
    int intendedColWidth(int c) const;
    void widenColumn(int c, int firstRow, int lastRow, int padding = 12);
    // The drawn width of a cell's text: summed advances of its ASCII
    // characters, measured once per font; other texts are measured whole.
    int textWidth(std::string_view text, bool header);
    void dropOutside();
    bool eventFilter(QObject* watched, QEvent* event) override;

    StringTable m_table;
    ResultGridModel* m_model;
    std::unordered_map<std::uint64_t, QRgb> m_background;
    std::unordered_map<std::uint64_t, QRgb> m_foreground;
    std::unordered_map<std::uint64_t, int> m_alignment;
    std::unordered_map<int, int> m_colWidths; // columns 1.. set apart from the default
    Qt::Alignment m_defaultAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    int m_defaultColWidth = 64;
    int m_col0Width = -1;
    std::optional<std::array<int, 128>> m_cellAdvances, m_headerAdvances; // per ASCII character
    int m_updateDepth = 0;
    bool m_dirty = false;
};

} // namespace ui
