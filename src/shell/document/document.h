#pragma once
// The document of the main window: the sheet, the selection, the undo history
// and the main window's fields that are not widgets. The main window owns one
// Document and forwards the documented names to it (getarray, getcolumns,
// undosave, boundgrid, ...); the view shows its sheet and mirrors its selection.
//
// Undo rules: commands call undosave after every change they make; the view
// calls undosavecell after every finished cell edit. An entry is only ever
// replayed over the sheet it was recorded on: a single-cell entry is recorded
// only when that edit is the only change since the current entry (else a
// whole-grid snapshot takes its place), and undo or redo over changes that no
// entry records first records them. Every snapshot holds the whole sheet.

#include "numlib/records.h"
#include "shell/document/chartrecord.h"
#include "shell/document/selectionstate.h"
#include "shell/document/sheet.h"
#include "shell/document/undo.h"

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace shell {

// Told about document state that the view shows besides the cells (the
// sheet's own listeners hear of the cells).
class DocumentListener {
public:
    virtual ~DocumentListener() = default;
    // The caption changed (setCaption, or undo and redo restoring it).
    virtual void captionChanged() {}
    // cursrow and curscol were set by undo or redo: scroll there.
    virtual void scrollOriginChanged() {}
    // The selection was replaced by the document (initializeGrid).
    virtual void selectionChanged() {}
    // The attribute rows or columns were shown or hidden.
    virtual void attributesShownChanged() {}
    // Trees were appended to mainForest or the collection was replaced; tree
    // pointers taken from it before may be gone.
    virtual void treesChanged() {}
};

class Document {
public:
    // The document part of the main window's creation: the empty sheet
    // (initializeGrid), the flags, the first undo snapshot (not marking the
    // document changed; undopt 0), empty lists and image names.
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // --- The sheet and the selection --------------------------------------------------------
    Sheet sheet;
    SelectionState selection;

    // --- Fields of the main window -----------------------------------------------------------
    bool dirtyflag = false;         // changed since last opened or saved
    bool doundo = true;             // undosave records
    bool first = true;              // the next snapshot is the initial one (does not mark changed)
    bool getcolumns_silent = false; // getcolumns reads invalid cells as missing
    bool pasting = false;           // a paste into the sheet is in progress
    std::string PathName;           // the current data file
    bool nativefile = false;        // PathName is a native data file (Save writes it as such)
    std::string opendir, savedir;   // folders last used by the open and save dialogs
    int cursrow = 3;                // first scrolled row and column; the view keeps them here
    int curscol = 4;
    int decimals = 0;                               // item index of the displayed-decimals choice ("-", "0".."4")
    std::array<std::string, 9> symbitmapnames;      // [1..8]: file names of the image symbols
    std::vector<std::vector<int>> landmarkpolygons; // landmark links
    std::unique_ptr<numlib::Forest> mainForest;     // the tree collection; owns its trees
    StringList translatenames;                      // [0..9999]: TRANSLATE table of the last Nexus file
    int dictionarynum = 0;                          // entries of the last datum dictionary
    StringList dictionarycode;                      // [0..3000]
    StringList dictionaryname;                      // [0..3000]
    // The stratigraphic chart's values as last read from a file; the chart
    // window, once it exists, links itself and takes over (chartrecord.h).
    StratChartRecord stratchart;
    StratChartLink* chartLink = nullptr;

    // Appends the trees to mainForest, or replaces the collection with them
    // (the old trees disposed), taking ownership and leaving `trees` empty;
    // listeners hear treesChanged.
    void appendTrees(numlib::Forest& trees);
    void replaceTrees(numlib::Forest& trees);
    // Disposes tree `index` (0-based) and removes it, or every tree first to
    // last; listeners hear treesChanged. dirtyflag is left to the caller.
    void removeTree(std::size_t index);
    void clearTrees();
    std::size_t treeCount() const { return mainForest ? mainForest->size() : 0; }
    // A file's chart line (null: none) and panel lines: given to the chart
    // window when linked, else kept in stratchart. Panel lines count only
    // while the chart holds columns (without the window: while it has a record).
    void applyChart(const StratChartLine* chart, const std::vector<StratPanelLine>& panels);
    // The chart's values for the writer.
    StratChartRecord chartForWriting() const;

    // The document title (the main window's caption), "Untitled" at start.
    const std::string& caption() const { return m_caption; }
    void setCaption(std::string caption);

    // Attribute rows 1-2 and columns 1-3 shown or hidden. Showing or hiding
    // them puts the search position back on the first searched column (row).
    bool rowAttributesShown() const { return m_rowAttributes; }
    bool colAttributesShown() const { return m_colAttributes; }
    void setRowAttributesShown(bool shown);
    void setColAttributesShown(bool shown);
    // The first column and row that Find searches: 1 while the attributes are
    // shown, else the first data column (row).
    int firstsearchcol() const { return m_rowAttributes ? 1 : 4; }
    int firstsearchrow() const { return m_colAttributes ? 1 : 3; }
    // The search position: the cell where the next Find begins.
    int findstartcol() const { return m_findcol; }
    int findstartrow() const { return m_findrow; }
    void setFindStart(int col, int row)
    {
        m_findcol = col;
        m_findrow = row;
    }

    // Widths of data columns (pixels); 80 unless set. insertColumns and
    // deleteColumns below keep them with their columns.
    double columnWidth(int col) const;
    void setColumnWidth(int col, double width);
    void resetColumnWidths() { m_widths.clear(); }
    // The widths that are not the default, by column.
    const std::map<int, double>& columnWidths() const { return m_widths; }
    // Sheet column insertion and deletion that also move the widths; insert
    // is refused (false, nothing changed) beyond the sheet limits.
    bool insertColumns(int at, int count);
    void deleteColumns(int at, int count);

    // --- The sheet's layout routines on this document ------------------------------------------
    // Lays out the empty sheet, hides the attributes, focuses (1, 1) and
    // selects the single cell (4, 3) in smCellRange.
    void initializeGrid();
    void fixgrid();
    void boundgrid(int& maxrow, int& maxcol) const;
    int boundselected(int& toprow, int& botrow, int& leftcol, int& rightcol) const;

    // --- The selection contract (selection.h) ---------------------------------------------------
    bool getarray(numlib::TmyarrayP& arr, bool acceptempty) const;
    bool getcolumns(numlib::TcolumnsP& columns) const;
    // getcolumns with getcolumns_silent set for the call and cleared after it.
    bool getcolumnsSilent(numlib::TcolumnsP& columns);
    static void getgroups_ascolumns(const numlib::TcolumnsP& srcols, numlib::TcolumnsP& destcols);
    static void freearray(numlib::TmyarrayP& arr);
    static void freecolumns(numlib::TcolumnsP& columns);

    // --- Undo and redo ---------------------------------------------------------------------------
    // Records a whole-grid snapshot (nothing while doundo is off). bound only
    // sets the entry's maxrow/maxcol; the whole sheet is always stored. The
    // first snapshot clears `first`; every later one sets dirtyflag.
    void undosave(bool bound);
    // Records the single-cell entry after a finished edit of cell (col, row),
    // whatever doundo; sets dirtyflag.
    void undosavecell(int col, int row);
    // Step back and forward; "Cannot undo" / "Cannot redo" through the message
    // sink when there is nothing to step to. dirtyflag then says whether the
    // sheet differs from its file: it is clear only on the entry recorded when
    // the document was opened, made new or last saved (the entry current when
    // an undo or redo started with dirtyflag clear counts as saved too).
    // The caption, PathName and nativefile name where Save writes and are not
    // undone: within one document they stay as the last Save as left them.
    // Stepping onto another document's contents (across an Open or New) gives
    // them the name that document had when it was left, or "Untitled" when a
    // later document names the same file, so that Save never puts them over
    // a file that was opened after them.
    void undo();
    void redo();
    int undopt() const { return m_history.undopt(); }
    const UndoHistory& history() const { return m_history; }
    void setUndoBudget(std::size_t bytes) { m_history.setBudget(bytes); }

    // Marks the sheet as a newly opened or new document: called before the
    // new name is set and before its first snapshot, so that undo and redo
    // can tell its contents (and name) from those of the documents before it.
    void startDocument();
    // The sheet now matches its file (written by Save): clears dirtyflag, and
    // undo and redo clear it again on the current entry.
    void markSaved();

    void addListener(DocumentListener* listener);
    void removeListener(DocumentListener* listener);

private:
    // Shows or hides row or column attributes (flag); on a change the search
    // starts again at the first searched column or row (findpos) and the
    // listeners are told.
    void setAttributesShown(bool& flag, bool shown, int& findpos, int (Document::*firstsearch)() const);
    undostateT makeEntry(bool wholegrid) const;
    void recordSnapshot(bool bound);
    void recordUnrecordedChanges();
    void appendEntry(undostateT e);
    void restoreEntry(const undostateT& e);
    void enterDocument(int docid);
    // Notes before a step whether the current entry matches the file, and
    // after it sets dirtyflag from that.
    void noteSavedBeforeStep();
    void markAfterStep();
    template <typename F>
    void notify(F f);

    std::string m_caption = "Untitled";
    bool m_rowAttributes = false;
    bool m_colAttributes = false;
    int m_findcol = 4;
    int m_findrow = 3;
    std::map<int, double> m_widths;
    UndoHistory m_history;
    // The name a document had when undo or redo left it.
    struct FileName {
        std::string caption;
        std::string path;
        bool native = false;
    };
    int m_docid = 0;
    int m_nextDocid = 1;
    std::map<int, FileName> m_leftNames;
    // Per document, the serial of the entry whose contents its file holds;
    // the next snapshot is that entry while a new document awaits its first.
    std::map<int, std::uint64_t> m_fileEntries;
    bool m_awaitingFileEntry = true;
    std::uint64_t m_nextSerial = 1;
    std::vector<DocumentListener*> m_listeners;
};

} // namespace shell
