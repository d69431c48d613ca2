#pragma once
// The "Script output" window, where scripts put their results: lines of text,
// one graphic of the graph engine and one table. A start-up window: it lives
// for the whole run, every script run shows it and Close only hides it; what
// it holds stays from run to run until a script clears it.

#include "base/arrays.h"
#include "graph/ui/graphhandle.h"
#include "scripting/value.h"
#include "ui/description.h"
#include "ui/widgetsfwd.h"

#include <QWidget>

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace graph {
class PlotBox;
}

class TscriptoutputForm : public QWidget {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Script output", "", {568, 418}};
    explicit TscriptoutputForm(QWidget* parent = nullptr);
    ~TscriptoutputForm() override;

    // The table grows to hold a written cell up to these counts.
    static constexpr int kMaxTableRows = 100000;
    static constexpr int kMaxTableCols = 10000;
    // The most bins a histogram or rose diagram may have.
    static constexpr int kMaxBins = 10000;
    // The most characters one line of the Text tab shows: a longer line shows
    // its beginning and a note, and Copy takes it whole.
    static constexpr std::size_t kMaxShownLine = 10000;

    QWidget* Layout1 = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* closeButton = nullptr;
    QPushButton* copyButton = nullptr;
    QPushButton* printButton = nullptr;
    QTabWidget* TabControl1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QWidget* Panel2 = nullptr;
    QPushButton* graphsetButton = nullptr;
    graph::PlotBox* PaintBox1 = nullptr;
    ui::ResultGrid* Grid1 = nullptr;
    graph::grcontextP grc;

    // Text. During a script run the text, the graph objects and the table
    // cells are charged to the run's memory budget ("Out of memory"), and
    // long output polls the run (a Stop ends it). A line longer than
    // kMaxShownLine characters is cut with a note; its rest is kept for Copy
    // where the budget allows, else the note says it was not kept.
    void textout(std::string line);
    void textout(std::vector<std::string> lines);
    void cleartext();
    // The Text tab's text with every cut line whole, as Copy takes it.
    QString plainText() const;

    // The graphic. Only redrawgraphic, setaxes, drawmatrix, savegraphic to SVG
    // or PDF and a resize render it; the adders only add objects. Colours are
    // ARGB. Vectors and matrices are 1-based.
    void cleargraphic();
    // Rescales both axes to the objects with rounded limits, draws, repaints
    // and processes pending events.
    void redrawgraphic();
    // Sets the ranges, draws, repaints and processes pending events.
    void setaxes(double x1, double x2, double y1, double y2);
    // Writes the graph as it is now to a file by the name's extension (case
    // included): ".svg" and ".pdf" through the graph's export, a failure's
    // text in an error box; ".png", ".jpg", ".jpeg", ".bmp", ".tif", ".tiff"
    // and ".gif" as the bitmap, drawn first. Files are replaced through a
    // temporary file, so a failure leaves the old one whole. Any other
    // extension, or a bitmap that cannot be written, throws
    // std::runtime_error with the reason.
    void savegraphic(const std::string& name);
    void drawline(double x1, double y1, double x2, double y2, std::uint32_t color);
    // A line from (xv[i], yv[i]) to (xv[i + 1], yv[i + 1]) for i = 1..high(xv) - 1,
    // all charged before the first is added.
    void drawpolyline(const scripting::Value& xv, const scripting::Value& yv, std::uint32_t color, char separator);
    void drawrectangle(double x1, double y1, double x2, double y2, std::uint32_t color);
    void drawellipse(double cx, double cy, double major, double minor, double angle, std::uint32_t color);
    void drawtext(double x1, double y1, const std::string& text, std::uint32_t color);
    // A dot at (xv, yv) for reals, else at (xv[i], yv[i]) for i = 1..high(xv).
    void drawpoints(const scripting::Value& xv, const scripting::Value& yv, std::uint32_t color, char separator);
    // The same points as symbols of the named kind; an unknown name adds nothing.
    void drawsymbols(const scripting::Value& xv, const scripting::Value& yv, std::uint32_t color,
                     const std::string& sym, char separator);
    void drawconvexhull(const scripting::Value& xv, const scripting::Value& yv, std::uint32_t color, char separator);
    // More than kMaxBins bins throw std::runtime_error.
    void drawhistogram(const TarrayE& x, int nbins, std::uint32_t color, bool kde);
    void drawbars(const TarrayE& x, std::uint32_t color);
    void drawboxplot(TarrayE x, double xpos, bool outliers);
    void drawrose(const TarrayE& x, int nbins, bool equalarea, bool kde);
    // a[1..m][1..n] as a colour-mapped image over (0, -m)..(n, 0) with its
    // colour scale, drawn at once. A matrix without a present value draws
    // nothing.
    void drawmatrix(const TarrayDD& a, int m, int n, bool interpol);

    // The table: rows and columns counted from 0, no fixed row or column.
    // Only written cells take memory; the run is charged for every cell of
    // the table's size and for the texts it holds.
    void tablesize(int rows, int cols);
    // Writes a cell, growing the table to hold it (within the limits above);
    // a negative or too large index throws std::runtime_error. A rewritten
    // cell gives back the charge of the text it held.
    void tableout(int row, int col, const std::string& s);
    // The table as Copy takes it: TAB between cells, CR LF after each row.
    std::string tableText() const;

    // A script run: from beginRun, setaxes and drawmatrix mark the ranges as
    // set; finishRun redraws, keeping ranges so set, else rescaling. endRun
    // gives back what the run's output was charged.
    void beginRun();
    void finishRun();
    void endRun();

    void closeButtonClick();
    void copyButtonClick();
    void printButtonClick();
    void graphsetButtonClick();

private:
    // Appends lines to the Text tab in blocks, each charged and polled; a
    // cut line is moved into m_cutLines.
    void appendLines(std::span<std::string> lines);
    // Draws the graph into the bitmap and repaints the paint box.
    void render();
    void pointsLoop(const scripting::Value& xv, const scripting::Value& yv, char separator,
                    const std::function<void(double, double)>& add);
    // Charges room for `count` more graph objects, and `bytes` more, to the
    // run's budget before they are added: the object list is grown here, by
    // half at least, and the growth is what is charged.
    void chargeObjects(std::size_t count, std::size_t bytes = 0);
    void checkBins(int nbins) const;
    // Charges a table of that size holding texts of textBytes in all.
    void chargeTable(int rows, int cols, std::size_t textBytes);
    // Shows the table's size and cells in the grid.
    void showTable();

    bool m_rangesSet = false;
    scripting::MemoryCharge m_textCharge;
    scripting::MemoryCharge m_graphCharge;
    scripting::MemoryCharge m_tableCharge;
    // A cut line of the Text tab, by the number of the text block holding
    // it: the line, where its unshown rest begins, and the length of the
    // note shown instead.
    struct CutLine {
        std::string line;
        std::size_t restFrom = 0;
        int noteLength = 0;
    };
    std::map<int, CutLine> m_cutLines;
    // The table's written cells by row and column (row in the high half),
    // its size and the bytes of its texts.
    std::unordered_map<std::uint64_t, std::string> m_cells;
    int m_tableRows = 0;
    int m_tableCols = 0;
    std::size_t m_tableTextBytes = 0;
};
