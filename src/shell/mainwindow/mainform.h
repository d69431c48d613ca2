#pragma once
// The program's main window: the toolbar above the data sheet MainGrid, the
// document with its undo history, and the operations that the toolbar, the
// sheet's events and the main menu run. One window per run; mainForm()
// reaches it from everywhere.
//
// The main menu (MainMenu, built from shell/mainwindow/menutable) runs one public
// handler per item, named after the item's component with "Click" appended
// (MenuItemUndoClick, MenuItemPCAClick, ...); files dropped on the sheet and
// the command line go to openfile.

#include "numlib/records.h"
#include "shell/document/document.h"
#include "shell/formats/filereaders.h"
#include "shell/formats/textimport.h"
#include "shell/mainwindow/menuhandlers.h"
#include "shell/mainwindow/menutable.h"
#include "shell/mainwindow/startup.h"
#include "ui/mainservices.h"
#include "ui/widgetsfwd.h"

#include <QImage>
#include <QMainWindow>

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QFrame;
class SheetView;
struct TextImportChoices;

class TmainForm : public QMainWindow, public ui::MainServices, private shell::DocumentListener {
    Q_OBJECT
public:
    explicit TmainForm(QWidget* parent = nullptr);
    ~TmainForm() override;

    // Size of the client area (toolbar and sheet) when the window opens.
    static constexpr int kClientWidth = 768;
    static constexpr int kClientHeight = 576;
    static constexpr int kToolBarHeight = 73;
    static constexpr const char* kUnsavedChangesQuestion = "There are unsaved changes. Do you really want to quit?";

    // The document: the sheet, the selection, undo and the window's fields
    // (dirtyflag, doundo, pasting, PathName, decimals, mainForest, ...).
    shell::Document& document() override { return *m_document; }
    const shell::Document& document() const { return *m_document; }

    // --- Controls (objectName = member name) ----------------------------------------------------
    QFrame* ToolBar1 = nullptr;
    QGroupBox* showGroup = nullptr;
    QCheckBox* rowAttribCheck = nullptr; // "Row attributes"
    QCheckBox* colAttribCheck = nullptr; // "Column attributes"
    QGroupBox* clickGroup = nullptr;
    QRadioButton* selectRadio = nullptr; // "Select"
    QRadioButton* dragRadio = nullptr;   // "Drag rows/columns"
    QGroupBox* editGroup = nullptr;
    QPushButton* cutButton = nullptr;    // " Cut"
    QPushButton* copyButton = nullptr;   // " Copy"
    QPushButton* pasteButton = nullptr;  // " Paste"
    QPushButton* selallButton = nullptr; // " Select all"
    QGroupBox* viewGroup = nullptr;
    QCheckBox* bandCheck = nullptr;       // "Bands"
    QCheckBox* squareCheck = nullptr;     // "Binary"
    QPushButton* recoverButton = nullptr; // "Recover windows"
    QComboBox* decimalCombo = nullptr;    // "Decimals:" "-", "0" .. "4"
    SheetView* MainGrid = nullptr;

    // The pictures of the image symbols "Image 1" .. "Image 8" ([1..8]; empty at start).
    std::array<QImage, 9> symbitmaps;
    // Redraws the row symbols after a picture in symbitmaps changed.
    void symbitmapsChanged();

    // --- Edit operations (Edit menu, toolbar, keys) ----------------------------------------------
    void MenuItemUndoClick() { undo(); }
    void MenuItemRedoClick() { redo(); }
    // Copy: the selection's range to the clipboard as TAB/CR LF text.
    void MenuItemCopyClick();
    // Cut: the same copy, then the selected cells that may be edited emptied;
    // one undo step.
    void MenuItemCutClick();
    // Paste: the clipboard's text from the selection's top-left cell on; one undo step.
    void MenuItemPasteClick();
    // Select all: from row 1 and column 1 to the last row and column,
    // scrolled to the top left; nothing recorded.
    void MenuItemSelallClick();
    // Paste of a given text at the paste origin (the clipboard paste's work).
    bool pasteText(const QString& text);

    // --- Main menu ---------------------------------------------------------------------------------
    // Runs the item with this component name exactly as choosing it in the
    // menu does, and returns when its handler has returned. False (nothing
    // run) for an unknown component, a submenu or an item that is disabled.
    bool runCommand(const QString& component) override;
    void closeMainWindow() override { close(); }
    // True when the item can run: its window or command is registered, or its
    // start-up window exists; always for the main window's own commands.
    bool menuItemAvailable(const shell::MenuRow& row) const;
    // Enables exactly the items that can run (after registrations and at
    // start-up, once the start-up windows exist).
    void refreshMenu();

