/*
 * Builds the main window around one Document, which the toolbar, the sheet view and the menu
 * commands all work on. The window listens to the document and keeps its title and check boxes in
 * step with it. Edit operations first end the cell edit in progress, then call a shell function on
 * the document. What a click selects depends on the selection mode, which the click mode radios
 * set. The document is created before the view that reads it and outlives it. Closing asks about
 * unsaved work, then stops running tasks.
 */
#include "shell/mainwindow/mainform.h"

#include "base/platformrandom.h"
#include "graph/render/pictures.h"
#include "numlib/random.h"
#include "shell/datatools/counterform.h"
#include "shell/document/sheetedit.h"
#include "shell/document/sheetdisplay.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/sheetmodel.h"
#include "shell/mainwindow/sheetview.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/qstrings.h"
#include "ui/tasks.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

using ui::toQString;

// A busy cursor while a long edit runs.
class BusyCursor {
public:
    // Override cursors form a stack, so objects of this class may nest. The destructor takes back
    // exactly one cursor, also when the edit throws.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time for a single override, so copying is ruled
    // out.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

// Null when no main window is registered or when the registered one is not a TmainForm; callers
// have to test for it.
TmainForm* mainForm()
{
    // The one registration is ui::mainForm's.
    return dynamic_cast<TmainForm*>(ui::mainForm());
}

TmainForm::TmainForm(QWidget* parent)
    : QMainWindow(parent),
      // The empty sheet, the flags and the first snapshot (not marking the
      // document changed, undopt 0), the empty lists and image names.
      m_document(std::make_unique<shell::Document>())
{
    // Only the first window registers itself and supplies the pictures. The provider captures
    // this, so the destructor has to withdraw it.
    if (!::mainForm()) {
        ui::setMainForm(this);
        // Plots draw "Image 1" .. "Image 8" from this window's pictures.
        graph::setImageSymbolProvider([this](int k) { return symbolImage(k); });
    }
    setObjectName("mainForm");
    menuBar()->setObjectName("MainMenu");
    buildMainMenu();

    auto* client = new QWidget(this);
    client->setObjectName("client");
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    // buildToolBar creates ToolBar1 without a parent; adding it to this layout makes it a child of
    // client.
    layout->addWidget(ToolBar1);
    MainGrid = new SheetView(*m_document, client);
    // The view gets the address of symbitmaps, not a copy, so later changes to the pictures need
    // only a repaint.
    MainGrid->setSymbolImages(&symbitmaps);
    layout->addWidget(MainGrid, 1);
    setCentralWidget(client);
    // The menu bar takes its height from the window, so it is added to leave the client area at
    // kClientHeight.
    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());

    SheetModel* model = MainGrid->sheetModel();
    connect(model, &SheetModel::cellEdited, this, &TmainForm::MainGridCellEditDone);
    connect(MainGrid, &SheetView::cellClicked, this, &TmainForm::MainGridCellClick);
    connect(MainGrid, &SheetView::fixedCellClicked, this, &TmainForm::MainGridFixedCellClick);
    connect(MainGrid, &SheetView::fixedCellDoubleClicked, this, &TmainForm::MainGridFixedCellDblClick);
    connect(MainGrid, &SheetView::columnDropped, this, &TmainForm::MainGridBeforeColumnDrop);
    connect(MainGrid, &SheetView::rowDropped, this, &TmainForm::MainGridRowDrop);
    connect(MainGrid, &SheetView::filesDropped, this, &TmainForm::MainGridDragDrop);
    connect(MainGrid, &SheetView::copyRequested, this, &TmainForm::MenuItemCopyClick);
    connect(MainGrid, &SheetView::cutRequested, this, &TmainForm::MenuItemCutClick);
    connect(MainGrid, &SheetView::pasteRequested, this, &TmainForm::MenuItemPasteClick);
    connect(MainGrid, &SheetView::selectAllRequested, this, &TmainForm::MenuItemSelallClick);
    // Clearing differs from MenuItemCutClick in that the clipboard keeps what it had.
    connect(MainGrid, &SheetView::clearRequested, this, [this] { shell::cutCells(*m_document); });
    // The changed mark follows the document once a change has been recorded.
    auto markLater = [this] { QTimer::singleShot(0, this, &TmainForm::showModified); };
    // The zero timer runs showModified when control is back in the event loop, when dirtyflag has
    // its new value. With this as the context object, a call still pending when the window is
    // destroyed is dropped.
    connect(model, &QAbstractItemModel::dataChanged, this, markLater);
    connect(model, &QAbstractItemModel::modelReset, this, markLater);
    m_document->addListener(this);
    // The window began to listen only now and was not told of the caption the document started
    // with, so the first title is set by hand.
    captionChanged();

