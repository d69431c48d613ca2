#include "ui/resultgrid.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>

#include <algorithm>

namespace ui {

ResultGridModel::ResultGridModel(ResultGrid& grid) : QAbstractTableModel(&grid), m_grid(grid) {}

int ResultGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : std::max(m_grid.rowCount() - 1, 0);
}

int ResultGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : std::max(m_grid.colCount() - 1, 0);
}

QVariant ResultGridModel::cellData(int c, int r, int role) const
{
    switch (role) {
    case Qt::DisplayRole: {
        const std::string_view t = m_grid.m_table.cell(c, r);
        return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
    }
    case Qt::BackgroundRole: {
        const auto it = m_grid.m_background.find(ResultGrid::key(c, r));
        return it == m_grid.m_background.end() ? QVariant() : QVariant(QColor::fromRgba(it->second));
    }
    case Qt::ForegroundRole: {
        const auto it = m_grid.m_foreground.find(ResultGrid::key(c, r));
        return it == m_grid.m_foreground.end() ? QVariant() : QVariant(QColor::fromRgba(it->second));
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_grid.cellAlignment(c, r));
    default:
        return {};
    }
}

QVariant ResultGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    return cellData(index.column() + 1, index.row() + 1, role);
}

QVariant ResultGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal)
        return cellData(section + 1, 0, role);
    return cellData(0, section + 1, role);
}

Qt::ItemFlags ResultGridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

