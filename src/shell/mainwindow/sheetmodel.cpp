/*
 * Presents a document's sheet to Qt's table views. The sheet's first row and column serve as
 * headers, so model cell (0, 0) is grid cell (1, 1), and the sizes here are one less than the
 * sheet's. The model holds no cell text, only the announced row and column counts. An edit goes
 * through setData into the sheet; the model listens to the sheet, and sheetChanged turns its
 * changes into the signals that make the views refresh.
 */
#include "shell/mainwindow/sheetmodel.h"

#include "base/colors.h"
#include "shell/document/document.h"
#include "shell/document/sheetdisplay.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/typeicons.h"
#include "ui/qstrings.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

namespace {

using ui::toQString;

// The length is passed along, so text after an embedded zero byte is kept.
QString toQString(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

SheetModel::SheetModel(shell::Document& doc, QObject* parent)
    : QAbstractTableModel(parent), m_doc(doc), m_rows(std::max(doc.sheet.rowCount() - 1, 0)),
      m_cols(std::max(doc.sheet.colCount() - 1, 0))
{
    // The model keeps a reference to the document and stays registered until its destructor, so
    // the document must outlive it.
    m_doc.sheet.addListener(this);
}

SheetModel::~SheetModel()
{
    m_doc.sheet.removeListener(this);
}

int SheetModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gives 0, as Qt expects of a flat model.
    return parent.isValid() ? 0 : m_rows;
}

int SheetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant SheetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int col = gridCol(index), row = gridRow(index);
    const shell::Sheet& sheet = m_doc.sheet;
    switch (role) {
    case Qt::DisplayRole:
        return toQString(shell::shownText(sheet, col, row, m_doc.decimals));
    case Qt::EditRole:
        // The editor gets the stored text, not the shown text with its decimals setting applied,
        // so opening and closing an editor does not replace the value by its display form.
        return toQString(sheet.text(col, row));
    case Qt::BackgroundRole:
        if (const auto argb = shell::cellBackground(sheet, col, row))
            return QBrush(QColor::fromRgba(*argb));
        return {};
    case Qt::ForegroundRole:
        // Readable text on a dark colour swatch.
        if (col == shell::kColorCol && row >= shell::kFirstDataRow &&
            base::darkSwatch(shell::rowColor(sheet.text(col, row))))
            return QBrush(Qt::white);
        return {};
    default:
        return {};
    }
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const shell::Sheet& sheet = m_doc.sheet;
    // Section numbers start at 0 after the header. Horizontal section 0 reads column 1 of the
    // header row, and vertical section 4 reads row 5 of the header column.
    const int col = orientation == Qt::Horizontal ? section + 1 : shell::kHeaderCol;
    const int row = orientation == Qt::Vertical ? section + 1 : shell::kHeaderRow;
    switch (role) {
    case Qt::DisplayRole:
        return toQString(shell::shownText(sheet, col, row, m_doc.decimals));
    case Qt::DecorationRole:
    // Both roles start from the column's type text. IconNameRole returns the icon's name, possibly
    // empty, while DecorationRole returns the icon itself, or nothing when there is no name.
    case IconNameRole: {
        if (orientation != Qt::Horizontal || col < shell::kFirstDataCol)
            return {};
        const std::string_view name = shell::typeIconName(sheet.text(col, shell::kTypeRow));
        if (role == IconNameRole)
            return toQString(name);
        if (name.empty())
            return {};
        return typeIcon(name);
    }
    default:
        return QAbstractTableModel::headerData(section, orientation, role);
    }
}

Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (shell::cellEditable(m_doc, gridCol(index), gridRow(index)))
        f |= Qt::ItemIsEditable;
    return f;
}

bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const int col = gridCol(index), row = gridRow(index);
    // Checked again although flags already reports it, because setData can be called directly
    // without going through a view.
    if (!shell::cellEditable(m_doc, col, row))
        return false;
    const QByteArray text = value.toString().toUtf8();
    // No dataChanged is emitted here; that is left to sheetChanged. cellEdited follows once the
    // text is stored, and carries grid coordinates, not model ones.
    m_doc.sheet.setText(col, row, std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    emit cellEdited(col, row);
    return true;
}

void SheetModel::sheetChanged(const shell::SheetChange& change)
{
    const shell::Sheet& sheet = m_doc.sheet;
    // The cached counts are what the views were last told. When they no longer fit the sheet, a
    // cell range is not enough and the views must start over, with the counts replaced between the
    // begin and end calls.
    if (change.layout || sheet.rowCount() - 1 != m_rows || sheet.colCount() - 1 != m_cols) {
        beginResetModel();
        m_rows = std::max(sheet.rowCount() - 1, 0);
        m_cols = std::max(sheet.colCount() - 1, 0);
        endResetModel();
        return;
    }
    if (m_rows == 0 || m_cols == 0)
        return;
    // Model rows and columns of the changed cells, headers left out.
    const int left = std::max(change.left, 1) - 1, right = std::min(change.right, m_cols) - 1;
    // Both ends are inclusive grid numbers. With 10 model rows, a change of grid rows 0 to 3 gives
    // top 0 and bottom 2, and one reaching grid row 50 is cut off at model row 9.
    const int top = std::max(change.top, 1) - 1, bottom = std::min(change.bottom, m_rows) - 1;
    if (left > right || top > bottom)
        return;
    if (change.top <= shell::kTypeRow) {
        // A type decides how the whole column shows.
        emit dataChanged(index(0, left), index(m_rows - 1, right));
    } else {
        emit dataChanged(index(top, left), index(bottom, right));
    }
    // Header texts are not covered by dataChanged, so they need their own signal. It takes section
    // numbers, which equal the model columns computed above.
    if (change.top <= shell::kNameRow)
        emit headerDataChanged(Qt::Horizontal, left, right);
    if (change.left <= shell::kNameCol)
        emit headerDataChanged(Qt::Vertical, top, bottom);
}
