/*
 * Keeps the sheet, the names of its file and the undo history in step. Each history entry is
 * either a whole grid or the new text of one cell, and carries a sheet revision, a document number
 * and a serial. Comparing revisions tells whether the cells changed since an entry was made;
 * comparing serials tells whether an entry holds what the file holds, from which undo and redo set
 * dirtyflag. Column widths travel with whole-grid entries, while trees and chart values stay
 * outside the history.
 */
#include "shell/document/document.h"

#include "base/messages.h"
#include "shell/document/selection.h"
#include "shell/document/sheetlayout.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace shell {

Document::Document()
{
    translatenames.resize(10000);
    dictionarycode.resize(3001);
    dictionaryname.resize(3001);
    initializeGrid();
    doundo = true;
    dictionarynum = 0;
    dirtyflag = false;
    first = true;
    pasting = false;
    getcolumns_silent = false;
    // With first still true this clears first and leaves dirtyflag false. Since
    // m_awaitingFileEntry starts true, the entry, serial 1, is also noted as matching the file of
    // document 0.
    undosave(false);
    m_history.setUndopt(0);
    mainForest = std::make_unique<numlib::Forest>();
}

Document::~Document()
{
    numlib::disposeforest(mainForest);
}

template <typename F>
void Document::notify(F f)
{
    // Works on a copy, so a listener may add or remove listeners during its call without upsetting
    // the loop.
    const auto listeners = m_listeners;
    for (DocumentListener* l : listeners)
        (l->*f)();
}