ResultGrid::ResultGrid(QWidget* parent) : QTableView(parent), m_model(new ResultGridModel(*this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    for (QHeaderView* h : {horizontalHeader(), verticalHeader()}) {
        h->setHighlightSections(false);
        h->setSectionsClickable(false);
        h->setMinimumSectionSize(1);
    }
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultSectionSize(m_defaultColWidth);
    setDefaultRowHeight(20);
    verticalHeader()->setFixedWidth(m_defaultColWidth);
    if (auto* corner = findChild<QAbstractButton*>())
        corner->installEventFilter(this);
}

ResultGrid::~ResultGrid() = default;

void ResultGrid::reshaped()
{
    if (m_updateDepth > 0) {
        m_dirty = true;
        return;
    }
    m_dirty = false;
    m_model->beginResetModel();
    m_model->endResetModel();
    for (const auto& [c, w] : m_colWidths)
        if (c - 1 < m_model->columnCount())
            horizontalHeader()->resizeSection(c - 1, w);
    // No header, label or number is cut.
    widenToText();
    if (auto* corner = findChild<QAbstractButton*>())
        corner->update();
}

void ResultGrid::changed(int c, int r)
{
    if (m_updateDepth > 0) {
        m_dirty = true;
        return;
    }
    widenColumn(c, r, r);
    if (r == 0 && c == 0) {
        if (auto* corner = findChild<QAbstractButton*>())
            corner->update();
    } else if (r == 0) {
        emit m_model->headerDataChanged(Qt::Horizontal, c - 1, c - 1);
    } else if (c == 0) {
        emit m_model->headerDataChanged(Qt::Vertical, r - 1, r - 1);
    } else {
        const QModelIndex i = m_model->index(r - 1, c - 1);
        emit m_model->dataChanged(i, i);
    }
}

void ResultGrid::dropOutside()
{
    const int cols = colCount();
    const int rows = rowCount();
    auto outside = [cols, rows](std::uint64_t k) {
        return static_cast<int>(k >> 32) >= cols || static_cast<int>(k & 0xFFFFFFFFu) >= rows;
    };
    std::erase_if(m_background, [&](const auto& e) { return outside(e.first); });
    std::erase_if(m_foreground, [&](const auto& e) { return outside(e.first); });
    std::erase_if(m_alignment, [&](const auto& e) { return outside(e.first); });
    std::erase_if(m_colWidths, [&](const auto& e) { return e.first >= cols; });
}

void ResultGrid::setSize(int cols, int rows)
{
    if (cols == colCount() && rows == rowCount())
        return;
    m_table.resize(cols, rows);
    dropOutside();
    reshaped();
}

void ResultGrid::setColCount(int cols)
{
    setSize(cols, rowCount());
}

void ResultGrid::setRowCount(int rows)
{
    setSize(colCount(), rows);
}

QString ResultGrid::cell(int c, int r) const
{
    const std::string_view t = m_table.cell(c, r);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

void ResultGrid::setCell(int c, int r, std::string_view text)
{
    if (c < 0 || r < 0 || c >= colCount() || r >= rowCount())
        return;
    m_table.setCell(c, r, text);
    changed(c, r);
}

void ResultGrid::setCell(int c, int r, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    setCell(c, r, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

void ResultGrid::clearCells()
{
    const int cols = colCount();
    const int rows = rowCount();
    m_table.clear();
    m_table.resize(cols, rows);
    m_background.clear();
    m_foreground.clear();
    m_alignment.clear();
    reshaped();
}

void ResultGrid::setDefaultColWidth(int width)
{
    m_defaultColWidth = width;
    horizontalHeader()->setDefaultSectionSize(width);
    if (m_col0Width < 0)
        verticalHeader()->setFixedWidth(width);
    for (const auto& [c, w] : m_colWidths)
        if (c - 1 < m_model->columnCount())
            horizontalHeader()->resizeSection(c - 1, w);
}

void ResultGrid::setColWidth(int c, int width)
{
    if (c < 0 || c >= colCount())
        return;
    if (c == 0) {
        m_col0Width = width;
        verticalHeader()->setFixedWidth(width);
        return;
    }
    m_colWidths[c] = width;
    horizontalHeader()->resizeSection(c - 1, width);
}

int ResultGrid::colWidth(int c) const
{
    if (c == 0)
        return verticalHeader()->width();
    if (c < 0 || c >= colCount())
        return 0;
    return horizontalHeader()->sectionSize(c - 1);
}

int ResultGrid::intendedColWidth(int c) const
{
    // The width the column is meant to have (the view may not show it yet inside an update).
    if (c == 0 && m_col0Width >= 0)
        return m_col0Width;
    if (const auto it = m_colWidths.find(c); c > 0 && it != m_colWidths.end())
        return it->second;
    return m_defaultColWidth;
}

void ResultGrid::widenToText(int padding)
{
    for (int c = 0; c < colCount(); ++c)
        widenColumn(c, 0, rowCount() - 1, padding);
}

void ResultGrid::widenColumn(int c, int firstRow, int lastRow, int padding)
{
    const int current = intendedColWidth(c);
    int width = 0;
    for (int r = firstRow; r <= lastRow; ++r)
        width = std::max(width, textWidth(cellText(c, r), r == 0 || c == 0) + padding);
    if (width > current)
        setColWidth(c, width);
}

int ResultGrid::textWidth(std::string_view text, bool header)
{
    const QFont& f = header ? horizontalHeader()->font() : font();
    auto& advances = header ? m_headerAdvances : m_cellAdvances;
    if (!advances) {
        const QFontMetrics m(f);
        advances.emplace();
        for (int ch = 0; ch < 128; ++ch)
            (*advances)[static_cast<std::size_t>(ch)] = ch < 32 ? 0 : m.horizontalAdvance(QChar(ch));
    }
    int sum = 0;
    for (const char ch : text) {
        const auto u = static_cast<unsigned char>(ch);
        if (u >= 128)
            return QFontMetrics(f).horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        sum += (*advances)[u];
    }
    return sum;
}

void ResultGrid::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_cellAdvances.reset();
        m_headerAdvances.reset();
    }
    QTableView::changeEvent(event);
}

void ResultGrid::setDefaultRowHeight(int height)
{
    verticalHeader()->setDefaultSectionSize(height);
    horizontalHeader()->setFixedHeight(height);
}

void ResultGrid::setCellColor(int c, int r, const QColor& background)
{
    if (c < 0 || r < 0 || c >= colCount() || r >= rowCount())
        return;
    if (background.isValid())
        m_background[key(c, r)] = background.rgba();
    else
        m_background.erase(key(c, r));
    changed(c, r);
}

void ResultGrid::setCellTextColor(int c, int r, const QColor& color)
{
    if (c < 0 || r < 0 || c >= colCount() || r >= rowCount())
        return;
    if (color.isValid())
        m_foreground[key(c, r)] = color.rgba();
    else
        m_foreground.erase(key(c, r));
    changed(c, r);
}

void ResultGrid::setCellAlignment(int c, int r, Qt::Alignment alignment)
{
    if (c < 0 || r < 0 || c >= colCount() || r >= rowCount())
        return;
    if (alignment == m_defaultAlignment)
        m_alignment.erase(key(c, r));
    else
        m_alignment[key(c, r)] = static_cast<int>(alignment);
    changed(c, r);
}

QColor ResultGrid::cellColor(int c, int r) const
{
    const auto it = m_background.find(key(c, r));
    return it == m_background.end() ? QColor() : QColor::fromRgba(it->second);
}

QColor ResultGrid::cellTextColor(int c, int r) const
{
    const auto it = m_foreground.find(key(c, r));
    return it == m_foreground.end() ? QColor() : QColor::fromRgba(it->second);
}

Qt::Alignment ResultGrid::cellAlignment(int c, int r) const
{
    const auto it = m_alignment.find(key(c, r));
    return it == m_alignment.end() ? m_defaultAlignment : Qt::Alignment(it->second);
}

void ResultGrid::setDefaultAlignment(Qt::Alignment alignment)
{
    m_defaultAlignment = alignment;
    reshaped();
}

void ResultGrid::beginUpdate()
{
    ++m_updateDepth;
}

void ResultGrid::endUpdate()
{
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0 && m_dirty)
        reshaped();
}

// The top-left cell sits in the view's corner: draw it as a header cell.
bool ResultGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        if (auto* corner = qobject_cast<QAbstractButton*>(watched)) {
            QStyleOptionHeader opt;
            opt.initFrom(corner);
            opt.rect = corner->rect();
            opt.position = QStyleOptionHeader::OnlyOneSection;
            opt.text = cell(0, 0);
            opt.textAlignment = cellAlignment(0, 0);
            const QColor bg = cellColor(0, 0);
            if (bg.isValid()) {
                opt.palette.setColor(QPalette::Button, bg);
                opt.palette.setColor(QPalette::Window, bg);
            }
            const QColor fg = cellTextColor(0, 0);
            if (fg.isValid())
                opt.palette.setColor(QPalette::ButtonText, fg);
            QPainter painter(corner);
            corner->style()->drawControl(QStyle::CE_Header, &opt, &painter, corner);
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

} // namespace ui
