#pragma once
// The frame shared by the data-tool windows (the Edit and Transform windows
// that change the sheet in place): the tool window's frame with the window's
// controls above Close, Help and the action button, the sheet's revision
// noted when the window reads its data, and the one way results are written
// back.

#include "numlib/records.h"
#include "shell/document/celltexts.h"
#include "ui/run.h"
#include "ui/toolwindow.h"
#include "ui/widgetsfwd.h"

#include <QString>
#include <QWidget>

#include <cstdint>

class QShowEvent;

namespace shell {
class Document;
}

// The sheet's revision when a data-tool window read its data: the one check
// every data-tool window makes before it writes.
class SheetRevision {
public:
    // The data read now are the sheet as it stands.
    void note();
    // True, after showing shell::kDataChanged, when the sheet changed since
    // the last note.
    bool changed() const;
    // Keeps `fetched` in `into` and notes the revision; false when nothing
    // was fetched.
    bool keep(numlib::TmyarrayP fetched, numlib::TmyarrayP& into);
    // Whether the data the window holds (held) are the sheet as it stands;
    // when the sheet changed since, after shell::kDataChanged, `reread`
    // reads them again and the answer is false.
    template <typename Reread>
    bool current(bool held, Reread reread) const
    {
        if (!held)
            return false;
        if (!changed())
            return true;
        reread();
        return false;
    }

private:
    std::uint64_t m_revision = 0;
};

class DataToolKit : public ui::ToolWindow {
    Q_OBJECT
public:
    // The message for a typed number that does not read.
    static constexpr const char* kInvalidNumber = "Invalid numerical value";

    explicit DataToolKit(QWidget* owner);

    // Where the window's own controls go, above the bottom panel.
    QWidget* client() const { return m_client; }
    QVBoxLayout* clientLayout() const { return m_clientLayout; }

protected:
    // The main window's document; the main window outlives its tool windows.
    static shell::Document& document();
    // The data read now are the sheet as it stands.
    void noteRevision();
    // True, after showing shell::kDataChanged, when the sheet changed since the
    // window last read or wrote it; the window then reads its data again.
    bool dataChanged() const;
    const SheetRevision& revision() const { return m_revision; }
    // Reads the selected block into `into` and notes the revision when
    // `check` finds no fault in it; otherwise shows check's error text,
    // leaves `into` as it was and returns false.
    template <typename Check>
    bool readBlock(numlib::TmyarrayP& into, Check check)
    {
        return m_revision.keep(ui::readSelection(ui::fetch::array, std::move(check)), into);
    }
    // The same for the selected columns, each read on its own.
    template <typename Check>
    bool readColumns(numlib::TcolumnsP& into, Check check)
    {
        numlib::TcolumnsP columns = ui::readSelection(ui::fetch::columns, std::move(check));
        if (!columns)
            return false;
        into = std::move(columns);
        m_revision.note();
        return true;
    }
    // Writes the texts in one update of the sheet (first growing it to
    // rowCount rows when it has fewer), marks the document changed, records
    // one undo snapshot (bound true), and notes the new revision.
    void writeResult(std::vector<shell::CellText> cells, int rowCount = 0);

    void showEvent(QShowEvent* event) override;

private:
    QWidget* m_client;
    QVBoxLayout* m_clientLayout;
    SheetRevision m_revision;
    bool m_tabOrderSet = false;
};