    // The start-up sequence of the generators: one platform draw discarded,
    // then the shared generator seeded once for the whole run.
    base::platformRandom().random(1);
    numlib::setrandomseed(-2);
    numlib::resetnormalspare(0);
    // The eight image symbols start empty (symbitmaps), their names too
    // (the document's symbitmapnames); findstartcol and findstartrow follow
    // the attribute check boxes, both unchecked.
    MainGrid->setFocus();
}

TmainForm::~TmainForm()
{
    // The windows opened over this one may follow the document: they go
    // while it exists (Qt would free them after the members).
    std::vector<QPointer<QWidget>> windows;
    // The pointers are collected before anything is deleted. Deleting one window may take another
    // with it; its QPointer then turns null, and deleting null does nothing.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isWindow())
            windows.emplace_back(w);
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
    // Done after the windows are gone and while m_document still exists, so the document is never
    // left with a pointer to a destroyed listener.
    m_document->removeListener(this);
    // The sheet view reads the document: it goes first.
    delete centralWidget();
    MainGrid = nullptr;
    // A window that never registered must not remove the registration of the one that did.
    if (ui::mainForm() == this) {
        ui::setMainForm(nullptr);
        graph::setImageSymbolProvider({});
    }
}

void TmainForm::buildToolBar()
{
    // Has no parent until the constructor puts it into the client's layout.
    ToolBar1 = new QFrame;
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setFixedHeight(kToolBarHeight);
    auto* bar = new QHBoxLayout(ToolBar1);
    bar->setContentsMargins(4, 0, 4, 2);
    bar->setSpacing(6);
    auto group = [&](const char* name, const char* caption) {
        return ui::added(bar, ui::groupBox(caption, name, ToolBar1));
    };
    // A group's two controls, one close above the other.
    auto stack = [](QGroupBox* group, QWidget* top, QWidget* bottom) {
        auto* column = new QVBoxLayout(group);
        column->setContentsMargins(6, 2, 6, 2);
        column->setSpacing(0);
        column->addWidget(top);
        column->addWidget(bottom);
    };

    showGroup = group("showGroup", "Show");
    rowAttribCheck = ui::checkBox("Row attributes", "rowAttribCheck", showGroup);
    colAttribCheck = ui::checkBox("Column attributes", "colAttribCheck", showGroup);
    stack(showGroup, rowAttribCheck, colAttribCheck);

    clickGroup = group("clickGroup", "Click mode");
    selectRadio = ui::radioButton("Select", "selectRadio", clickGroup, true);
    dragRadio = ui::radioButton("Drag rows/columns", "dragRadio", clickGroup);
    stack(clickGroup, selectRadio, dragRadio);

    editGroup = group("editGroup", "Edit");
    // The toolbar's buttons never take the focus from the sheet.
    auto button = [&](QWidget* parent, const char* name, const char* caption) {
        QPushButton* b = ui::pushButton(caption, name, parent);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    cutButton = button(editGroup, "cutButton", " Cut");
    copyButton = button(editGroup, "copyButton", " Copy");
    pasteButton = button(editGroup, "pasteButton", " Paste");
    selallButton = button(editGroup, "selallButton", " Select all");
    auto* editLayout = new QGridLayout(editGroup);
    editLayout->setContentsMargins(6, 2, 6, 2);
    editLayout->setSpacing(2);
    editLayout->addWidget(cutButton, 0, 0);
    editLayout->addWidget(copyButton, 0, 1);
    editLayout->addWidget(pasteButton, 1, 0);
    editLayout->addWidget(selallButton, 1, 1);

    viewGroup = group("viewGroup", "View");
    bandCheck = ui::checkBox("Bands", "bandCheck", viewGroup);
    squareCheck = ui::checkBox("Binary", "squareCheck", viewGroup);
    recoverButton = button(viewGroup, "recoverButton", "Recover windows");
    // The index of an item is used directly as the document's number of decimals, so the items
    // have to start at zero decimals and rise by one.
    decimalCombo = ui::comboBox("decimalCombo", shell::kDecimalItems, viewGroup);
    decimalCombo->setFocusPolicy(Qt::NoFocus);
    auto* decimalsLabel = ui::named(new QLabel("Decimals:", viewGroup), "decimalsLabel");
    decimalsLabel->setBuddy(decimalCombo);
    auto* viewLayout = new QGridLayout(viewGroup);
    viewLayout->setContentsMargins(6, 2, 6, 2);
    viewLayout->setHorizontalSpacing(8);
    viewLayout->setVerticalSpacing(2);
    viewLayout->addWidget(bandCheck, 0, 0);
    viewLayout->addWidget(squareCheck, 1, 0);
    viewLayout->addWidget(recoverButton, 0, 1, 1, 2);
    viewLayout->addWidget(decimalsLabel, 1, 1);
    viewLayout->addWidget(decimalCombo, 1, 2);
    bar->addStretch(1);

    // The signals are connected after the controls have their first state. Checking selectRadio
    // above therefore runs no handler, which matters because the handlers use MainGrid and the
    // constructor creates it after the toolbar.
    connect(rowAttribCheck, &QCheckBox::toggled, this, &TmainForm::rowAttribCheckChange);
    connect(colAttribCheck, &QCheckBox::toggled, this, &TmainForm::colAttribCheckChange);
    // Switching modes toggles both radios, one off and one on. Acting only on the one turned on
    // runs a single handler for each switch.
    connect(selectRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            selectRadioChange();
    });
    connect(dragRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            dragRadioChange();
    });
    connect(cutButton, &QPushButton::clicked, this, &TmainForm::MenuItemCutClick);
    connect(copyButton, &QPushButton::clicked, this, &TmainForm::MenuItemCopyClick);
    connect(pasteButton, &QPushButton::clicked, this, &TmainForm::MenuItemPasteClick);
    connect(selallButton, &QPushButton::clicked, this, &TmainForm::MenuItemSelallClick);
    connect(bandCheck, &QCheckBox::toggled, this, &TmainForm::bandCheckChange);
    connect(squareCheck, &QCheckBox::toggled, this, &TmainForm::squareCheckChange);
    connect(recoverButton, &QPushButton::clicked, this, &TmainForm::recoverButtonClick);
    connect(decimalCombo, &QComboBox::currentIndexChanged, this, &TmainForm::decimalComboChange);
}