void Document::addListener(DocumentListener* listener)
{
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void Document::removeListener(DocumentListener* listener)
{
    std::erase(m_listeners, listener);
}

void Document::setCaption(std::string caption)
{
    if (caption == m_caption)
        return;
    m_caption = std::move(caption);
    notify(&DocumentListener::captionChanged);
}

void Document::setRowAttributesShown(bool shown)
{
    setAttributesShown(m_rowAttributes, shown, m_findcol, &Document::firstsearchcol);
}

void Document::setColAttributesShown(bool shown)
{
    setAttributesShown(m_colAttributes, shown, m_findrow, &Document::firstsearchrow);
}

void Document::setAttributesShown(bool& flag, bool shown, int& findpos, int (Document::*firstsearch)() const)
{
    if (shown == flag)
        return;
    flag = shown;
    // The flag must be set first, because firstsearch reads it: showing the row attributes moves
    // the search column from 4 to 1.
    findpos = (this->*firstsearch)();
    notify(&DocumentListener::attributesShownChanged);
}

double Document::columnWidth(int col) const
{
    const auto it = m_widths.find(col);
    return it == m_widths.end() ? kDefaultColumnWidth : it->second;
}

void Document::setColumnWidth(int col, double width)
{
    if (width == kDefaultColumnWidth)
        m_widths.erase(col);
    else
        m_widths[col] = width;
}

bool Document::insertColumns(int at, int count)
{
    if (!sheet.insertColumns(at, count))
        return false;
    std::map<int, double> moved;
    // Inserting 2 columns at 5 moves the width of column 5 to 7 and leaves column 4 alone.
    for (const auto& [c, w] : m_widths)
        moved.emplace(c >= at ? c + count : c, w);
    m_widths.swap(moved);
    return true;
}

void Document::deleteColumns(int at, int count)
{
    const int before = sheet.colCount();
    sheet.deleteColumns(at, count);
    // Measured from the sheet, in case it deletes fewer columns than asked. With 3 removed at 6,
    // the widths of 6 to 8 are dropped and that of 9 moves to 6.
    const int removed = before - sheet.colCount();
    if (removed == 0)
        return;
    std::map<int, double> moved;
    for (const auto& [c, w] : m_widths) {
        if (c < at)
            moved.emplace(c, w);
        else if (c >= at + removed)
            moved.emplace(c - removed, w);
    }
    m_widths.swap(moved);
}

void Document::initializeGrid()
{
    layOutEmptySheet(sheet);
    setRowAttributesShown(false);
    setColAttributesShown(false);
    selection.setFocus(1, 1);
    selection.selectCells(kFirstDataCol, kFirstDataRow, kFirstDataCol, kFirstDataRow);
    notify(&DocumentListener::selectionChanged);
}

void Document::fixgrid()
{
    shell::fixgrid(sheet);
}

void Document::boundgrid(int& maxrow, int& maxcol) const
{
    shell::boundgrid(sheet, maxrow, maxcol);
}

int Document::boundselected(int& toprow, int& botrow, int& leftcol, int& rightcol) const
{
    return shell::boundselected(sheet, selection, toprow, botrow, leftcol, rightcol);
}

bool Document::getarray(numlib::TmyarrayP& arr, bool acceptempty) const
{
    return shell::getarray(sheet, selection, arr, acceptempty);
}

bool Document::getcolumns(numlib::TcolumnsP& columns) const
{
    return shell::getcolumns(sheet, selection, columns, getcolumns_silent);
}

bool Document::getcolumnsSilent(numlib::TcolumnsP& columns)
{
    getcolumns_silent = true;
    bool ok = false;
    // The flag is cleared on the exception path too, or later getcolumns calls would stay silent.
    try {
        ok = getcolumns(columns);
    } catch (...) {
        getcolumns_silent = false;
        throw;
    }
    getcolumns_silent = false;
    return ok;
}

void Document::getgroups_ascolumns(const numlib::TcolumnsP& srcols, numlib::TcolumnsP& destcols)
{
    shell::getgroups_ascolumns(srcols, destcols);
}

void Document::freearray(numlib::TmyarrayP& arr)
{
    shell::freearray(arr);
}

void Document::freecolumns(numlib::TcolumnsP& columns)
{
    shell::freecolumns(columns);
}

undostateT Document::makeEntry(bool wholegrid) const
{
    undostateT e;
    e.wholegrid = wholegrid;
    e.rowcount = sheet.rowCount();
    e.colcount = sheet.colCount();
    e.cursrow = cursrow;
    e.curscol = curscol;
    e.maxrow = e.rowcount - 1;
    e.maxcol = e.colcount - 1;
    e.formcaption = m_caption;
    e.pathname = PathName;
    e.nativefile = nativefile;
    e.docid = m_docid;
    e.revision = sheet.revision();
    if (wholegrid) {
        e.grid = sheet.snapshot();
        e.widths = m_widths;
    }
    return e;
}

void Document::appendEntry(undostateT e)
{
    e.serial = m_nextSerial++;
    // The first entry after startDocument, of either kind, is taken as the file's contents;
    // markSaved can move this note later.
    if (std::exchange(m_awaitingFileEntry, false))
        m_fileEntries[m_docid] = e.serial;
    m_history.append(std::move(e), sheet);
}

void Document::recordSnapshot(bool bound)
{
    undostateT e = makeEntry(true);
    if (bound)
        shell::boundgrid(sheet, e.maxrow, e.maxcol);
    appendEntry(std::move(e));
}

void Document::recordUnrecordedChanges()
{
    // A differing revision means the cells changed with no entry made; without a snapshot first, a
    // step would lose those changes.
    if (!m_history.empty() && sheet.revision() != m_history.entry(m_history.undopt()).revision)
        recordSnapshot(false);
}

void Document::undosave(bool bound)
{
    if (!doundo)
        return;
    recordSnapshot(bound);
    if (first)
        first = false;
    else
        dirtyflag = true;
}

void Document::undosavecell(int col, int row)
{
    const bool inside = col >= 0 && col < sheet.colCount() && row >= 0 && row < sheet.rowCount();
    if (m_history.empty() || !inside ||
        !sheet.changedOnlyCellSince(m_history.entry(m_history.undopt()).revision, col, row)) {
        // Other changes came first: a cell entry replayed over the current
        // entry would miss them, so the whole sheet is recorded instead.
        recordSnapshot(false);
    } else {
        undostateT e = makeEntry(false);
        e.cellcol = col;
        e.cellrow = row;
        // Holds the text after the edit, so the entry can be replayed forward but not reversed;
        // undo has to start from an earlier whole grid.
        e.cellstring = std::string(sheet.text(col, row));
        appendEntry(std::move(e));
    }
    dirtyflag = true;
}

void Document::startDocument()
{
    // The names are filed under the old number before m_docid moves on, so that undo across the
    // opening can bring them back.
    m_leftNames[m_docid] = {m_caption, PathName, nativefile};
    m_docid = m_nextDocid++;
    m_awaitingFileEntry = true;
}

void Document::markSaved()
{
    dirtyflag = false;
    // The save is tied to the current entry only if the revisions agree, that is, if the entry
    // describes the cells as they are now.
    const int pt = m_history.undopt();
    if (pt >= 0 && m_history.entry(pt).revision == sheet.revision())
        m_fileEntries[m_docid] = m_history.entry(pt).serial;
    else
        m_fileEntries.erase(m_docid); // changes no entry records: no entry matches the file
}

void Document::noteSavedBeforeStep()
{
    const int pt = m_history.undopt();
    if (pt < 0 || m_history.entry(pt).revision != sheet.revision())
        return;
    const std::uint64_t serial = m_history.entry(pt).serial;
    const auto it = m_fileEntries.find(m_docid);
    // A clear dirtyflag makes the current entry the saved one, even if another entry was noted
    // before.
    if (!dirtyflag)
        m_fileEntries[m_docid] = serial;
    else if (it != m_fileEntries.end() && it->second == serial)
        m_fileEntries.erase(it); // something beside the cells changed since: no entry matches the file
}

void Document::markAfterStep()
{
    const auto it = m_fileEntries.find(m_docid);
    // Runs after undopt and m_docid have moved, since it looks up both. A document with no noted
    // entry counts as changed.
    dirtyflag = it == m_fileEntries.end() || it->second != m_history.entry(m_history.undopt()).serial;
}

namespace {

bool sameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    // The error_code form returns false instead of throwing when a file is missing. The spelling
    // of the paths then decides: data/x/../a.txt equals data/a.txt.
    if (std::filesystem::equivalent(a, b, ec))
        return true;
    return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

} // namespace

void Document::enterDocument(int docid)
{
    if (docid == m_docid)
        return;
    // Filed before the search below, so the document being left takes part in it: undoing from
    // document 2 to 1 when both name the same file makes 1 untitled.
    m_leftNames[m_docid] = {m_caption, PathName, nativefile};
    m_docid = docid;
    FileName name{"Untitled", "Untitled", false};
    if (const auto it = m_leftNames.find(docid); it != m_leftNames.end()) {
        name = it->second;
        // Contents from before a later document that names the same file
        // must not go over it: they become untitled.
        for (const auto& [id, later] : m_leftNames)
            if (id > docid && name.caption != "Untitled" && sameFile(later.path, name.path))
                name = {"Untitled", "Untitled", false};
        if (name.caption == "Untitled" && it->second.caption != "Untitled")
            m_fileEntries.erase(docid); // no longer tied to its file
    }
    m_caption = name.caption;
    PathName = name.path;
    nativefile = name.native;
}

// Needs a whole-grid entry, as makeEntry fills grid and widths for no other kind.
void Document::restoreEntry(const undostateT& e)
{
    sheet.restore(e.grid);
    m_widths = e.widths;
    enterDocument(e.docid);
    cursrow = e.cursrow;
    curscol = e.curscol;
}

void Document::undo()
{
    recordUnrecordedChanges();
    noteSavedBeforeStep();
    const int pt = m_history.undopt();
    const int w = pt > 0 ? m_history.nearestWholeGrid(pt - 1) : -1;
    if (w < 0) {
        base::showError("Cannot undo");
        return;
    }
    doundo = false;
    sheet.beginUpdate();
    restoreEntry(m_history.entry(w));
    // With a whole grid at 0, cell entries 1 to 3 and undopt 3, the grid is restored and 1 and 2
    // are replayed, leaving out 3.
    for (int k = w + 1; k <= pt - 1; ++k) {
        const undostateT& e = m_history.entry(k);
        sheet.setText(e.cellcol, e.cellrow, e.cellstring);
    }
    m_history.setUndopt(pt - 1);
    // Restamped with the sheet's revision after the replay; otherwise the next
    // recordUnrecordedChanges could take the replay itself for a new change.
    m_history.entry(pt - 1).revision = sheet.revision();
    sheet.endUpdate();
    doundo = true;
    markAfterStep();
    notify(&DocumentListener::captionChanged);
    notify(&DocumentListener::scrollOriginChanged);
}

void Document::redo()
{
    recordUnrecordedChanges();
    noteSavedBeforeStep();
    const int pt = m_history.undopt();
    if (pt < 0 || pt >= m_history.count() - 1) {
        base::showError("Cannot redo");
        return;
    }
    sheet.beginUpdate();
    doundo = false;
    // Going forward needs one entry: a whole grid replaces the sheet, while a cell entry goes over
    // the present contents, which are those of entry pt.
    const undostateT& e = m_history.entry(pt + 1);
    if (e.wholegrid) {
        restoreEntry(e);
    } else {
        sheet.resize(e.rowcount, e.colcount);
        enterDocument(e.docid);
        cursrow = e.cursrow;
        curscol = e.curscol;
        sheet.setText(e.cellcol, e.cellrow, e.cellstring);
    }
    m_history.setUndopt(pt + 1);
    m_history.entry(pt + 1).revision = sheet.revision();
    sheet.endUpdate();
    doundo = true;
    markAfterStep();
    notify(&DocumentListener::captionChanged);
    notify(&DocumentListener::scrollOriginChanged);
}

void Document::appendTrees(numlib::Forest& trees)
{
    if (!mainForest)
        mainForest = std::make_unique<numlib::Forest>();
    // The elements are copied and the source list is then cleared, so no tree is left in two
    // collections.
    mainForest->insert(mainForest->end(), trees.begin(), trees.end());
    trees.clear();
    notify(&DocumentListener::treesChanged);
}

void Document::replaceTrees(numlib::Forest& trees)
{
    numlib::disposeforest(mainForest);
    mainForest = std::make_unique<numlib::Forest>(std::move(trees));
    trees.clear();
    notify(&DocumentListener::treesChanged);
}

void Document::removeTree(std::size_t index)
{
    if (!mainForest || index >= mainForest->size())
        return;
    numlib::disposetree((*mainForest)[index]);
    mainForest->erase(mainForest->begin() + static_cast<std::ptrdiff_t>(index));
    notify(&DocumentListener::treesChanged);
}

void Document::clearTrees()
{
    if (mainForest)
        for (numlib::treeP& t : *mainForest)
            numlib::disposetree(t);
    if (mainForest)
        mainForest->clear();
    notify(&DocumentListener::treesChanged);
}

void Document::applyChart(const StratChartLine* chart, const std::vector<StratPanelLine>& panels)
{
    if (chartLink) {
        const bool columns = chart ? chartLink->applyChart(*chart) : chartLink->holdsColumns();
        if (columns)
            for (const auto& p : panels)
                chartLink->addPanel(p);
        return;
    }
    // Applying a chart line empties the panel list, so a chart line with two panel lines leaves
    // exactly two records. Panel lines alone are added after the existing ones, or dropped when
    // there are none.
    if (chart)
        applyChartLine(stratchart, *chart);
    else if (stratchart.panels.empty())
        return;
    for (const auto& p : panels)
        applyPanelLine(stratchart.panels.emplace_back(), p);
}

StratChartRecord Document::chartForWriting() const
{
    // The linked window's values win, because applyChart no longer updates stratchart once
    // chartLink is set.
    return chartLink ? chartLink->current() : stratchart;
}

} // namespace shell
