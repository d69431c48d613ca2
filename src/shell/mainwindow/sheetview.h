#pragma once
// The data sheet's view, MainGrid: a table view over SheetModel whose header
// views are grid row 0 and column 0. The horizontal header shows the column
// names with their type icons, the vertical header the row names with their
// symbol glyphs; a delegate draws the binary view and gives the colour,
// symbol and type cells their combo-box editors.
//
// The document's SelectionState is the selection; the view mirrors it
// (showSelection) and reports what the user does as grid cells through its
// signals, which the main window handles. Selections the user drags over
// cells go straight into the selection state as cell ranges.

#include "shell/document/document.h"

#include <QHeaderView>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>

#include <array>
#include <memory>

class SheetModel;
class SheetView;

// A header view that draws the row symbols (vertical) and keeps its presses
// from selecting through the table view: the main window decides.
class SheetHeader : public QHeaderView {
    Q_OBJECT
public:
    SheetHeader(Qt::Orientation orientation, SheetView* view);

    // Sections of data rows (from 3) and data columns (from 4) may be dragged.
    void setDragAllowed(bool allowed);
    bool dragAllowed() const { return m_dragAllowed; }
    // Whether a mouse button went down on this header and is still down.
    bool mouseDown() const { return m_mouseDown; }
    // The width a section needs to show its text and icon whole.
    int contentWidth(int logicalIndex) const { return sectionSizeFromContents(logicalIndex).width(); }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    SheetView* m_view;
    bool m_dragAllowed = false;
    bool m_mouseDown = false;
};

// Draws the binary view over data cells and creates the combo editors.
class CellText;

class SheetDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    SheetDelegate(shell::Document& doc, SheetView* view);
    ~SheetDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // The editor that is open, if any.
    QWidget* openEditor() const { return m_editor; }

    // Whether a cell's shown text is a number, drawn right-aligned.
    static bool isNumber(int col, int row, const std::string& shown);
    // The shown text of a number, rounded to fit the cell in that font.
    static std::string fittedNumber(const QFont& font, const QRect& cell, const std::string& shown);

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    shell::Document& m_doc;
    SheetView* m_view;
    std::unique_ptr<CellText> m_text;
    mutable QPointer<QWidget> m_editor;
};

class SheetView : public QTableView, private shell::DocumentListener {
    Q_OBJECT
public:
    SheetView(shell::Document& doc, QWidget* parent = nullptr);
    ~SheetView() override;

    shell::Document& document() const { return m_doc; }
    SheetModel* sheetModel() const { return m_model; }
    SheetHeader* columnHeader() const { return m_columnHeader; }
    SheetHeader* rowHeader() const { return m_rowHeader; }

    // The model index of grid cell (col, row), both from 1.
    QModelIndex cellIndex(int col, int row) const;
    // The rectangle of a grid cell in viewport coordinates; of a header
    // cell (row 0 or column 0) in that header's coordinates.
    QRect cellRect(int col, int row) const;

    // The binary view of data cells ("Binary" on the toolbar).
    void setBinaryView(bool on);
    bool binaryView() const { return m_binary; }
    // Dragging data rows and columns by their headers ("Drag rows/columns").
    void setDragAllowed(bool allowed);
    // The image symbols [1..8] that the row headers draw; may be null.
    void setSymbolImages(const std::array<QImage, 9>* images) { m_images = images; }
    const QImage* symbolImage(int k) const;

    // Makes the view show the document's selection (and focus cell). With
    // keepScroll the scroll position stays as it is.
    void showSelection(bool keepScroll = false);
    // Scrolls so that grid cell (col, row) is the first scrolled cell.
    void scrollToOrigin(int col, int row);
    // Ends any cell edit, keeping what was typed.
    void endEdit();

signals:
    // A cell or a header cell was pressed (grid cell; 0 for a header).
    void cellClicked(int col, int row);
    void fixedCellClicked(int col, int row);
    void fixedCellDoubleClicked(int col, int row);
    // A data column or row was dragged onto grid column or row `to`.
    void columnDropped(int from, int to);
    void rowDropped(int from, int to);
    // Files were dropped on the sheet (local paths, in their order).
    void filesDropped(const QStringList& files);
    // The clipboard keys and select all, pressed in the sheet.
    void copyRequested();
    void cutRequested();
    void pasteRequested();
    void selectAllRequested();
    // Delete or Backspace outside an edit: empty the selected cells.
    void clearRequested();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    // Enter moves down, after committing an edit or without one.
    void keyPressEvent(QKeyEvent* e) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SheetHeader;
    // DocumentListener
    void scrollOriginChanged() override;
    void selectionChanged() override;
    void attributesShownChanged() override;

    void moveDown();
    // Widens the data columns among model columns first..last whose names
    // would be cut; the document's widths stay as the user set them.
    void fitColumnNames(int first, int last);
    void headerPressed(Qt::Orientation orientation, int logicalIndex);
    void headerEntered(Qt::Orientation orientation, int logicalIndex);
    void sectionMovedByUser(Qt::Orientation orientation, int logicalIndex, int oldVisual, int newVisual);
    void afterReset();
    void showAttributes();
    void applyColumnWidths();
    void trackScroll();
    bool isComboCell(const QModelIndex& index) const;

    shell::Document& m_doc;
    SheetModel* m_model = nullptr;
    SheetHeader* m_columnHeader = nullptr;
    SheetHeader* m_rowHeader = nullptr;
    SheetDelegate* m_delegate = nullptr;
    const std::array<QImage, 9>* m_images = nullptr;
    bool m_binary = false;
    bool m_mirroring = false; // the view is being set from the document
    int m_sectionAnchor = -1; // first header section of a drag over headers
    Qt::KeyboardModifiers m_pressModifiers;
};
