/*
 * Shows a table of texts in a QTableView whose row 0 and column 0 can be fixed headers. Callers
 * use grid coordinates, column before row, and colOffset() and rowOffset() translate them to the
 * view's sections. Text comes from a string table or from a callback, and colours, alignment, bold
 * and spans sit in maps that hold just the cells differing from the default. The model reads all
 * this live from the grid. Most setters end in changed() for one cell or reshaped() for the whole
 * grid, and both wait while an update opened by beginUpdate() is running.
 */
#include "ui/resultgrid.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

#include <algorithm>

namespace ui {

namespace {

// Draws text turned counterclockwise by degrees about the centre of rect,
// aligned inside the rectangle the turned text runs along.
void drawTurnedText(QPainter& painter, const QRect& rect, const QString& text, int degrees, Qt::Alignment alignment,
                    const QColor& color)
{
    painter.save();
    painter.setPen(color);
    // Turning about the centre needs the origin there. QPainter turns clockwise for positive
    // angles, hence the minus.
    painter.translate(QRectF(rect).center());
    painter.rotate(-degrees);
    // The second modulo brings negative angles into range: -90 and 270 both give 90, so both count
    // as across.
    const bool across = ((degrees % 180) + 180) % 180 == 90;
    // Text running up or down has the cell's height as its length. A cell 20 wide and 80 high at
    // 90 degrees gives a box from (-38, -10), 76 long and 20 high, with 2 pixels free at either
    // end.
    const int w = across ? rect.height() : rect.width();
    const int h = across ? rect.width() : rect.height();
    const QRect box(-w / 2 + 2, -h / 2, w - 4, h);
    painter.drawText(box, static_cast<int>(alignment), text);
    painter.restore();
}

} // namespace

// The fixed row and column: draws turned row-0 texts and calls the grid's cell painter.
class ResultGridHeader : public QHeaderView {
public:
    ResultGridHeader(Qt::Orientation orientation, ResultGrid& grid) : QHeaderView(orientation, &grid), m_grid(grid) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override
    {
        // Sections are columns of row 0 in the horizontal header and rows of column 0 in the
        // vertical one. With a colOffset() of 1, section 2 is column 3.
        const bool across = orientation() == Qt::Horizontal;
        const int c = across ? section + m_grid.colOffset() : 0;
        const int r = across ? 0 : section + m_grid.rowOffset();
        // Angles belong to row 0 alone; other rows are drawn upright.
        const int degrees = r == 0 ? m_grid.row0TextAngle(c) : 0;
        if (degrees == 0) {
            painter->save();
            QHeaderView::paintSection(painter, rect, section);
            painter->restore();
        } else {
            // The style draws the section without its text, and the turned text goes on top. The
            // base class's drawing is bypassed here, so the cell's colours are put into the
            // palette by hand.
            QStyleOptionHeader opt;
            initStyleOption(&opt);
            opt.rect = rect;
            opt.section = section;
            opt.text.clear();
            const QColor bg = m_grid.cellColor(c, r);
            if (bg.isValid()) {
                opt.palette.setColor(QPalette::Button, bg);
                opt.palette.setColor(QPalette::Window, bg);
            }
            // The style may leave a clip of its own on the painter.
            painter->save();
            style()->drawControl(QStyle::CE_Header, &opt, painter, this);
            painter->restore();
            const QColor fg = m_grid.cellTextColor(c, r);
            drawTurnedText(*painter, rect, m_grid.cell(c, r), degrees, m_grid.cellAlignment(c, r),
                           fg.isValid() ? fg : opt.palette.color(QPalette::ButtonText));
        }
        // Comes last, so that the cell painter draws over background and text.
        m_grid.paintOver(*painter, rect, c, r);
    }

private:
    ResultGrid& m_grid;
};

// The ordinary cells: the same for them.
class ResultGridDelegate : public QStyledItemDelegate {
public:
    explicit ResultGridDelegate(ResultGrid& grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The painting callback and the grid's getters expect grid coordinates, not model ones.
        const int c = index.column() + m_grid.colOffset();
        const int r = index.row() + m_grid.rowOffset();
        const int degrees = r == 0 ? m_grid.row0TextAngle(c) : 0;
        if (degrees == 0) {
            QStyledItemDelegate::paint(painter, option, index);
        } else {
            QStyleOptionViewItem opt(option);
            initStyleOption(&opt, index);
            // The text is taken out of the option, so the style draws the background and selection
            // alone and the turned text is added afterwards.
            const QString text = opt.text;
            opt.text.clear();
            const QWidget* widget = option.widget;
            // An option may come without a widget; the grid's style then stands in.
            QStyle* style = widget ? widget->style() : m_grid.style();
            painter->save();
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
            painter->restore();
            drawTurnedText(*painter, option.rect, text, degrees, m_grid.cellAlignment(c, r),
                           opt.palette.color(QPalette::Text));
        }
        m_grid.paintOver(*painter, option.rect, c, r);
    }

private:
    ResultGrid& m_grid;
};

ResultGridModel::ResultGridModel(ResultGrid& grid) : QAbstractTableModel(&grid), m_grid(grid)
{
}

int ResultGridModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent has no rows. The lower bound matters for an empty
    // grid with a fixed row: 0 rows less an offset of 1 must give 0, not -1.
    return parent.isValid() ? 0 : std::max(m_grid.rowCount() - m_grid.rowOffset(), 0);
}

int ResultGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : std::max(m_grid.colCount() - m_grid.colOffset(), 0);
}

// Takes grid coordinates and serves ordinary cells and both headers, so that a cell keeps its look
// when it becomes part of a header.
QVariant ResultGridModel::cellData(int c, int r, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        // A link cell shows the text of its link, not the markup stored in it.
        if (const auto link = m_grid.linkAt(c, r))
            return QString::fromStdString(link->text);
        return m_grid.cell(c, r);
    case Qt::FontRole: {
        const bool link = m_grid.linkAt(c, r).has_value();
        const bool bold = m_grid.cellBold(c, r);
        // No font is returned for a plain cell, which leaves the view or header its own.
        if (!link && !bold)
            return {};
        QFont font = m_grid.font();
        font.setUnderline(link);
        font.setBold(bold);
        return font;
    }
    case Qt::BackgroundRole: {
        const auto it = m_grid.m_background.find(ResultGrid::key(c, r));
        return it == m_grid.m_background.end() ? QVariant() : QVariant(QColor::fromRgba(it->second));
    }
    case Qt::ForegroundRole: {
        // A colour set for the cell wins over the palette's link colour.
        const auto it = m_grid.m_foreground.find(ResultGrid::key(c, r));
        if (it != m_grid.m_foreground.end())
            return QVariant(QColor::fromRgba(it->second));
        if (m_grid.linkAt(c, r))
            return QVariant(m_grid.palette().color(QPalette::Link));
        return {};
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
    return cellData(index.column() + m_grid.colOffset(), index.row() + m_grid.rowOffset(), role);
}

QVariant ResultGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The horizontal header is row 0 and the vertical one column 0 of the same grid.
    if (orientation == Qt::Horizontal)
        return cellData(section + m_grid.colOffset(), 0, role);
    return cellData(0, section + m_grid.rowOffset(), role);
}

Qt::ItemFlags ResultGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Rows can be picked with the mouse in a grid that allows selection.
    if (m_grid.selectionMode() != QAbstractItemView::NoSelection)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled;
}

ResultGrid::ResultGrid(QWidget* parent) : QTableView(parent), m_model(new ResultGridModel(*this))
{
    // The headers are replaced before anything below configures them, since horizontalHeader() and
    // verticalHeader() return the ones now in place.
    setHorizontalHeader(new ResultGridHeader(Qt::Horizontal, *this));
    setVerticalHeader(new ResultGridHeader(Qt::Vertical, *this));
    setItemDelegate(new ResultGridDelegate(*this));
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    for (QHeaderView* h : {horizontalHeader(), verticalHeader()}) {
        h->setHighlightSections(false);
        h->setSectionsClickable(false);
        // Lets columns be set narrower than the style's own minimum.
        h->setMinimumSectionSize(1);
    }
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultSectionSize(m_defaultColWidth);
    // Ends in applySizes(), which needs the model and both headers in place.
    setDefaultRowHeight(20);
    verticalHeader()->setFixedWidth(m_defaultColWidth);
    // The corner button belongs to the view and shows no model data, so eventFilter() paints cell
    // (0, 0) on it.
    if (auto* corner = findChild<QAbstractButton*>())
        corner->installEventFilter(this);
}

