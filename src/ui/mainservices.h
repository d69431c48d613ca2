#pragma once
// What the windows ask of the main window: the selection contract, the
// document, the sheet's edit and scroll position and the image symbols. The main window implements it and registers itself at start-up;
// a window reads the selection through the run kit (ui/run.h: a run's
// ui::selection, or ui::readSelection for a tool window), and the data tools
// change the sheet through mainForm()->document(). This is the one way
// windows reach the main window.

#include "numlib/records.h"

#include <QImage>
#include <QString>

#include <optional>
#include <functional>
#include <string>
#include <vector>

namespace shell {
class Document;
}

namespace ui {

class MainServices {
public:
    virtual ~MainServices() = default;
    // The selection as a matrix; on failure the message has been shown.
    virtual bool getarray(numlib::TmyarrayP& arr, bool acceptempty) = 0;
    // The selection column by column; on failure the message has been shown.
    virtual bool getcolumns(numlib::TcolumnsP& columns) = 0;
    // The same with the flag getcolumns_silent set for the call and cleared
    // after it, also on failure: invalid cells are read as missing values. A
    // main window without the flag reads as getcolumns does.
    virtual bool getcolumnsSilent(numlib::TcolumnsP& columns) { return getcolumns(columns); }
    // The open document. A stand-in main window that only serves selections
    // does not override it; asking it then throws std::logic_error.
    virtual shell::Document& document();
    // Ends a cell edit in progress on the sheet, keeping what was typed.
    virtual void commitEdit() {}
    // Scrolls the sheet to its top left corner.
    virtual void showSheetOrigin() {}
    // The picture of image symbol k (1..8); null when it has none.
    virtual QImage symbolImage(int k) const;
    // Sets the picture of image symbol k (1..8; null empties it) and redraws
    // the row symbols.
    virtual void setSymbolImage(int k, const QImage& image);
    // Entries of the datum dictionary last read with a data file (0: none).
    virtual int dictionaryCount() const { return 0; }
    // The dictionary's name of taxon code `code`; nothing when no dictionary
    // is loaded or it does not hold the code.
    virtual std::optional<std::string> dictionaryName(const std::string& code) const;
    // Runs the main-menu item with this component name as choosing it does and
    // returns when its handler has returned; false when nothing ran (unknown
    // component, or an item that cannot run yet).
    virtual bool runCommand(const QString& component)
    {
        (void)component;
        return false;
    }
    // Closes the main window as File > Exit does (asking about unsaved changes).
    virtual void closeMainWindow() {}
    // A copy of the document's landmark links (landmark numbers from 1).
    virtual std::vector<std::vector<int>> landmarkpolygons() const { return {}; }
    // Replaces the landmark links; a list that differs from the stored one
    // marks the document changed.
    virtual void setlandmarkpolygons(const std::vector<std::vector<int>>& links) { (void)links; }
};

// The registered main window; null before it registers.
MainServices* mainForm();

// Registers (or, with null, unregisters) the main window.
void setMainForm(MainServices* main);

} // namespace ui