void TmainForm::captionChanged()
{
    // Qt shows the [*] placeholder as an asterisk while the window is marked modified and hides it
    // otherwise, so showModified never has to rebuild the title.
    setWindowTitle(toQString(m_document->caption()) + "[*]");
    showModified();
}

void TmainForm::showModified()
{
    setWindowModified(m_document->dirtyflag);
}

void TmainForm::attributesShownChanged()
{
    // The check boxes follow the document (initializeGrid hides both).
    const QSignalBlocker rowBlock(rowAttribCheck);
    // Both boxes are blocked before either is set. Otherwise setChecked would run
    // rowAttribCheckChange or colAttribCheckChange and write back to the document that is just
    // reporting its state.
    const QSignalBlocker colBlock(colAttribCheck);
    rowAttribCheck->setChecked(m_document->rowAttributesShown());
    colAttribCheck->setChecked(m_document->colAttributesShown());
}

void TmainForm::symbitmapsChanged()
{
    // Only the row header is repainted; the cells are left alone.
    MainGrid->verticalHeader()->viewport()->update();
}

void TmainForm::commitEdit()
{
    MainGrid->endEdit();
}

void TmainForm::showSheetOrigin()
{
    MainGrid->scrollToTop();
    MainGrid->horizontalScrollBar()->setValue(0);
}

QImage TmainForm::symbolImage(int k) const
{
    // Pictures are stored under their own number, 1 to 8, without shifting to 0. Any other k gives
    // a null image instead of reading past the array.
    return k >= 1 && k <= 8 ? symbitmaps[static_cast<std::size_t>(k)] : QImage();
}

int TmainForm::dictionaryCount() const
{
    return m_document->dictionarynum;
}

std::optional<std::string> TmainForm::dictionaryName(const std::string& code) const
{
    const auto& codes = m_document->dictionarycode;
    // The search covers the smaller of the stored codes and dictionarynum, with a negative count
    // taken as 0. With 3 codes and a dictionarynum of 5 it looks at 3 entries; with a
    // dictionarynum of 2 it ignores the third.
    const std::size_t n = std::min(codes.size(), static_cast<std::size_t>(std::max(m_document->dictionarynum, 0)));
    // The first matching code that has a name at the same index wins. A match beyond the end of
    // dictionaryname is passed over, so the result can be nullopt although the code is listed.
    for (std::size_t k = 0; k < n; ++k)
        if (codes[k] == code && k < m_document->dictionaryname.size())
            return m_document->dictionaryname[k];
    return std::nullopt;
}

std::vector<std::vector<int>> TmainForm::landmarkpolygons() const
{
    return m_document->landmarkpolygons;
}