ResultGrid::~ResultGrid() = default;

void ResultGrid::reshaped()
{
    // Inside an update the request is just noted, and endUpdate() carries it out once.
    if (m_updateDepth > 0) {
        m_dirty = true;
        return;
    }
    m_dirty = false;
    // The reset makes the view and headers count their sections anew. Spans and sizes follow
    // because they address those sections, and widening comes last because it compares with the
    // widths set.
    m_model->beginResetModel();
    m_model->endResetModel();
    applySpans();
    applySizes();
    // No header, label or number is cut (a grid drawn from a source is not
    // read whole for this).
    if (!m_source)
        widenToText();
    // The corner is outside the model, so the reset does not repaint it.
    if (auto* corner = findChild<QAbstractButton*>())
        corner->update();
}

// Puts the widths set and the height of row 0 on the sections showing them.
void ResultGrid::applySizes()
{
    const int off = colOffset();
    const int sections = m_model->columnCount();
    // A fixed column 0 is as wide as the vertical header; otherwise it is section 0 of the
    // horizontal one. A negative m_col0Width means that no width was set.
    if (m_fixedColumn) {
        // The cells start right of the header column at once: the view places
        // them only at its next geometry update, and until then a widened
        // header covered the first columns.
        verticalHeader()->setFixedWidth(m_col0Width >= 0 ? m_col0Width : m_defaultColWidth);
        updateGeometries();
    } else if (sections > 0)
        horizontalHeader()->resizeSection(0, m_col0Width >= 0 ? m_col0Width : m_defaultColWidth);
    // Column 0 never gets into this map, as setColWidth() keeps its width apart, so the section
    // number cannot fall below 0.
    for (const auto& [c, w] : m_colWidths)
        if (c - off < sections)
            horizontalHeader()->resizeSection(c - off, w);
    horizontalHeader()->setFixedHeight(row0Height());
    // Without a fixed row, row 0 is an ordinary row and takes its height as section 0 of the
    // vertical header.
    if (!m_fixedRow && m_model->rowCount() > 0)
        verticalHeader()->resizeSection(0, row0Height());
}

void ResultGrid::changed(int c, int r)
{
    if (m_updateDepth > 0) {
        m_dirty = true;
        return;
    }
    // Widening comes before the repaint and looks at this one cell, so that single changes stay
    // cheap in a long table.
    widenColumn(c, r, r);
    const bool inRow = m_fixedRow && r == 0;
    const bool inColumn = m_fixedColumn && c == 0;
    // A cell can be shown in four places: the corner, the top header, the left header or the body.
    // The corner is tested first because it meets both conditions.
    if (inRow && inColumn) {
        if (auto* corner = findChild<QAbstractButton*>())
            corner->update();
    } else if (inRow) {
        emit m_model->headerDataChanged(Qt::Horizontal, c - colOffset(), c - colOffset());
    } else if (inColumn) {
        emit m_model->headerDataChanged(Qt::Vertical, r - rowOffset(), r - rowOffset());
    } else {
        const QModelIndex i = m_model->index(r - rowOffset(), c - colOffset());
        emit m_model->dataChanged(i, i);
    }
}

