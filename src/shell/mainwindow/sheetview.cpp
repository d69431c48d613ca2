/*
 * Shows the document's sheet as a table with its own headers, cell painting and editors, and keeps
 * selection, focus, scroll origin and column widths in step with the document in both directions.
 * User input arrives through Qt's handlers and signals and is written to the document or passed on
 * as signals; document changes come back through listener calls that set the widgets again. The
 * flag m_mirroring guards this loop: while it is set, changes the code makes to the view are not
 * recorded as the user's. The headers note the mouse state and modifiers before Qt handles a
 * press, because the selection code reads them during that press.
 */
#include "shell/mainwindow/sheetview.h"

#include "base/colors.h"
#include "base/format.h"
#include "shell/document/sheetdisplay.h"
#include "shell/document/sheetedit.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/sheetmodel.h"
#include "ui/qstrings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QPainterPath>
#include <QGlyphRun>
#include <QRawFont>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <climits>

namespace {

using ui::toQString;

// The local files a drag carries, in order.
QStringList localFiles(const QMimeData* mime)
{
    QStringList files;
    // A drag without URLs gives an empty list, which the callers treat as a refusal. In a mixed
    // drag the remote URLs are dropped and the local files still count.
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

// Only drags that carry file names are taken; they are opened, never moved.
void acceptFileDrag(QDropEvent* e)
{
    if (localFiles(e->mimeData()).isEmpty() || !(e->possibleActions() & Qt::CopyAction)) {
        e->ignore();
        return;
    }
    // Set explicitly because the proposed action may be a move, after which the source could
    // delete its files.
    e->setDropAction(Qt::CopyAction);
    e->accept();
}

// Draws a row's symbol at the right of its header cell `r`: the glyph box
// spans x from W - 10 to W - 4 and y from H/2 - 3 to H/2 + 3 of the cell.
void drawRowSymbol(QPainter* p, const QRect& r, std::string_view symbol, QColor color, const QImage* image)
{
    // For a cell 40 wide and 18 high, h2 is 9 and the box spans x 30 to 36 and y 6 to 12, measured
    // from the cell's top left corner.
    const double W = r.width(), H = r.height();
    const double x0 = r.left(), y0 = r.top();
    const double h2 = H / 2;
    auto pt = [&](double x, double y) { return QPointF(x0 + x, y0 + y); };
    const QRectF box(pt(W - 10, h2 - 3), pt(W - 4, h2 + 3));
    const QPolygonF diamond{pt(W - 7, h2 - 3), pt(W - 4, h2), pt(W - 7, h2 + 3), pt(W - 10, h2)};
    const QPolygonF triangle{pt(W - 7, h2 - 3), pt(W - 10, h2 + 3), pt(W - 4, h2 + 3)};
    const QPolygonF invTriangle{pt(W - 10, h2 - 3), pt(W - 4, h2 - 3), pt(W - 7, h2 + 3)};

    p->save();
    // A picture symbol takes its width from its aspect ratio and can be wider than the cell; the
    // clip keeps it off the neighbours.
    p->setClipRect(r);
    p->setPen(QPen(color, 1));
    p->setBrush(Qt::NoBrush);
    auto lines = [&](bool plus, bool cross) {
        // Upright and level lines stay sharp without antialiasing, so it is switched on just when
        // diagonals are drawn. For the star it then applies to the upright cross too.
        p->setRenderHint(QPainter::Antialiasing, cross);
        if (plus) {
            p->drawLine(pt(W - 10, h2), pt(W - 4, h2));
            p->drawLine(pt(W - 7, h2 - 3), pt(W - 7, h2 + 3));
        }
        if (cross) {
            p->drawLine(pt(W - 10, h2 - 3), pt(W - 4, h2 + 3));
            p->drawLine(pt(W - 4, h2 - 3), pt(W - 10, h2 + 3));
        }
    };
    auto outline = [&](const QPolygonF& poly) {
        p->setRenderHint(QPainter::Antialiasing, true);
        p->drawPolygon(poly);
    };
    // Leaves the pen and brush changed. That is harmless here because one symbol is drawn per call
    // and the restore at the end puts the painter back.
    auto filled = [&](const QPolygonF& poly) {
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(Qt::NoPen);
        p->setBrush(color);
        p->drawPolygon(poly);
    };
    auto fillEllipse = [&](const QRectF& e) {
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(Qt::NoPen);
        p->setBrush(color);
        p->drawEllipse(e);
    };

    // An unknown text gives a negative index and so an empty name, which matches none of the
    // literal names below.
    const int k = shell::symbolIndex(symbol);
    const std::string_view name = k >= 0 ? shell::kSymbolNames[static_cast<std::size_t>(k)] : std::string_view{};
    if (name == "Plus") {
        lines(true, false);
    } else if (name == "Square") {
        // A one-pixel pen paints one pixel past a rectangle's right and bottom edges, so the box
        // is shrunk by one to keep the outline inside it.
        p->drawRect(box.adjusted(0, 0, -1, -1));
    } else if (name == "Fill square") {
        p->fillRect(box, color);
    } else if (name == "X") {
        lines(false, true);
    } else if (name == "O") {
        p->setRenderHint(QPainter::Antialiasing, true);
        // The half-pixel inset centres the antialiased pen line inside the box, so its outer edge
        // meets the box edge.
        p->drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
    } else if (name == "Diamond") {
        outline(diamond);
    } else if (name == "Star") {
        lines(true, true);
    } else if (name == "Triangle") {
        outline(triangle);
    } else if (name == "Dash") {
        p->fillRect(QRectF(pt(W - 10, h2 - 1), pt(W - 4, h2 + 1)), color);
    } else if (name == "Bar") {
        p->fillRect(QRectF(pt(W - 8, h2 - 3), pt(W - 6, h2 + 3)), color);
    } else if (name == "Oval") {
        p->setRenderHint(QPainter::Antialiasing, true);
        p->drawEllipse(QRectF(pt(W - 9, h2 - 3), pt(W - 5, h2 + 3)).adjusted(0.5, 0.5, -0.5, -0.5));
    } else if (name == "Fill triang") {
        filled(triangle);
    } else if (name == "Inv. triang") {
        outline(invTriangle);
    } else if (name == "Fill inv. tri") {
        filled(invTriangle);
    } else if (name == "Fill diamond") {
        filled(diamond);
    } else if (shell::imageSymbolNumber(name) > 0) {
        // The whole picture, right-aligned, one pixel from the top, bottom and right edges.
        if (image && !image->isNull() && image->height() > 0) {
            // The left edge follows from the aspect ratio: a picture 32 by 16 has a = 2, so in a
            // cell 19 high it starts 2 * 18 = 36 pixels from the right edge.
            const double a = static_cast<double>(image->width()) / image->height();
            p->setRenderHint(QPainter::SmoothPixmapTransform, true);
            p->drawImage(QRectF(pt(W - a * (H - 1), 1), pt(W - 1, H - 1)), *image,
                         QRectF(0, 0, image->width() - 1, image->height() - 1));
        }
    } else if (name == "Label text") {
        // The box is just 6 pixels wide, smaller than the letter in usual fonts, so the text must
        // be allowed to run over it.
        p->drawText(box, Qt::AlignCenter | Qt::TextDontClip, QStringLiteral("T"));
    } else {
        // "Dot" and any text outside the vocabulary.
        fillEllipse(box);
    }
    p->restore();
}

// A colour swatch for the colour editor's list.
const QIcon& swatch(std::size_t i)
{
    // Built at the first call and kept, so that call must come after the application object
    // exists, as pixmaps need it. The icons follow the order of base::namedColors, and the index
    // is not checked.
    static const std::vector<QIcon> icons = [] {
        std::vector<QIcon> out;
        for (const base::NamedColor& c : base::namedColors()) {
            QPixmap pm(14, 14);
            pm.fill(QColor::fromRgba(c.argb));
            QPainter p(&pm);
            p.setPen(Qt::gray);
            p.drawRect(0, 0, 13, 13);
            out.emplace_back(pm);
        }
        return out;
    }();
    return icons[i];
}

} // namespace

// Draws the shown texts of cells. Texts made of digits, signs, separators
// and exponents (nearly every data cell) go out as one glyph run built from
// a table of those characters' glyphs, without shaping; other texts are
// drawn as text. Both share one baseline. Numbers end 3 pixels from the
// cell's right edge, other texts start 3 pixels from its left edge.
class CellText {
public:
    // Nothing is painted until the whole text has been mapped to glyphs. One character outside the
    // table, as in "12a", therefore sends the entire text to drawText, and no part is drawn twice.
    // Pen, font and clip are the caller's.
    void draw(QPainter* p, const QRect& r, const QString& text, bool right)
    {
        const QFont& font = p->font();
        if (font.key() != m_fontKey)
            prepare(font);
        // The y value is the baseline that centres the text: with a cell 20 high, ascent 11 and
        // descent 3, it lies (20 - 14) / 2 + 11 = 14 pixels below the cell's top.
        QPointF origin(r.left() + 3, r.top() + (r.height() - m_height) / 2 + m_ascent);
        QList<quint32> glyphs;
        QList<QPointF> positions;
        glyphs.reserve(text.size());
        positions.reserve(text.size());
        double x = 0;
        for (const QChar ch : text) {
            const int k = m_chars.indexOf(ch);
            if (k < 0 || !m_raw.isValid()) {
                if (right)
                    origin.setX(r.right() - 2 - QFontMetricsF(font).horizontalAdvance(text));
                p->drawText(origin, text);
                return;
            }
            glyphs.push_back(m_glyphs[k]);
            positions.push_back(QPointF(x, 0));
            // Ends as the width of the whole run, which the right alignment below needs.
            x += m_advances[k];
        }
        // QRect::right() is left + width - 1, so subtracting 2 ends the run 3 pixels inside the
        // edge: a cell 50 wide at x = 0 has right() = 49 and the text ends at 47.
        if (right)
            origin.setX(r.right() - 2 - x);
        QGlyphRun run;
        run.setRawFont(m_raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        p->drawGlyphRun(origin, run);
    }

private:
    // Rebuilds the tables for a new font. An invalid m_raw is the sign for "draw as text"; draw
    // tests it before it indexes m_glyphs and m_advances, which may then be empty.
    void prepare(const QFont& font)
    {
        m_fontKey = font.key();
        const QFontMetricsF fm(font);
        m_ascent = fm.ascent();
        m_height = fm.ascent() + fm.descent();
        m_raw = QRawFont::fromFont(font);
        m_glyphs.clear();
        m_advances.clear();
        if (!m_raw.isValid())
            return;
        m_glyphs = m_raw.glyphIndexesForString(m_chars);
        const QList<QPointF> advances = m_raw.advancesForGlyphIndexes(m_glyphs);
        for (const QPointF& a : advances)
            m_advances.push_back(a.x());
        // Glyph index 0 is the font's missing-glyph box, so one such entry is enough to give up
        // the fast path for this font.
        if (m_glyphs.size() != m_chars.size() || m_glyphs.contains(0u))
            m_raw = QRawFont(); // a character without a glyph: draw everything as text
    }

    // The position of a character here is its index in m_glyphs and m_advances. Both are derived
    // from this string in prepare, so a character added here needs no other change. A lower-case
    // "e" is not in it and takes the text path.
    const QString m_chars = QStringLiteral("0123456789.,-+E ");
    QString m_fontKey;
    QRawFont m_raw;
    QList<quint32> m_glyphs;
    QList<double> m_advances;
    double m_ascent = 0;
    double m_height = 0;
};

// --- SheetHeader ------------------------------------------------------------------------------

SheetHeader::SheetHeader(Qt::Orientation orientation, SheetView* view) : QHeaderView(orientation, view), m_view(view)
{
    setObjectName(orientation == Qt::Horizontal ? "MainGridColumnHeader" : "MainGridRowHeader");
    setSectionsClickable(true);
    setHighlightSections(true);
    setSectionResizeMode(QHeaderView::Interactive);
    if (orientation == Qt::Horizontal) {
        // A column may be narrowed to nothing, while a row keeps at least 4 pixels.
        setMinimumSectionSize(0);
        setDefaultSectionSize(shell::kDefaultColumnWidth);
    } else {
        setMinimumSectionSize(4);
        setDefaultSectionSize(shell::kDefaultRowHeight);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
}

// The wish is kept in m_dragAllowed because mousePressEvent switches the header's own movable
// setting for the section under the mouse.
void SheetHeader::setDragAllowed(bool allowed)
{
    m_dragAllowed = allowed;
    setSectionsMovable(allowed);
}

void SheetHeader::mousePressEvent(QMouseEvent* e)
{
    // Both values must be set before the base class sees the press. Its handler emits
    // sectionPressed, and the view then reads the modifiers in headerPressed and the mouse state
    // in selectionCommand.
    m_mouseDown = true;
    m_view->m_pressModifiers = e->modifiers();
    // Only data rows and data columns may be dragged.
    const int logical = logicalIndexAt(e->position().toPoint());
    // Beyond the last section logicalIndexAt gives -1, which the test on logical below turns into
    // "not movable". The setting is worked out anew at each press, since the previous press may
    // have switched it off.
    const int cell = logical + 1;
    setSectionsMovable(m_dragAllowed && logical >= 0 &&
                       (orientation() == Qt::Horizontal ? shell::canDragColumn(cell) : shell::canDragRow(cell)));
    QHeaderView::mousePressEvent(e);
}

void SheetHeader::mouseMoveEvent(QMouseEvent* e)
{
    QHeaderView::mouseMoveEvent(e);
}

void SheetHeader::mouseReleaseEvent(QMouseEvent* e)
{
    // The mouse counts as down until the base class has finished, so selection changes it asks for
    // during the release are still answered with NoUpdate.
    QHeaderView::mouseReleaseEvent(e);
    m_mouseDown = false;
}

void SheetHeader::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Qt sends this event in place of the second press of a double click, so the flag has to be
    // raised here as well; the release that follows clears it.
    m_mouseDown = true;
    QHeaderView::mouseDoubleClickEvent(e);
}

void SheetHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    const int row = logicalIndex + 1;
    if (orientation() != Qt::Vertical || row < shell::kFirstDataRow || !rect.isValid())
        return;
    const shell::Sheet& sheet = m_view->document().sheet;
    const std::string_view symbol = sheet.text(shell::kSymbolCol, row);
    const QColor color = QColor::fromRgba(shell::rowColor(sheet.text(shell::kColorCol, row)));
    painter->save();
    // The "T" of a label symbol is drawn with this font; the restore above has put back the
    // painter's earlier one.
    painter->setFont(font());
    drawRowSymbol(painter, rect, symbol, color, m_view->symbolImage(shell::imageSymbolNumber(symbol)));
    painter->restore();
}

QSize SheetHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    // The glyph box starts 10 pixels from the right edge, so 14 leaves 4 pixels between it and the
    // base class's content.
    if (orientation() == Qt::Vertical)
        size.rwidth() += 14; // room for the symbol glyph
    return size;
}