void TmainForm::setlandmarkpolygons(const std::vector<std::vector<int>>& links)
{
    // Setting the same links again must not mark the document as changed.
    if (links == m_document->landmarkpolygons)
        return;
    m_document->landmarkpolygons = links;
    // Set before captionChanged, which reads the flag to show the changed mark.
    m_document->dirtyflag = true;
    captionChanged();
}

void TmainForm::setSymbolImage(int k, const QImage& image)
{
    // Numbers outside 1 to 8 are ignored without notice. The name in symbitmapnames stays as it
    // is, since only the picture is replaced here.
    if (k < 1 || k > 8)
        return;
    symbitmaps[static_cast<std::size_t>(k)] = image;
    symbitmapsChanged();
}

// --- Edit operations ---------------------------------------------------------------------------

void TmainForm::MenuItemCopyClick()
{
    MainGrid->endEdit();
    const std::string text = shell::copyText(*m_document);
    // The length is passed along, so the text is converted in full and not just up to a first zero
    // byte.
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TmainForm::MenuItemCutClick()
{
    MainGrid->endEdit();
    BusyCursor busy;
    // The copy has to come first, because cutCells empties the cells that copyText reads.
    MenuItemCopyClick();
    shell::cutCells(*m_document);
}

void TmainForm::MenuItemPasteClick()
{
    pasteText(QGuiApplication::clipboard()->text());
}

bool TmainForm::pasteText(const QString& text)
{
    MainGrid->endEdit();
    // Also the case when the clipboard holds no text, so such a paste leaves the sheet unchanged
    // and returns false.
    if (text.isEmpty())
        return false;
    BusyCursor busy;
    // pasteText receives a view into these bytes, so they are kept in a named variable that lives
    // until the call returns.
    const QByteArray utf8 = text.toUtf8();
    const auto [col, row] = shell::pasteOrigin(*m_document);
    return shell::pasteText(*m_document, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), col,
                            row);
}

void TmainForm::MenuItemSelallClick()
{
    MainGrid->endEdit();
    shell::Document& doc = *m_document;
    doc.selection.setFocus(1, 1);
    // Row 0 and column 0 are the headers and are included in the counts. A sheet with a colCount
    // of 10 is selected from column 1 to column 9.
    doc.selection.selectCells(1, 1, doc.sheet.colCount() - 1, doc.sheet.rowCount() - 1);
    MainGrid->showSelection();
    MainGrid->scrollToOrigin(1, 1);
}

void TmainForm::undo()
{
    // Text still in the cell editor is committed first, so that undo starts from a sheet that
    // contains it.
    MainGrid->endEdit();
    m_document->undo();
}

void TmainForm::redo()
{
    MainGrid->endEdit();
    m_document->redo();
}

void TmainForm::initializeGrid()
{
    MainGrid->endEdit();
    m_document->initializeGrid();
}

void TmainForm::showSelection()
{
    MainGrid->showSelection();
}

// --- Sheet events ------------------------------------------------------------------------------

void TmainForm::MainGridCellEditDone(int ACol, int ARow)
{
    // The type icon and the colour follow the texts; the edit is one undo entry.
    m_document->undosavecell(ACol, ARow);
}

void TmainForm::MainGridCellClick(int ACol, int ARow)
{
    // Handles clicks in every mode but smCellRange for plain cells, and clicks on headers in the
    // row and column modes. The cell test needs both indexes at 1 or more and the header tests
    // need one of them at 0, so one click takes at most one of the branches, even if selectCells
    // changes the mode.
    shell::SelectionState& s = m_document->selection;
    if (s.mode() != shell::smCellRange && ACol >= 1 && ARow >= 1) {
        s.selectCells(ACol, ARow, ACol, ARow);
        s.setFocus(ACol, ARow);
        MainGrid->showSelection(true);
    }
    if ((s.mode() == shell::smColumnRange || s.mode() == shell::smDisjunctColumn) && ACol == 0 && ARow >= 1)
        selectWholeRow(ARow);
    else if ((s.mode() == shell::smRowRange || s.mode() == shell::smDisjunctRow) && ACol >= 1 && ARow == 0)
        selectWholeColumn(ACol);
}

void TmainForm::MainGridFixedCellClick(int ACol, int ARow)
{
    // Header clicks outside smCellRange are left to MainGridCellClick. In smCellRange a click at
    // column 0, row 3 selects row 3, and the corner at 0, 0 selects nothing.
    if (m_document->selection.mode() != shell::smCellRange)
        return;
    if (ACol == 0 && ARow >= 1)
        selectWholeRow(ARow);
    else if (ACol >= 1 && ARow == 0)
        selectWholeColumn(ACol);
}