void ResultGrid::dropOutside()
{
    const int cols = colCount();
    const int rows = rowCount();
    // A key holds the column in its upper 32 bits and the row in its lower 32, so column 2 of row
    // 5 is 2 * 2^32 + 5.
    auto outside = [cols, rows](std::uint64_t k) {
        return static_cast<int>(k >> 32) >= cols || static_cast<int>(k & 0xFFFFFFFFu) >= rows;
    };
    // Entries of cells that are gone must go too, or their colours and spans would come back when
    // the grid grows again.
    std::erase_if(m_background, [&](const auto& e) { return outside(e.first); });
    std::erase_if(m_foreground, [&](const auto& e) { return outside(e.first); });
    std::erase_if(m_alignment, [&](const auto& e) { return outside(e.first); });
    std::erase_if(m_spans, [&](const auto& e) { return outside(e.first); });
    std::erase_if(m_bold, [&](const auto& e) { return outside(e.first); });
    std::erase_if(m_colWidths, [&](const auto& e) { return e.first >= cols; });
    std::erase_if(m_row0Angles, [&](const auto& e) { return e.first >= cols; });
}

// Back to the string table, as an empty one of the source's shape.
void ResultGrid::dropSource()
{
    if (!m_source)
        return;
    m_source = nullptr;
    m_table.clear();
    // The table takes over the source's shape before the counts are zeroed, so changing just the
    // rows or just the columns keeps the other.
    m_table.resize(m_sourceCols, m_sourceRows);
    m_sourceCols = m_sourceRows = 0;
}