    // File > Exit: closes the window, so that the close query asks.
    void MenuExitClick() { close(); }
    // Help > Open Help: one more help window on the help index, owned by this window.
    void MenuItemHelp2Click();
    // Plot > Graphics basket: shows the start-up basket window.
    void MenuItemBasketClick();
    // Stratigraphy > Stratigraphic chart and Script > Open scripting: the
    // start-up window's execute, without showform.
    void MenuItemStratchartClick();
    void MenuItemScript2Click();
    // Transform > Evaluate expression: the start-up expression window.
    void MenuItemExprClick();
    // The openers and the other subsystems' commands.
#define ORVO_ROUTED_MENU_HANDLER(component)                                                                            \
    void component##Click()                                                                                            \
    {                                                                                                                  \
        runMenuRow(#component);                                                                                        \
    }
    ORVO_ROUTED_MENU_HANDLERS(ORVO_ROUTED_MENU_HANDLER)
#undef ORVO_ROUTED_MENU_HANDLER

    // Prints a picture of a window's layout (the windows' Print button).
    static void printform(QWidget* layout);

    // Opens a data file as File > Open does. The command line's first
    // argument and the first file dropped on the sheet come here.
    virtual void openfile(const QString& FileName);

    // --- Files (mainfile.cpp; the File menu's commands run these) ---------------------------------
    static constexpr const char* kDiscardQuestion = "There are unsaved changes. Do you really want to delete all?";
    // File > New, Open ..., Save and Save as ...
    void newFile();
    void openFileDialog();
    void saveFile();
    void saveFileAs();
    // The text import window on a file's bytes as openfile read them (its
    // fallback); the window's Import runs importTextLines.
    void readtextfile(const QString& fname, std::string bytes);
    // The text import's work on the sheet, on a worker behind a progress window,
    // the document then named after the file; false with a message when the
    // sheet limits refuse it, with none when cancelled.
    bool importTextLines(const QString& fileName, std::span<const std::string_view> lines,
                         const TextImportChoices& choices, std::string& message);
    // Loads the pictures of the named image slots; a slot whose file does not
    // load loses its name silently.
    void loadImageSymbols(const std::vector<int>& imageSlots);

    // --- The document's routines, as the other windows call them -----------------------------------
    void undo();
    void redo();
    void undosave(bool bound)
    {
        m_document->undosave(bound);
    }
    void initializeGrid();
    void fixgrid()
    {
        m_document->fixgrid();
    }
    void boundgrid(int& maxrow, int& maxcol) const
    {
        m_document->boundgrid(maxrow, maxcol);
    }
    int boundselected(int& toprow, int& botrow, int& leftcol, int& rightcol) const
    {
        return m_document->boundselected(toprow, botrow, leftcol, rightcol);
    }
    // The selection contract (also the windows' ui::mainForm() services).
    bool getarray(numlib::TmyarrayP& arr, bool acceptempty) override
    {
        return m_document->getarray(arr, acceptempty);
    }
    bool getcolumns(numlib::TcolumnsP& columns) override
    {
        return m_document->getcolumns(columns);
    }
    bool getcolumnsSilent(numlib::TcolumnsP& columns) override
    {
        return m_document->getcolumnsSilent(columns);
    }
    // The sheet and image symbol services of ui::mainForm().
    void commitEdit() override;
    void showSheetOrigin() override;
    QImage symbolImage(int k) const override;
    int dictionaryCount() const override;
    std::optional<std::string> dictionaryName(const std::string& code) const override;
    std::vector<std::vector<int>> landmarkpolygons() const override;
    void setlandmarkpolygons(const std::vector<std::vector<int>>& links) override;
    void setSymbolImage(int k, const QImage& image) override;
    static void getgroups_ascolumns(const numlib::TcolumnsP& srcols, numlib::TcolumnsP& destcols)
    {
        shell::Document::getgroups_ascolumns(srcols, destcols);
    }
    static void freearray(numlib::TmyarrayP& arr)
    {
        shell::Document::freearray(arr);
    }
    static void freecolumns(numlib::TcolumnsP& columns)
    {
        shell::Document::freecolumns(columns);
    }
    // Shows the document's selection after a command changed it.
    void showSelection();

    // --- Sheet events (grid cells, both from 0) ----------------------------------------------------
    void MainGridCellEditDone(int ACol, int ARow);
    void MainGridCellClick(int ACol, int ARow);
    void MainGridFixedCellClick(int ACol, int ARow);
    void MainGridFixedCellDblClick(int ACol, int ARow);
    // A data column dropped onto column ToColumn; false when refused.
    bool MainGridBeforeColumnDrop(int FromColumn, int ToColumn);
    // A data row dropped onto row ToRow; false when refused.
    bool MainGridRowDrop(int FromRow, int ToRow);
    void MainGridDragDrop(const QStringList& files);
    // Whole-row and whole-column selection by a header click.
    void selectWholeRow(int row);
    void selectWholeColumn(int col);

    // --- Toolbar handlers -------------------------------------------------------------------------
    void rowAttribCheckChange();
    void colAttribCheckChange();
    void selectRadioChange();
    void dragRadioChange();
    void bandCheckChange();
    void squareCheckChange();
    void decimalComboChange();
    void recoverButtonClick();

    // The close query: true when the window may close (asks when the document changed).
    bool FormCloseQuery();

signals:
    // The window has closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolBar();
    void buildMainMenu();
    // Runs a row by its kind: opener, registered command or start-up window.
    void runMenuRow(const char* component);
    void runStartupExecute(StartupSlot slot);
    void captionChanged() override;
    // The caption's changed mark (windowModified) from the document's flag.
    void showModified();
    void attributesShownChanged() override;
    // True when there are no unsaved changes or the user agrees to drop them.
    bool confirmDiscard();
    bool m_discardConfirmed = false; // the user already agreed to lose unsaved changes
    // The toolbar follows the document after a file was read.
    void documentReplaced();

    std::unique_ptr<shell::Document> m_document;
    // Each item's row, kept as it was when the menu was built.
    std::vector<std::pair<shell::MenuRow, QAction*>> m_menuActions;
};

// The main window of the run (null before it exists and after it is gone):
// ui::mainForm() as the window itself, for the few callers that drive it (its
// sheet view, its image symbols, its menu commands). Windows that need only
// the selection or the document use ui::mainForm().
TmainForm* mainForm();