void TmainForm::selectWholeRow(int row)
{
    MainGrid->endEdit();
    // The second argument is the last column, one less than colCount() because that count includes
    // the header column.
    m_document->selection.selectRow(row, m_document->sheet.colCount() - 1);
    MainGrid->showSelection(true);
}

void TmainForm::selectWholeColumn(int col)
{
    MainGrid->endEdit();
    m_document->selection.selectColumn(col, m_document->sheet.rowCount() - 1);
    MainGrid->showSelection(true);
}

void TmainForm::MainGridFixedCellDblClick(int ACol, int ARow)
{
    // The corner cell has both indexes 0 and takes this branch, so it switches the row attributes.
    // toggle() sends the toggled signal, which passes the new state to the document through
    // rowAttribCheckChange.
    if (ACol == 0)
        rowAttribCheck->toggle();
    else if (ARow == 0)
        colAttribCheck->toggle();
}

bool TmainForm::MainGridBeforeColumnDrop(int FromColumn, int ToColumn)
{
    // The edit ends before the columns move, so that its text is stored in the cell where it was
    // typed and not in whichever column takes that index.
    MainGrid->endEdit();
    return shell::moveColumn(*m_document, FromColumn, ToColumn);
}

bool TmainForm::MainGridRowDrop(int FromRow, int ToRow)
{
    MainGrid->endEdit();
    return shell::moveRow(*m_document, FromRow, ToRow);
}

void TmainForm::MainGridDragDrop(const QStringList& files)
{
    // Only the first of several dropped files is opened; openfile asks about unsaved changes
    // before it replaces the document.
    if (!files.isEmpty())
        openfile(files.first());
}

// --- Toolbar -----------------------------------------------------------------------------------

void TmainForm::rowAttribCheckChange()
{
    m_document->setRowAttributesShown(rowAttribCheck->isChecked());
}

void TmainForm::colAttribCheckChange()
{
    m_document->setColAttributesShown(colAttribCheck->isChecked());
}

void TmainForm::selectRadioChange()
{
    MainGrid->setDragAllowed(false);
    // Sets the mode in which MainGridCellClick selects a single cell on a click in the sheet and a
    // whole row on a click in column 0.
    m_document->selection.setMode(shell::smDisjunctColumn);
    MainGrid->showSelection(true);
}

void TmainForm::dragRadioChange()
{
    MainGrid->setDragAllowed(true);
    // With smNone neither click handler selects a row or column from its header, which leaves the
    // header free for dragging.
    m_document->selection.setMode(shell::smNone);
    MainGrid->showSelection(true);
}

void TmainForm::bandCheckChange()
{
    MainGrid->setAlternatingRowColors(bandCheck->isChecked());
}

void TmainForm::squareCheckChange()
{
    MainGrid->setBinaryView(squareCheck->isChecked());
}

void TmainForm::decimalComboChange()
{
    // A combo box without a current item reports index -1, which becomes 0 decimals. The field is
    // set directly, so this does not mark the document as changed.
    m_document->decimals = std::max(decimalCombo->currentIndex(), 0);
    MainGrid->viewport()->update();
}

void TmainForm::recoverButtonClick()
{
    ui::WindowRegistry::instance().raiseAll();
}

// --- Closing -----------------------------------------------------------------------------------

bool TmainForm::FormCloseQuery()
{
    // A cell being edited is committed first, so that its text counts as a change.
    MainGrid->endEdit();
    // The counter writes its counts into the sheet when it closes: it closes
    // first, so that unwritten counts are asked about like any other change.
    for (TcounterForm* counter : findChildren<TcounterForm*>())
        counter->close();
    // Confirming goes on with closing and saves nothing. Refusing keeps the window open, but the
    // counters closed above stay closed.
    if (m_document->dirtyflag && !ui::Dialogs::confirm(kUnsavedChangesQuestion))
        return false;
    // Every other window asks its own question (points to delete) while the
    // main window is still there; a No keeps the program open.
    std::vector<QPointer<QWidget>> others;
    // The windows are listed first, because closing one changes the set of top-level widgets.
    // Hidden windows are left out, so they ask nothing.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible())
            others.emplace_back(window);
    // Closing one window may free or hide another, so both are tested again just before close().
    // The first window that refuses ends the loop, and those closed before it remain closed.
    for (const QPointer<QWidget>& window : others)
        if (window && window->isVisible() && !window->close())
            return false;
    return true;
}

void TmainForm::closeEvent(QCloseEvent* event)
{
    // Ignoring the event is what tells Qt to keep the window open.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    // No computation outlives the program: running tasks are cancelled and
    // waited for before the windows go.
    ui::shutdown();
    // Sent only once the tasks have stopped, so whoever handles it finds no computation still
    // running.
    emit closed();
}