// --- SheetDelegate ----------------------------------------------------------------------------

SheetDelegate::SheetDelegate(shell::Document& doc, SheetView* view)
    : QStyledItemDelegate(view), m_doc(doc), m_view(view), m_text(std::make_unique<CellText>())
{
}

// Defined here, where CellText is a complete type, because the unique_ptr member needs that to
// delete it.
SheetDelegate::~SheetDelegate() = default;

// A data cell whose shown text reads as a number (with either separator).
bool SheetDelegate::isNumber(int col, int row, const std::string& shown)
{
    // Names, types and other attribute texts stay left-aligned and unrounded even when they
    // consist of digits.
    if (col < shell::kFirstDataCol || row < shell::kFirstDataRow)
        return false;
    std::string text = shown;
    // Both separators are brought to one form before parsing, so "1,5" and "1.5" both read as
    // numbers.
    std::replace(text.begin(), text.end(), ',', '.');
    return base::tryParseReal(text, '.').has_value();
}

// A number as wide as the cell allows: rounded to fewer digits, never cut.
std::string SheetDelegate::fittedNumber(const QFont& font, const QRect& cell, const std::string& shown)
{
    const QFontMetricsF metrics(font);
    // CellText::draw ends a number 3 pixels from the right edge; the other 2 pixels are the gap at
    // the left. A cell 60 wide leaves 55 for the digits.
    const double room = cell.width() - 5;
    return shell::fitNumber(shown, [&](std::string_view t) {
        return metrics.horizontalAdvance(QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()))) <= room;
    });
}