void ResultGrid::setSize(int cols, int rows)
{
    // An unchanged size is skipped for a string table only; with a source set, even the same size
    // ends the source.
    if (!m_source && cols == colCount() && rows == rowCount())
        return;
    dropSource();
    m_table.resize(cols, rows);
    // Compares with the new size, so it has to follow the resize.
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

void ResultGrid::setCellSource(int cols, int rows, CellSource source)
{
    // Texts and cell attributes go, while column widths and the angles of row 0 stay for the
    // columns that remain.
    m_table.clear();
    m_background.clear();
    m_foreground.clear();
    m_alignment.clear();
    m_spans.clear();
    m_bold.clear();
    m_source = std::move(source);
    // Tests the member, as the parameter has been moved from. An empty function gives a source
    // size of 0 by 0, and negative counts become 0.
    m_sourceCols = m_source ? std::max(cols, 0) : 0;
    m_sourceRows = m_source ? std::max(rows, 0) : 0;
    dropOutside();
    reshaped();
}

std::string ResultGrid::cellText(int c, int r) const
{
    if (!m_source)
        return std::string(m_table.cell(c, r));
    // The source is asked only for cells inside its shape, so a callback need not check this for
    // calls from here.
    if (c < 0 || r < 0 || c >= m_sourceCols || r >= m_sourceRows)
        return {};
    return m_source(c, r);
}

QString ResultGrid::cell(int c, int r) const
{
    if (m_source)
        return QString::fromStdString(cellText(c, r));
    // Converted straight from the table's view, which spares the copy that cellText() makes.
    const std::string_view t = m_table.cell(c, r);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

std::string ResultGrid::toText() const
{
    if (!m_source)
        return m_table.toText();
    // The counts go in as rows, then columns, while the callback takes the column first.
    return numlib::gridtotext(m_sourceRows, m_sourceCols, [this](int c, int r) { return m_source(c, r); });
}

void ResultGrid::setCell(int c, int r, std::string_view text)
{
    // With a source set, or outside the grid, the call does nothing.
    if (m_source || c < 0 || r < 0 || c >= colCount() || r >= rowCount())
        return;
    m_table.setCell(c, r, text);
    // Lets linkAt() skip parsing until a text that could be a link is stored. It must be set
    // before changed(), which measures the cell through linkAt(). Overwriting the link does not
    // reset it; that costs time but changes no result, as linkAt() parses the actual text.
    m_mayHoldLinks = m_mayHoldLinks || text.substr(0, 3) == "<a ";
    changed(c, r);
}

std::optional<ResultGrid::Link> ResultGrid::linkAt(int c, int r) const
{
    // Texts from a source are never read as links.
    if (!m_mayHoldLinks || m_source || c < 0 || r < 0 || c >= colCount() || r >= rowCount())
        return std::nullopt;
    return parseLink(m_table.cell(c, r));
}

void ResultGrid::setCell(int c, int r, const QString& text)
{
    // The view passed on points into this array, which must live until the call returns.
    const QByteArray utf8 = text.toUtf8();
    setCell(c, r, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

void ResultGrid::clearCells()
{
    // The size is read first because dropSource() and the clearing below change what it is read
    // from. The grid keeps its shape, its widths and the angles of row 0.
    const int cols = colCount();
    const int rows = rowCount();
    dropSource();
    m_table.clear();
    m_table.resize(cols, rows);
    m_background.clear();
    m_foreground.clear();
    m_alignment.clear();
    m_spans.clear();
    m_bold.clear();
    reshaped();
}

void ResultGrid::setCells(const numlib::TextGrid& cells)
{
    const int rows = static_cast<int>(cells.size());
    // The first row sets the number of columns, so each later row must hold at least as many
    // cells. No rows give an empty grid.
    const int cols = rows > 0 ? static_cast<int>(cells[0].size()) : 0;
    // Without this bracket each setCell() would repaint and widen on its own. If the caller has an
    // update open, the rebuild waits for the caller's end.
    beginUpdate();
    clearCells();
    setSize(cols, rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            setCell(c, r, std::string_view(cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]));
    endUpdate();
}

void ResultGrid::setDefaultColWidth(int width)
{
    m_defaultColWidth = width;
    horizontalHeader()->setDefaultSectionSize(width);
    // Puts the widths set for single columns back over the new default, and gives column 0 the
    // default if it has no width of its own.
    applySizes();
}

void ResultGrid::setColWidth(int c, int width)
{
    if (c < 0 || c >= colCount())
        return;
    if (c == 0) {
        m_col0Width = width;
        if (m_fixedColumn) {
            verticalHeader()->setFixedWidth(width);
            updateGeometries();
        } else
            horizontalHeader()->resizeSection(0, width);
        return;
    }
    // Stored as well as applied: inside an update the view may not have this section yet, and
    // applySizes() then sets it from here.
    m_colWidths[c] = width;
    horizontalHeader()->resizeSection(c - colOffset(), width);
}

int ResultGrid::colWidth(int c) const
{
    // This is the width now shown, which inside an update can differ from intendedColWidth().
    if (c == 0 && m_fixedColumn)
        return verticalHeader()->width();
    if (c < 0 || c >= colCount())
        return 0;
    return horizontalHeader()->sectionSize(c - colOffset());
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
    // Measures each cell of the grid, which is why reshaped() leaves it out for a source.
    for (int c = 0; c < colCount(); ++c)
        widenColumn(c, 0, rowCount() - 1, padding);
}

void ResultGrid::widenColumn(int c, int firstRow, int lastRow, int padding)
{
    // Both row bounds are included, and the column can only grow. With a width of 60, a text of 70
    // and a padding of 8 it becomes 78; a shorter text later does not narrow it again. An empty
    // range of rows gives 0 and leaves the width alone.
    const int current = intendedColWidth(c);
    int width = 0;
    for (int r = firstRow; r <= lastRow; ++r) {
        // A turned header text takes the row's height, not the column's width.
        if (r == 0 && row0TextAngle(c) != 0)
            continue;
        const auto link = linkAt(c, r); // a link takes the width of its text
        width = std::max(width, textWidth(link ? link->text : cellText(c, r), r == 0 || c == 0) + padding);
    }
    if (width > current)
        setColWidth(c, width);
}

int ResultGrid::textWidth(std::string_view text, bool header)
{
    const QFont& f = header ? horizontalHeader()->font() : font();
    // Each font has its own table of ASCII advances, filled at first use, so that measuring many
    // cells is a sum of lookups. Control characters count as 0.
    auto& advances = header ? m_headerAdvances : m_cellAdvances;
    if (!advances) {
        const QFontMetrics m(f);
        advances.emplace();
        for (int ch = 0; ch < 128; ++ch)
            (*advances)[static_cast<std::size_t>(ch)] = ch < 32 ? 0 : m.horizontalAdvance(QChar(ch));
    }
    int sum = 0;
    for (const char ch : text) {
        // Plain char may be signed, and a byte above 127 would then be a negative index.
        const auto u = static_cast<unsigned char>(ch);
        // The first byte outside ASCII ends the sum, and the whole text is measured as decoded
        // UTF-8.
        if (u >= 128)
            return QFontMetrics(f).horizontalAdvance(
                QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        sum += (*advances)[u];
    }
    return sum;
}

void ResultGrid::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // The stored advances belong to the old font or style and are measured again at the next
        // use.
        m_cellAdvances.reset();
        m_headerAdvances.reset();
    }
    QTableView::changeEvent(event);
}

void ResultGrid::setDefaultRowHeight(int height)
{
    m_rowHeight = height;
    verticalHeader()->setDefaultSectionSize(height);
    // Row 0 follows the new height unless it has one of its own.
    applySizes();
}

void ResultGrid::setRow0Height(int height)
{
    m_row0Height = height;
    applySizes();
}

int ResultGrid::row0Height() const
{
    // A negative height means that none was set.
    return m_row0Height >= 0 ? m_row0Height : m_rowHeight;
}

void ResultGrid::setRow0TextAngle(int c, int degrees)
{
    if (c < 0 || c >= colCount())
        return;
    // Full turns are upright and stored as no entry, so 0, 360 and -720 all remove the angle.
    if (degrees % 360 == 0)
        m_row0Angles.erase(c);
    else
        m_row0Angles[c] = degrees;
    // Also measures the title again: a turned title does not count for the width, so one set
    // upright may need a wider column.
    changed(c, 0);
}

int ResultGrid::row0TextAngle(int c) const
{
    const auto it = m_row0Angles.find(c);
    return it == m_row0Angles.end() ? 0 : it->second;
}

void ResultGrid::setFixedColumn(bool fixed)
{
    if (fixed == m_fixedColumn)
        return;
    m_fixedColumn = fixed;
    verticalHeader()->setVisible(fixed);
    // The columns move by one section: the widths set go with them, the rest are default.
    for (int s = 0; s < horizontalHeader()->count(); ++s)
        horizontalHeader()->resizeSection(s, m_defaultColWidth);
    // Sets the stored widths at their new sections. A width of 120 for column 2 moves from section
    // 2 to section 1 when column 0 becomes fixed; without the reset above, section 2, now column
    // 3, would keep 120 as well.
    reshaped();
}

void ResultGrid::setFixedRow(bool fixed)
{
    if (fixed == m_fixedRow)
        return;
    m_fixedRow = fixed;
    horizontalHeader()->setVisible(fixed);
    // Section 0 now stands for another row, so a special height of row 0 must not stay on it. If
    // row 0 is back among the rows, applySizes() gives it its height again.
    if (verticalHeader()->count() > 0)
        verticalHeader()->resizeSection(0, m_rowHeight);
    reshaped();
}

void ResultGrid::setCellPainter(CellPainter painter)
{
    m_cellPainter = std::move(painter);
    viewport()->update();
}

void ResultGrid::paintOver(QPainter& painter, const QRect& rect, int c, int r) const
{
    if (!m_cellPainter)
        return;
    // What the callback changes on the painter must not reach the cells drawn after it.
    painter.save();
    m_cellPainter(painter, rect, c, r);
    painter.restore();
}

void ResultGrid::applySpans()
{
    // Starts from none, so that spans removed from the map also vanish from the view.
    clearSpans();
    for (const auto& [k, cols] : m_spans) {
        const int c = static_cast<int>(k >> 32), r = static_cast<int>(k & 0xFFFFFFFFu);
        // The view can join body cells only, so spans that start in a fixed row or column are
        // passed over. The count is cut at the right edge: 5 from column 4 of 6 shows as 2. The
        // map keeps the 5 for when the grid grows.
        if (c >= colOffset() && r >= rowOffset() && cols > 1)
            setSpan(r - rowOffset(), c - colOffset(), 1, std::min(cols, colCount() - c));
    }
}

// The one place where the cell setters write. An entry equal to the default is erased instead of
// stored, and the getters read a missing entry as the default. False means that the cell lies
// outside the grid and there is nothing to redraw.
template <typename Map, typename V>
bool ResultGrid::setCellEntry(Map& map, int c, int r, bool set, V value)
{
    if (c < 0 || r < 0 || c >= colCount() || r >= rowCount())
        return false;
    if (set)
        map[key(c, r)] = value;
    else
        map.erase(key(c, r));
    return true;
}

void ResultGrid::setCellSpan(int c, int r, int cols)
{
    if (setCellEntry(m_spans, c, r, cols > 1, cols))
        applySpans();
}

int ResultGrid::cellSpan(int c, int r) const
{
    const auto it = m_spans.find(key(c, r));
    // The count as it was set, not as cut at the edge.
    return it == m_spans.end() ? 1 : it->second;
}

void ResultGrid::setCellBold(int c, int r, bool bold)
{
    if (setCellEntry(m_bold, c, r, bold, true))
        changed(c, r);
}

bool ResultGrid::cellBold(int c, int r) const
{
    return m_bold.contains(key(c, r));
}

void ResultGrid::setCellColor(int c, int r, const QColor& background)
{
    // An invalid colour removes the entry, and the cell goes back to the palette's background.
    if (setCellEntry(m_background, c, r, background.isValid(), background.rgba()))
        changed(c, r);
}

void ResultGrid::setCellTextColor(int c, int r, const QColor& color)
{
    if (setCellEntry(m_foreground, c, r, color.isValid(), color.rgba()))
        changed(c, r);
}

void ResultGrid::setCellAlignment(int c, int r, Qt::Alignment alignment)
{
    // A cell set to the current default gets no entry, so it follows a later change of that
    // default.
    if (setCellEntry(m_alignment, c, r, alignment != m_defaultAlignment, static_cast<int>(alignment)))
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
    // Affects the cells without an alignment of their own.
    reshaped();
}

void ResultGrid::beginUpdate()
{
    // Updates nest, and each call needs its own endUpdate().
    ++m_updateDepth;
}

void ResultGrid::endUpdate()
{
    // An end without a beginning is ignored, so the depth cannot fall below 0.
    if (m_updateDepth == 0)
        return;
    // Just the outermost end rebuilds, and only if something changed: going from 2 to 1 does
    // nothing, from 1 to 0 does the work.
    if (--m_updateDepth == 0 && m_dirty)
        reshaped();
}

std::optional<ResultGrid::Link> ResultGrid::parseLink(std::string_view text)
{
    constexpr std::string_view open = "<a href=\"", close = "</a>";
    // The whole cell must be one link, with nothing before or after it. The opening has 9
    // characters and the end 4, so a text under 13 is refused before the subtractions below could
    // wrap around.
    if (text.substr(0, open.size()) != open || text.size() < open.size() + close.size() ||
        text.substr(text.size() - close.size()) != close)
        return std::nullopt;
    // For target x and text Go this leaves x">Go: the quote is at 1, the target is what precedes
    // it, and the text starts two further on.
    const std::string_view rest = text.substr(open.size(), text.size() - open.size() - close.size());
    const std::size_t quote = rest.find('"');
    // If the quote is the last character, the one after it reads as empty, so the text is refused
    // without reading past the end.
    if (quote == std::string_view::npos || rest.substr(quote + 1, 1) != ">")
        return std::nullopt;
    Link link{std::string(rest.substr(0, quote)), std::string(rest.substr(quote + 2))};
    // Markup inside the link's text is refused, and the cell then shows its raw text.
    if (link.text.find('<') != std::string::npos)
        return std::nullopt;
    return link;
}

void ResultGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // The view handles the release first, so selection works as usual in a grid that allows it.
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Finds body cells only; the fixed row and column are widgets of their own, so links there
    // send no signal from here.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    const int c = index.column() + colOffset(), r = index.row() + rowOffset();
    if (const auto link = linkAt(c, r))
        emit anchorClicked(c, r, QString::fromStdString(link->target));
}

// The top-left cell sits in the view's corner: draw it as a header cell.
bool ResultGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        if (auto* corner = qobject_cast<QAbstractButton*>(watched)) {
            QStyleOptionHeader opt;
            // Starts from the button's own state and palette; the colours of cell (0, 0) replace
            // parts of it where they are set.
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
            paintOver(painter, opt.rect, 0, 0);
            // Stops the button from painting itself over this. Its other events go on to the base
            // class.
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

} // namespace ui