bool SheetDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                              const QModelIndex& index)
{
    // A number shown with fewer digits than it has tells its whole value.
    if (event && event->type() == QEvent::ToolTip && index.isValid()) {
        const int col = SheetModel::gridCol(index), row = SheetModel::gridRow(index);
        // Whether a tip appears depends on the cell's width: the shown text is fitted just as in
        // paint, and if fitting changes it, the stored text is shown. The font and rectangle must
        // match those of paint, or tip and cell would disagree.
        const std::string shown = shell::shownText(m_doc.sheet, col, row, m_doc.decimals);
        if (isNumber(col, row, shown) && fittedNumber(option.font, option.rect, shown) != shown) {
            QToolTip::showText(event->globalPos(), toQString(m_doc.sheet.text(col, row)), view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

void SheetDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Drawn straight from the store: the background (selection, attribute
    // tint or colour swatch), then the binary square or the shown text,
    // clipped to the cell.
    const int col = SheetModel::gridCol(index), row = SheetModel::gridRow(index);
    const shell::Sheet& sheet = m_doc.sheet;
    const QRect& r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    // Disabled wins over active, and a window without focus gets the inactive colours, so the
    // selection dims as it does in standard views.
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                               : QPalette::Inactive;
    const auto background = shell::cellBackground(sheet, col, row);
    if (selected)
        painter->fillRect(r, option.palette.brush(group, QPalette::Highlight));
    else if (background)
        painter->fillRect(r, QColor::fromRgba(*background));

    // A cell without a binary fill still shows its text while binary view is on.
    const auto fill = m_view->binaryView() ? shell::binaryFill(sheet, col, row) : std::nullopt;
    if (fill) {
        // The rectangle from (2, 2) to (W - 3, H - 3), covering the text.
        painter->fillRect(QRect(r.left() + 2, r.top() + 2, r.width() - 5, r.height() - 5), QColor::fromRgba(*fill));
    } else {
        const std::string shown = shell::shownText(sheet, col, row, m_doc.decimals);
        if (!shown.empty()) {
            QColor pen = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
            // White is used just where the dark swatch is really visible; a selected cell is
            // covered by the highlight and keeps the highlighted text colour.
            if (!selected && col == shell::kColorCol && background && base::darkSwatch(*background))
                pen = Qt::white;
            painter->save();
            painter->setPen(pen);
            // Long texts stop 2 pixels before the cell's right edge. Numbers end 3 pixels before
            // it, so the clip does not cut them.
            painter->setClipRect(r.adjusted(0, 0, -2, 0));
            // Decided on the text before fitting, because the answer settles both whether to round
            // and which side to align to.
            const bool number = isNumber(col, row, shown);
            m_text->draw(painter, r, toQString(number ? fittedNumber(painter->font(), r, shown) : shown), number);
            painter->restore();
        }
    }
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies just the base part of the option, such as rectangle, state and palette; the focus
        // option's own background colour has to be filled in separately.
        focus.QStyleOption::operator=(option);
        focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

QWidget* SheetDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    const shell::CellEditor kind = shell::cellEditor(SheetModel::gridCol(index), SheetModel::gridRow(index));
    if (kind == shell::CellEditor::Text) {
        // SheetView::endEdit finds the open editor through m_editor, so both the text editor here
        // and the combo box below must be recorded.
        m_editor = QStyledItemDelegate::createEditor(parent, option, index);
        return m_editor;
    }
    auto* combo = new QComboBox(parent);
    combo->setObjectName("cellCombo");
    switch (kind) {
    case shell::CellEditor::Color: {
        const auto colors = base::namedColors();
        // The index i picks the swatch as well as the name, so this loop must follow the same
        // order as swatch.
        for (std::size_t i = 0; i < colors.size(); ++i)
            combo->addItem(swatch(i), toQString(colors[i].name), QVariant::fromValue<quint32>(colors[i].argb));
        break;
    }
    case shell::CellEditor::Symbol:
        for (std::string_view s : shell::kSymbolEditorItems)
            combo->addItem(toQString(s));
        break;
    default:
        for (std::string_view s : shell::kColumnTypes)
            combo->addItem(toQString(s));
        break;
    }
    // A choice from the list finishes the edit.
    auto* self = const_cast<SheetDelegate*>(this);
    // The signal activated comes from a user's choice and not from setCurrentIndex, so filling the
    // editor in setEditorData does not end the edit at once. The commit must come before the
    // close, while the combo box still holds the chosen text.
    connect(combo, &QComboBox::activated, self, [self, combo](int) {
        emit self->commitData(combo);
        emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
    });
    // Combo editors drop down at the first click.
    QTimer::singleShot(0, combo, [combo] {
        if (combo->isVisible())
            combo->showPopup();
    });
    m_editor = combo;
    return combo;
}

void SheetDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const QString text = index.data(Qt::EditRole).toString();
    const bool color =
        shell::cellEditor(SheetModel::gridCol(index), SheetModel::gridRow(index)) == shell::CellEditor::Color;
    // Qt::MatchFixedString ignores case, so a colour stored as "red" finds "Red" in the list; the
    // other lists need the exact text.
    int k = combo->findText(text, color ? Qt::MatchFixedString : Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A text inserted here is found by findText if the editor is filled again, so it is not added
    // twice. An empty text that is not in the list leaves k at -1, and the combo box starts with
    // nothing chosen.
    if (k < 0 && !text.isEmpty()) {
        // A text outside the list stays choosable as it is.
        combo->insertItem(0, text);
        k = 0;
    }
    combo->setCurrentIndex(k);
}

void SheetDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // Just the text is written, also for colours; the colour value kept as item data is not used
    // here.
    model->setData(index, combo->currentText(), Qt::EditRole);
}

// --- SheetView --------------------------------------------------------------------------------

SheetView::SheetView(shell::Document& doc, QWidget* parent) : QTableView(parent), m_doc(doc)
{
    setObjectName("MainGrid");
    m_columnHeader = new SheetHeader(Qt::Horizontal, this);
    m_rowHeader = new SheetHeader(Qt::Vertical, this);
    // The custom headers go in before setModel, so that they take part in the view's setup with
    // the model.
    setHorizontalHeader(m_columnHeader);
    setVerticalHeader(m_rowHeader);
    m_model = new SheetModel(doc, this);
    setModel(m_model);
    m_delegate = new SheetDelegate(doc, this);
    setItemDelegate(m_delegate);

    // The user can select one rectangle at a time; sets of separate columns or rows come from
    // headerPressed and are put in by showSelection.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);

    // The corner cell: a double click flips the row attributes; it selects nothing.
    if (auto* corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        corner->installEventFilter(this);

    for (SheetHeader* h : {m_columnHeader, m_rowHeader}) {
        const Qt::Orientation o = h->orientation();
        connect(h, &QHeaderView::sectionPressed, this, [this, o](int logical) { headerPressed(o, logical); });
        connect(h, &QHeaderView::sectionEntered, this, [this, o](int logical) { headerEntered(o, logical); });
        connect(h, &QHeaderView::sectionDoubleClicked, this, [this, o](int logical) {
            if (o == Qt::Horizontal)
                emit fixedCellDoubleClicked(logical + 1, 0);
            else
                emit fixedCellDoubleClicked(0, logical + 1);
        });
        // The move is made in the document once the header has finished with the mouse.
        connect(h, &QHeaderView::sectionMoved, this, [this, o](int logical, int oldVisual, int newVisual) {
            QMetaObject::invokeMethod(
                this,
                [this, o, logical, oldVisual, newVisual] { sectionMovedByUser(o, logical, oldVisual, newVisual); },
                Qt::QueuedConnection);
        });
    }
    connect(m_columnHeader, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Attribute columns get a fixed width from showAttributes and are not recorded. Widths set
        // by the code, as in fitColumnNames, run under m_mirroring and are not recorded either.
        if (!m_mirroring && logical + 1 >= shell::kFirstDataCol)
            m_doc.setColumnWidth(logical + 1, size);
    });
    // While the model resets, the scroll bars pass through values that are not the user's.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_mirroring = true; });
    // Connected after setModel, so the base view has handled the reset before afterReset works on
    // it. It also clears the flag raised just above; without it the view would go on ignoring the
    // user's changes.
    connect(m_model, &QAbstractItemModel::modelReset, this, &SheetView::afterReset);
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o, int first, int last) {
        if (o == Qt::Horizontal)
            fitColumnNames(first, last);
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &SheetView::trackScroll);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &SheetView::trackScroll);

    // setModel ran before the connections above were made, so afterReset is called by hand to take
    // over the document's present widths, selection and scroll origin.
    m_doc.addListener(this);
    afterReset();
}

SheetView::~SheetView()
{
    // The document holds a pointer to this view as a listener, so it must be taken back here, and
    // the document must outlive the view.
    m_doc.removeListener(this);
}

QModelIndex SheetView::cellIndex(int col, int row) const
{
    return m_model->cellIndex(col, row);
}

// Takes grid coordinates, where 0 stands for a header. Header rectangles are in that header's own
// coordinates and cell rectangles in the viewport's, so a caller must map them from the matching
// widget. For (0, 0) the index is invalid and the rectangle empty.
QRect SheetView::cellRect(int col, int row) const
{
    if (row == 0 && col >= 1)
        return QRect(m_columnHeader->sectionViewportPosition(col - 1), 0, m_columnHeader->sectionSize(col - 1),
                     m_columnHeader->height());
    if (col == 0 && row >= 1)
        return QRect(0, m_rowHeader->sectionViewportPosition(row - 1), m_rowHeader->width(),
                     m_rowHeader->sectionSize(row - 1));
    return visualRect(cellIndex(col, row));
}

void SheetView::setBinaryView(bool on)
{
    if (on == m_binary)
        return;
    m_binary = on;
    viewport()->update();
}

void SheetView::setDragAllowed(bool allowed)
{
    m_columnHeader->setDragAllowed(allowed);
    m_rowHeader->setDragAllowed(allowed);
}

const QImage* SheetView::symbolImage(int k) const
{
    // The number is used directly as the index, so the image set must have an entry 8. For a null
    // result drawRowSymbol leaves the picture out.
    if (!m_images || k < 1 || k > 8)
        return nullptr;
    return &(*m_images)[static_cast<std::size_t>(k)];
}

void SheetView::showSelection(bool keepScroll)
{
    QItemSelectionModel* sm = selectionModel();
    if (!sm)
        return;
    // Changing the current index can scroll the table to it, so the old position is taken first.
    const int h = horizontalScrollBar()->value(), v = verticalScrollBar()->value();
    const int cols = m_model->columnCount(), rows = m_model->rowCount();
    QItemSelection sel;
    // Takes inclusive grid coordinates and cuts them to the model, which has no header cells.
    // Column 5 with rows 0 to 20 in a sheet of 20 model rows becomes rows 1 to 20, that is model
    // rows 0 to 19. A range left empty by the cut is skipped.
    auto add = [&](int left, int top, int right, int bottom) {
        left = std::max(left, 1);
        top = std::max(top, 1);
        right = std::min(right, cols);
        bottom = std::min(bottom, rows);
        if (left <= right && top <= bottom)
            sel.select(m_model->index(top - 1, left - 1), m_model->index(bottom - 1, right - 1));
    };
    const shell::SelectionState& s = m_doc.selection;
    if (s.mode() == shell::smDisjunctColumn) {
        for (int c : s.selectedColumns())
            add(c, s.top(), c, s.bottom());
    } else if (s.mode() == shell::smDisjunctRow) {
        for (int r : s.selectedRows())
            add(s.left(), r, s.right(), r);
    } else if (!s.isEmpty()) {
        add(s.left(), s.top(), s.right(), s.bottom());
    }
    // The focus cell, or the first shown cell after it when it is hidden
    // (initializeGrid and Select all focus cell (1, 1)).
    int focusCol = std::max(s.focusCol(), 1), focusRow = std::max(s.focusRow(), 1);
    // With columns 1-3 and rows 1-2 hidden, a focus at (1, 1) ends at (4, 3). If no shown cell
    // remains, the index below is invalid and the current cell stays as it is.
    while (focusCol <= cols && isColumnHidden(focusCol - 1))
        ++focusCol;
    while (focusRow <= rows && isRowHidden(focusRow - 1))
        ++focusRow;
    // Without the flag, selectionChanged would write the bounding rectangle back: columns 4 and 7
    // picked separately would become the range 4 to 7. The shifted focus would likewise replace
    // the document's own.
    m_mirroring = true;
    sm->select(sel, QItemSelectionModel::ClearAndSelect);
    const QModelIndex focus = cellIndex(focusCol, focusRow);
    if (focus.isValid() && focus != sm->currentIndex())
        sm->setCurrentIndex(focus, QItemSelectionModel::NoUpdate);
    // Cleared outright, not put back to an earlier value, so a caller that still needs the guard
    // must raise it again.
    m_mirroring = false;
    if (keepScroll) {
        horizontalScrollBar()->setValue(h);
        verticalScrollBar()->setValue(v);
    }
}

void SheetView::scrollToOrigin(int col, int row)
{
    // Pending layout work is done first, because the scroll bars would otherwise still have their
    // old ranges and could cut the values set below.
    executeDelayedItemsLayout();
    updateGeometries();
    // Scrolling counts shown sections only.
    auto shownBefore = [](const QHeaderView* h, int logical) {
        const int visual = h->visualIndex(logical);
        int hidden = 0;
        for (int v = 0; v < visual && hidden < h->hiddenSectionCount(); ++v)
            if (h->isSectionHidden(h->logicalIndex(v)))
                ++hidden;
        // The scroll bars count items, not pixels. For row 10 (logical 9) with rows 1 and 2
        // hidden, the visual index is 9 and the value 9 - 2 = 7. The loop stops early once it has
        // met all hidden sections.
        return visual - hidden;
    };
    // An origin at the first data row or column was recorded at the top or
    // left edge, whatever attributes were shown then: the edge is shown now,
    // attribute rows and columns included.
    if (row >= 1 && row - 1 < m_model->rowCount())
        verticalScrollBar()->setValue(row <= shell::kFirstDataRow ? 0 : shownBefore(m_rowHeader, row - 1));
    if (col >= 1 && col - 1 < m_model->columnCount())
        horizontalScrollBar()->setValue(col <= shell::kFirstDataCol ? 0 : shownBefore(m_columnHeader, col - 1));
    // Near the end of the sheet the scroll bar may stop short of the wanted value, so the origin
    // really reached is recorded.
    trackScroll();
}

void SheetView::endEdit()
{
    QWidget* editor = m_delegate->openEditor();
    // Does nothing unless an edit is under way, so it may be called at any time. The state is
    // tested too, since the delegate remembers the last editor it made.
    if (state() != QAbstractItemView::EditingState || !editor)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void SheetView::mousePressEvent(QMouseEvent* e)
{
    m_pressModifiers = e->modifiers();
    const QModelIndex index = indexAt(e->position().toPoint());
    const bool left = e->button() == Qt::LeftButton;
    // Sent before the base class handles the press, so receivers still find the selection as it
    // was.
    if (index.isValid() && left)
        emit cellClicked(SheetModel::gridCol(index), SheetModel::gridRow(index));
    // The base class may start an edit itself, hence the state test below before edit is called.
    // Presses with Shift or Ctrl are left to selecting.
    QTableView::mousePressEvent(e);
    // Combo editors open at the first click.
    if (index.isValid() && left && isComboCell(index) && (index.flags() & Qt::ItemIsEditable) &&
        state() != QAbstractItemView::EditingState && !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
        edit(index);
}

void SheetView::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Copy)) {
        emit copyRequested();
    } else if (e->matches(QKeySequence::Cut)) {
        emit cutRequested();
    } else if (e->matches(QKeySequence::Paste)) {
        emit pasteRequested();
    } else if (e->matches(QKeySequence::SelectAll)) {
        emit selectAllRequested();
    } else if (state() != QAbstractItemView::EditingState && e->modifiers() == Qt::NoModifier &&
               (e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace)) {
        // Delete with a modifier, or during an edit, goes to the base class instead.
        emit clearRequested();
    } else if (state() != QAbstractItemView::EditingState &&
               (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        moveDown();
    } else {
        QTableView::keyPressEvent(e);
        // The base class decides whether it accepts the key; the keys handled above are accepted
        // below, so they do not travel on to the parent.
        return;
    }
    e->accept();
}

void SheetView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The base class closes the editor first, so the move starts from a view that is no longer
    // editing. Combo choices and endEdit pass NoHint and leave the focus in place.
    QTableView::closeEditor(editor, hint);
    // The delegate ends an edit with Enter by submitting it.
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        moveDown();
}

void SheetView::moveDown()
{
    const QModelIndex current = currentIndex();
    // In the last row the focus stays where it is.
    if (!current.isValid() || current.row() + 1 >= m_model->rowCount())
        return;
    setCurrentIndex(current.sibling(current.row() + 1, current.column()));
}

void SheetView::dragEnterEvent(QDragEnterEvent* e)
{
    acceptFileDrag(e);
}

void SheetView::dragMoveEvent(QDragMoveEvent* e)
{
    // Each move is answered by the same test as the entry, and the base class, with its own rules
    // for dropping items, is not asked.
    acceptFileDrag(e);
}

void SheetView::dropEvent(QDropEvent* e)
{
    const QStringList files = localFiles(e->mimeData());
    if (files.isEmpty() || !(e->possibleActions() & Qt::CopyAction)) {
        e->ignore();
        return;
    }
    e->setDropAction(Qt::CopyAction);
    e->accept();
    emit filesDropped(files);
}

// The base view asks this before it changes the selection for user input. Explicit calls to
// select, as in showSelection, do not pass through here, so headerPressed can still set the
// selection while the mouse is down.
QItemSelectionModel::SelectionFlags SheetView::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // Header presses select through the main window's handlers only.
    if (m_columnHeader->mouseDown() || m_rowHeader->mouseDown())
        return QItemSelectionModel::NoUpdate;
    return QTableView::selectionCommand(index, event);
}

void SheetView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTableView::selectionChanged(selected, deselected);
    if (m_mirroring)
        return;
    // The user selected over cells: a cell range, the bounding rectangle.
    const QItemSelection all = selectionModel()->selection();
    // A cleared selection is not passed on; the document keeps its last range.
    if (all.isEmpty())
        return;
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (const QItemSelectionRange& r : all) {
        left = std::min(left, r.left());
        top = std::min(top, r.top());
        right = std::max(right, r.right());
        bottom = std::max(bottom, r.bottom());
    }
    // From model to grid coordinates: model columns 3 to 5 and rows 2 to 4 become grid columns 4
    // to 6 and rows 3 to 5.
    m_doc.selection.selectCells(left + 1, top + 1, right + 1, bottom + 1);
}

void SheetView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The guard keeps the document's focus when showSelection moves the current cell off a hidden
    // one.
    if (!m_mirroring && current.isValid())
        m_doc.selection.setFocus(SheetModel::gridCol(current), SheetModel::gridRow(current));
}

bool SheetView::eventFilter(QObject* watched, QEvent* event)
{
    if (qobject_cast<QAbstractButton*>(watched) && watched->parent() == this) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            emit fixedCellClicked(0, 0);
            emit cellClicked(0, 0);
            // Returning true swallows the event, so the corner button does not run its usual
            // select-all. The release is swallowed for the same reason. A double click arrives
            // after a first press, so fixedCellClicked is sent before fixedCellDoubleClicked.
            return true;
        case QEvent::MouseButtonRelease:
            return true;
        case QEvent::MouseButtonDblClick:
            emit fixedCellDoubleClicked(0, 0);
            return true;
        default:
            break;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void SheetView::scrollOriginChanged()
{
    scrollToOrigin(m_doc.curscol, m_doc.cursrow);
}

void SheetView::selectionChanged()
{
    showSelection();
}

void SheetView::attributesShownChanged()
{
    showAttributes();
    // showAttributes works under the guard, so the origin that results from hiding or showing
    // sections is recorded afterwards.
    trackScroll();
    viewport()->update();
}

void SheetView::headerPressed(Qt::Orientation orientation, int logicalIndex)
{
    const bool horizontal = orientation == Qt::Horizontal;
    const int col = horizontal ? logicalIndex + 1 : 0;
    const int row = horizontal ? 0 : logicalIndex + 1;
    // A copy, not a reference: it is compared below to learn whether a receiver of the two signals
    // has already changed the selection. If so, that result stands and just the anchor is moved.
    const shell::SelectionState before = m_doc.selection;
    emit fixedCellClicked(col, row);
    emit cellClicked(col, row);
    shell::SelectionState& s = m_doc.selection;
    if (!(s == before)) {
        m_sectionAnchor = logicalIndex;
        return;
    }
    // The grid's own handling: in whole-column (whole-row) mode a click on a
    // column (row) header selects that column (row), Ctrl adds or removes
    // it, Shift extends from the last one clicked.
    const bool columns = horizontal && s.mode() == shell::smDisjunctColumn;
    const bool rows = !horizontal && s.mode() == shell::smDisjunctRow;
    if (!columns && !rows)
        return;
    const int cell = logicalIndex + 1;
    std::vector<int> picked = columns ? s.selectedColumns() : s.selectedRows();
    if (m_pressModifiers & Qt::ControlModifier) {
        const auto it = std::find(picked.begin(), picked.end(), cell);
        if (it == picked.end())
            picked.push_back(cell);
        else
            picked.erase(it);
        m_sectionAnchor = logicalIndex;
    } else if ((m_pressModifiers & Qt::ShiftModifier) && m_sectionAnchor >= 0) {
        // The anchor is not moved here, so further Shift clicks extend from the same place. With
        // the anchor at logical 4, a click on logical 7 picks cells 5 to 8, and one on logical 2
        // then picks 3 to 5.
        picked.clear();
        for (int k = std::min(m_sectionAnchor, logicalIndex); k <= std::max(m_sectionAnchor, logicalIndex); ++k)
            picked.push_back(k + 1);
    } else {
        picked = {cell};
        m_sectionAnchor = logicalIndex;
    }
    // The range starts at 0 and so takes in the header cell, which showSelection cuts off for the
    // view.
    if (columns)
        s.selectColumns(std::move(picked), 0, m_doc.sheet.rowCount() - 1);
    else
        s.selectRows(std::move(picked), 0, m_doc.sheet.colCount() - 1);
    // The scroll position is kept, because the focus cell may lie far from the header clicked and
    // would pull the table away.
    showSelection(true);
}

void SheetView::headerEntered(Qt::Orientation orientation, int logicalIndex)
{
    // Dragging over the headers in whole-column (whole-row) mode selects the stretch.
    shell::SelectionState& s = m_doc.selection;
    const bool horizontal = orientation == Qt::Horizontal;
    const SheetHeader* h = horizontal ? m_columnHeader : m_rowHeader;
    // Where sections may be dragged, this gesture moves them and must not select. The anchor is
    // negative until a header press has set it.
    if (!h->mouseDown() || h->dragAllowed() || m_sectionAnchor < 0)
        return;
    // The stretch is built anew from the anchor, so going back shrinks it: with the anchor at
    // logical 3, entering 6 picks cells 4 to 7, and returning to 5 picks 4 to 6.
    const int first = std::min(m_sectionAnchor, logicalIndex) + 1;
    const int last = std::max(m_sectionAnchor, logicalIndex) + 1;
    std::vector<int> picked;
    for (int k = first; k <= last; ++k)
        picked.push_back(k);
    if (horizontal && s.mode() == shell::smDisjunctColumn)
        s.selectColumns(std::move(picked), 0, m_doc.sheet.rowCount() - 1);
    else if (!horizontal && s.mode() == shell::smDisjunctRow)
        s.selectRows(std::move(picked), 0, m_doc.sheet.colCount() - 1);
    else
        return;
    showSelection(true);
}

void SheetView::sectionMovedByUser(Qt::Orientation orientation, int logicalIndex, int oldVisual, int newVisual)
{
    // The header shows the grid's order again; the document moves the cells.
    SheetHeader* h = orientation == Qt::Horizontal ? m_columnHeader : m_rowHeader;
    // This runs from the event queue, so the section may have been moved again or reset meanwhile;
    // it is put back just if it still stands where the user dropped it.
    if (h->visualIndex(logicalIndex) == newVisual) {
        // Unblocked, the move back would emit sectionMoved again and queue another document move.
        // As the view then hears nothing of it, both viewports are repainted by hand below.
        const QSignalBlocker block(h);
        h->moveSection(newVisual, oldVisual);
    }
    h->viewport()->update();
    viewport()->update();
    const int from = logicalIndex + 1;
    // Column targets are insertion points: column 5 dragged from visual 4 to 7 gives 7 + 1 + 1 =
    // 9, before column 9, and dragged to visual 2 gives 3. Rows report the place itself, so the
    // same drag to visual 7 gives row 8.
    if (orientation == Qt::Horizontal) {
        // Moving right, the insertion point lies after the column passed.
        const int to = newVisual + 1 + (newVisual > oldVisual ? 1 : 0);
        emit columnDropped(from, to);
    } else {
        emit rowDropped(from, newVisual + 1);
    }
}

void SheetView::afterReset()
{
    // The order matters: fitColumnNames skips hidden columns and can just widen, so attributes are
    // hidden and the document's widths applied first. The flag is cleared before scrollToOrigin,
    // so that the origin reached is recorded.
    m_mirroring = true;
    showAttributes();
    applyColumnWidths();
    fitColumnNames(0, m_model->columnCount() - 1);
    m_mirroring = false;
    showSelection();
    scrollToOrigin(m_doc.curscol, m_doc.cursrow);
}

void SheetView::showAttributes()
{
    // The earlier value is put back at the end, because afterReset calls this with the flag
    // already set and relies on it staying so.
    const bool wasMirroring = m_mirroring;
    m_mirroring = true;
    const bool rowAttributes = m_doc.rowAttributesShown(); // columns 1-3
    for (int c = shell::kColorCol; c <= shell::kNameCol && c - 1 < m_model->columnCount(); ++c) {
        setColumnHidden(c - 1, !rowAttributes);
        if (rowAttributes)
            setColumnWidth(c - 1, shell::kAttributeColumnWidth);
    }
    const bool colAttributes = m_doc.colAttributesShown(); // rows 1-2
    for (int r = shell::kTypeRow; r <= shell::kNameRow && r - 1 < m_model->rowCount(); ++r) {
        setRowHidden(r - 1, !colAttributes);
        if (colAttributes)
            setRowHeight(r - 1, shell::kDefaultRowHeight);
    }
    // The row header's width takes in the names of the rows now shown.
    if (m_model->rowCount() >= 2)
        m_rowHeader->headerDataChanged(Qt::Vertical, 0, 1);
    // Still under the guard, since the new header size and hidden sections can change the scroll
    // bars without the user scrolling.
    updateGeometries();
    m_mirroring = wasMirroring;
}

void SheetView::fitColumnNames(int first, int last)
{
    const bool wasMirroring = m_mirroring;
    m_mirroring = true;
    // Attribute columns are passed over, as their width is fixed. For a model without columns,
    // last is -1 and the loop does not run.
    for (int logical = std::max(first, shell::kFirstDataCol - 1); logical <= std::min(last, m_model->columnCount() - 1);
         ++logical) {
        const int needed = m_columnHeader->contentWidth(logical);
        // Columns are widened but not narrowed: a name needing 90 pixels takes a column from 64 to
        // 90 and leaves one of 120 alone.
        if (!isColumnHidden(logical) && needed > columnWidth(logical))
            setColumnWidth(logical, needed);
    }
    m_mirroring = wasMirroring;
}

// The caller must have set m_mirroring; otherwise sectionResized would write these widths back to
// the document during the loop. Widths for columns beyond the model are skipped.
void SheetView::applyColumnWidths()
{
    for (const auto& [col, width] : m_doc.columnWidths())
        if (col - 1 < m_model->columnCount())
            setColumnWidth(col - 1, static_cast<int>(width));
}

void SheetView::trackScroll()
{
    if (m_mirroring)
        return;
    // These are the logical row and column at the viewport's top left, or -1 where there is none,
    // in which case the old origin stays. With rows 1 and 2 hidden and the table at its top, rowAt
    // gives 2 and the origin becomes row 3, which scrollToOrigin turns back into the top edge.
    const int r = rowAt(0), c = columnAt(0);
    if (r >= 0)
        m_doc.cursrow = r + 1;
    if (c >= 0)
        m_doc.curscol = c + 1;
}

bool SheetView::isComboCell(const QModelIndex& index) const
{
    // The same test as in createEditor, so the cells opened by one click are those that get a
    // combo box.
    return shell::cellEditor(SheetModel::gridCol(index), SheetModel::gridRow(index)) != shell::CellEditor::Text;
}
