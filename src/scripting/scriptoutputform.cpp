#include "scripting/scriptoutputform.h"

#include "base/arrays.h"
#include "graph/core/areas.h"
#include "graph/core/boxhistogram.h"
#include "graph/core/ellipses.h"
#include "graph/core/groupoverlays.h"
#include "graph/core/lines.h"
#include "graph/core/matrix.h"
#include "graph/core/pointsymbols.h"
#include "graph/core/builders.h"
#include "graph/core/seriesbuilders.h"
#include "graph/core/texts.h"
#include "graph/render/gifwriter.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/plotbox.h"
#include "scripting/outputvalues.h"
#include "ui/controls.h"
#include "ui/printing.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

#include <array>
#include <limits>
#include <stdexcept>

namespace {

// The bitmap writers by extension, compared with their case.
struct BitmapFormat {
    const char* extension;
    const char* format;
};
constexpr std::array<BitmapFormat, 7> kBitmapFormats = {{{".png", "png"},
                                                         {".jpg", "jpg"},
                                                         {".jpeg", "jpg"},
                                                         {".bmp", "bmp"},
                                                         {".tif", "tif"},
                                                         {".tiff", "tif"},
                                                         {".gif", "gif"}}};

// The extension of a file name: from the last "." of its file part, with the dot.
std::string extensionOf(const std::string& name)
{
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return name.substr(dot);
}

// What one line of the Text tab holds besides its characters, and what one
// table cell holds before its text: charged to a run's budget.
constexpr std::size_t kLineBytes = 128;
constexpr std::size_t kCellBytes = 16;
// Lines, and about as many characters at most, appended to the Text tab at once.
constexpr std::size_t kLinesPerAppend = 1000;
constexpr std::size_t kCharsPerAppend = 32768;

// The bytes of a line's first kMaxShownLine characters: the whole line when
// it is no longer.
std::size_t shownBytes(const std::string& line)
{
    if (line.size() <= TscriptoutputForm::kMaxShownLine)
        return line.size();
    std::size_t characters = 0;
    for (std::size_t i = 0; i < line.size(); ++i)
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80 && characters++ == TscriptoutputForm::kMaxShownLine)
            return i;
    return line.size();
}

// The key of a table cell: its row in the high half, so keys sort row by row.
std::uint64_t cellKey(int c, int r)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(r)) << 32) | static_cast<std::uint32_t>(c);
}

QPushButton* placedButton(const QString& caption, const QString& name, QWidget* panel, int x, int y)
{
    QPushButton* button = ui::pushButton(caption, name, panel);
    button->setGeometry(x, y, 120, 25);
    return button;
}

} // namespace

TscriptoutputForm::TscriptoutputForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("scriptoutputForm");
    ui::describe(*this, description);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Layout1 = ui::named(new QWidget(this), "Layout1");
    outer->addWidget(Layout1);
    auto* layout = new QVBoxLayout(Layout1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    TabControl1 = ui::named(new QTabWidget(Layout1), "TabControl1");
    layout->addWidget(TabControl1, 1);

    auto* textTab = ui::named(new QWidget, "TabItem1");
    auto* textLayout = new QVBoxLayout(textTab);
    textLayout->setContentsMargins(0, 0, 0, 0);
    Memo1 = ui::named(new QPlainTextEdit(textTab), "Memo1");
    Memo1->setReadOnly(true);
    textLayout->addWidget(Memo1);
    TabControl1->addTab(textTab, "Text");

    auto* graphicTab = ui::named(new QWidget, "TabItem2");
    auto* graphicLayout = new QHBoxLayout(graphicTab);
    graphicLayout->setContentsMargins(0, 0, 0, 0);
    graphicLayout->setSpacing(0);
    PaintBox1 = ui::named(new graph::PlotBox(graphicTab), "PaintBox1");
    graphicLayout->addWidget(PaintBox1, 1);
    Panel2 = ui::named(new QWidget(graphicTab), "Panel2");
    Panel2->setFixedWidth(160);
    graphicLayout->addWidget(Panel2);
    graphsetButton = placedButton("Graph settings", "graphsetButton", Panel2, 12, 305);
    TabControl1->addTab(graphicTab, "Graphic");

    auto* tableTab = ui::named(new QWidget, "TabItem3");
    auto* tableLayout = new QVBoxLayout(tableTab);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    Grid1 = ui::named(new ui::ResultGrid(tableTab), "Grid1");
    Grid1->setFixedColumn(false);
    Grid1->setFixedRow(false);
    Grid1->setDefaultRowHeight(20);
    Grid1->setDefaultColWidth(80);
    Grid1->setColWidth(0, 80);
    Grid1->setSelectionMode(QAbstractItemView::NoSelection);
    Grid1->setSize(0, 0);
    tableLayout->addWidget(Grid1);
    TabControl1->addTab(tableTab, "Table");
    TabControl1->setCurrentIndex(0);

    Panel1 = ui::named(new QWidget(Layout1), "Panel1");
    Panel1->setFixedHeight(40);
    layout->addWidget(Panel1);
    closeButton = placedButton("Close", "closeButton", Panel1, 20, 8);
    copyButton = placedButton("Copy", "copyButton", Panel1, 164, 8);
    printButton = placedButton("Print", "printButton", Panel1, 316, 8);
    connect(closeButton, &QPushButton::clicked, this, &TscriptoutputForm::closeButtonClick);
    connect(copyButton, &QPushButton::clicked, this, &TscriptoutputForm::copyButtonClick);
    connect(printButton, &QPushButton::clicked, this, &TscriptoutputForm::printButtonClick);
    connect(graphsetButton, &QPushButton::clicked, this, &TscriptoutputForm::graphsetButtonClick);

    // The graph draws into the paint box's bitmap, 408 x 354 until the box is
    // laid out; a resize keeps the ranges.
    PaintBox1->resizeBitmap(QSize(408, 354));
    grc = graph::newgraph(nullptr, PaintBox1, this);
    graph::setscale(*grc);
}

TscriptoutputForm::~TscriptoutputForm()
{
    graph::freegraph(grc);
}

void TscriptoutputForm::textout(std::string line)
{
    appendLines(std::span<std::string>(&line, 1));
}

void TscriptoutputForm::textout(std::vector<std::string> lines)
{
    appendLines(lines);
}

void TscriptoutputForm::appendLines(std::span<std::string> lines)
{
    // Lines are appended in blocks of kLinesPerAppend lines or about
    // kCharsPerAppend characters, each charged before it is shown; the text
    // box lays out a block at once. kCharsPerAppend characters laid out are
    // as much work as the run does between two looks for the Stop.
    QString block;
    std::size_t count = 0;
    const auto flush = [&] {
        if (count == 0)
            return;
        Memo1->appendPlainText(block);
        scripting::workDone(static_cast<std::size_t>(block.size()) * (scripting::kPollNow / kCharsPerAppend));
        block.clear();
        count = 0;
    };
    for (std::string& line : lines) {
        if (count > 0)
            block += '\n';
        ++count;
        const std::size_t shown = shownBytes(line);
        if (shown == line.size()) {
            m_textCharge.add(kLineBytes + line.size());
            block += QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
            if (count >= kLinesPerAppend || static_cast<std::size_t>(block.size()) >= kCharsPerAppend)
                flush();
            continue;
        }
        // A cut line: its beginning and the note, its rest kept for Copy
        // where the budget allows.
        bool kept = true;
        try {
            m_textCharge.add(kLineBytes + line.size());
        } catch (const scripting::RuntimeError&) {
            m_textCharge.add(kLineBytes + shown);
            kept = false;
        }
        const std::string total = std::to_string(scripting::characterCount(line));
        const QString note = QString::fromStdString(
            kept ? " ... [line cut: " + total + " characters in all; Copy takes the whole line]"
                 : " ... [line cut: " + total + " characters in all; the rest is not kept (out of memory)]");
        block += QString::fromUtf8(line.data(), static_cast<qsizetype>(shown));
        block += note;
        // The note ends the block, so it ends the text's last block.
        flush();
        if (kept)
            m_cutLines[Memo1->document()->lastBlock().blockNumber()] =
                CutLine{std::move(line), shown, static_cast<int>(note.size())};
    }
    flush();
}

QString TscriptoutputForm::plainText() const
{
    QString text = Memo1->toPlainText();
    if (m_cutLines.empty())
        return text;
    // Each note gives way to the rest of its line; a position of the text
    // box's document is the same index of its plain text.
    QString whole;
    qsizetype at = 0;
    for (const auto& [number, cut] : m_cutLines) {
        const QTextBlock b = Memo1->document()->findBlockByNumber(number);
        if (!b.isValid())
            continue;
        const qsizetype noteStart = b.position() + b.length() - 1 - cut.noteLength;
        if (noteStart < at || noteStart + cut.noteLength > text.size())
            continue;
        whole += QStringView(text).mid(at, noteStart - at);
        whole +=
            QString::fromUtf8(cut.line.data() + cut.restFrom, static_cast<qsizetype>(cut.line.size() - cut.restFrom));
        at = noteStart + cut.noteLength;
    }
    whole += QStringView(text).mid(at);
    return whole;
}

void TscriptoutputForm::cleartext()
{
    Memo1->clear();
    m_cutLines.clear();
    m_textCharge = {};
}

void TscriptoutputForm::cleargraphic()
{
    graph::cleargraph(*grc);
    // The room of the objects goes too, as their charge does.
    std::vector<graph::grobject>().swap(grc->grobjects);
    // What a rose or a matrix set for itself goes with it: the equal aspect,
    // the colour scale and the negated y labels.
    grc->equalaspect = false;
    grc->colorscale = false;
    grc->negativey = false;
    m_graphCharge = {};
}

void TscriptoutputForm::chargeObjects(std::size_t count, std::size_t bytes)
{
    std::vector<graph::grobject>& objects = grc->grobjects;
    constexpr std::size_t most = std::numeric_limits<std::size_t>::max() / sizeof(graph::grobject) / 4;
    if (count > most - objects.size() || bytes > std::numeric_limits<std::size_t>::max() / 2)
        throw scripting::RuntimeError("Out of memory");
    const std::size_t needed = objects.size() + count;
    if (needed <= objects.capacity()) {
        m_graphCharge.add(bytes);
        return;
    }
    // The list grows here, not by itself as objects are added, so that what
    // it holds is what was charged.
    const std::size_t capacity = std::max(needed, objects.capacity() + objects.capacity() / 2);
    m_graphCharge.add((capacity - objects.capacity()) * sizeof(graph::grobject) + bytes);
    objects.reserve(capacity);
}

void TscriptoutputForm::checkBins(int nbins) const
{
    if (nbins > kMaxBins)
        throw std::runtime_error("Too many bins: at most " + std::to_string(kMaxBins));
}

void TscriptoutputForm::beginRun()
{
    m_rangesSet = false;
    endRun();
}

void TscriptoutputForm::endRun()
{
    m_textCharge = {};
    m_graphCharge = {};
    m_tableCharge = {};
}

void TscriptoutputForm::render()
{
    graph::drawgraph(*grc);
    PaintBox1->repaint();
}

void TscriptoutputForm::redrawgraphic()
{
    graph::autoscale(*grc, true, true);
    render();
    QCoreApplication::processEvents();
}

void TscriptoutputForm::setaxes(double x1, double x2, double y1, double y2)
{
    grc->xscalestart = x1;
    grc->xscaleend = x2;
    grc->yscalestart = y1;
    grc->yscaleend = y2;
    m_rangesSet = true;
    graph::setscale(*grc);
    render();
    QCoreApplication::processEvents();
}

void TscriptoutputForm::finishRun()
{
    if (!m_rangesSet) {
        redrawgraphic();
        return;
    }
    graph::setscale(*grc);
    render();
}

void TscriptoutputForm::savegraphic(const std::string& name)
{
    const std::string ext = extensionOf(name);
    if (ext == ".svg" || ext == ".pdf") {
        const auto failure =
            graph::exportgraph(*grc, name, ext == ".svg" ? graph::ExportFormat::Svg : graph::ExportFormat::Pdf);
        if (failure)
            ui::showError(*failure);
        PaintBox1->update();
        return;
    }
    const auto* format = std::find_if(kBitmapFormats.begin(), kBitmapFormats.end(),
                                      [&](const BitmapFormat& f) { return ext == f.extension; });
    if (format == kBitmapFormats.end())
        throw std::runtime_error("No picture format for the extension \"" + ext + "\"");
    const QString path = QString::fromStdString(name);
    // The picture of the objects as they are now, as SVG and PDF draw them,
    // not what was last redrawn.
    render();
    const QImage& image = *grc->bitmap;
    if (std::string_view(format->format) == "gif") {
        if (const auto failure = graph::writeGif(image, path))
            throw std::runtime_error(failure->toStdString());
        return;
    }
    if (const auto reason = graph::writeBitmap(image, path, format->format))
        throw std::runtime_error("Could not write " + name + ": " + reason->toStdString());
}

void TscriptoutputForm::drawline(double x1, double y1, double x2, double y2, std::uint32_t color)
{
    chargeObjects(1);
    graph::addline(*grc, x1, y1, x2, y2, 1, color, graph::DashStyle::Solid, -1);
}

void TscriptoutputForm::drawpolyline(const scripting::Value& xv, const scripting::Value& yv, std::uint32_t color,
                                     char separator)
{
    const std::int64_t n = scripting::upperBound(xv);
    chargeObjects(static_cast<std::size_t>(std::max<std::int64_t>(n - 1, 0)));
    for (std::int64_t i = 1; i < n; ++i) {
        graph::addline(*grc, scripting::realElement(xv, i, separator), scripting::realElement(yv, i, separator),
                       scripting::realElement(xv, i + 1, separator), scripting::realElement(yv, i + 1, separator), 1,
                       color, graph::DashStyle::Solid, -1);
        scripting::workDone(1);
    }
}

void TscriptoutputForm::drawrectangle(double x1, double y1, double x2, double y2, std::uint32_t color)
{
    chargeObjects(1);
    graph::addrect(*grc, x1, y1, x2, y2, 1, color, false, false);
}

void TscriptoutputForm::drawellipse(double cx, double cy, double major, double minor, double angle, std::uint32_t color)
{
    chargeObjects(1);
    graph::addellipse(*grc, cx, cy, major, minor, angle, 1, color, graph::DashStyle::Solid, 0, true, false);
}

void TscriptoutputForm::drawtext(double x1, double y1, const std::string& text, std::uint32_t color)
{
    chargeObjects(1, text.size());
    graph::addtext(*grc, x1, y1, 2, color, text, true);
}

void TscriptoutputForm::pointsLoop(const scripting::Value& xv, const scripting::Value& yv, char separator,
                                   const std::function<void(double, double)>& add)
{
    if (xv.kind() != scripting::ValueKind::Array) {
        chargeObjects(1);
        add(xv.toReal(separator), yv.toReal(separator));
        return;
    }
    const std::int64_t n = scripting::upperBound(xv);
    chargeObjects(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
    for (std::int64_t i = 1; i <= n; ++i) {
        add(scripting::realElement(xv, i, separator), scripting::realElement(yv, i, separator));
        scripting::workDone(1);
    }
}

void TscriptoutputForm::drawpoints(const scripting::Value& xv, const scripting::Value& yv, std::uint32_t color,
                                   char separator)
{
    pointsLoop(xv, yv, separator, [&](double x, double y) { graph::adddot(*grc, x, y, 1, color); });
}

void TscriptoutputForm::drawsymbols(const scripting::Value& xv, const scripting::Value& yv, std::uint32_t color,
                                    const std::string& sym, char separator)
{
    pointsLoop(xv, yv, separator, [&](double x, double y) { graph::addsymbol(*grc, x, y, 1, sym, "", color); });
}

void TscriptoutputForm::drawconvexhull(const scripting::Value& xv, const scripting::Value& yv, std::uint32_t color,
                                       char separator)
{
    const std::int64_t n = scripting::upperBound(xv);
    const auto size = static_cast<std::size_t>(std::max<std::int64_t>(n, 0) + 1);
    // The hull's outline and the copies of the points.
    chargeObjects(size, size * 4 * sizeof(double));
    TarrayE x(size, 0.0), y(size, 0.0);
    for (std::int64_t i = 1; i <= n; ++i) {
        x[static_cast<std::size_t>(i)] = scripting::realElement(xv, i, separator);
        y[static_cast<std::size_t>(i)] = scripting::realElement(yv, i, separator);
        scripting::workDone(1);
    }
    const TarrayI groups(size, 1);
    const TarrayCol colours(size, color);
    graph::addconvexhulls(*grc, x, y, groups, 1, colours, false);
}

void TscriptoutputForm::drawhistogram(const TarrayE& x, int nbins, std::uint32_t color, bool kde)
{
    checkBins(nbins);
    chargeObjects(static_cast<std::size_t>(std::max(nbins, 0)) + 2);
    double start = MISSING;
    double end = MISSING;
    graph::addhistogram(*grc, x, 0, 1, color, nbins, start, end, false, kde, false, false, false);
}

void TscriptoutputForm::drawbars(const TarrayE& x, std::uint32_t color)
{
    chargeObjects(x.size());
    graph::addbars(*grc, x, 1.0, 1, 1, TarrayCol(x.size(), color), false);
}

void TscriptoutputForm::drawboxplot(TarrayE x, double xpos, bool outliers)
{
    // The box, its whiskers and an outlier symbol per value at most.
    chargeObjects(x.size() + 16);
    graph::addboxplot(*grc, x, xpos, 1.0, 1, false, outliers, false, 0xFFD2B48Cu);
}

void TscriptoutputForm::drawrose(const TarrayE& x, int nbins, bool equalarea, bool kde)
{
    checkBins(nbins);
    // A sector per bin, and the density curve.
    chargeObjects(static_cast<std::size_t>(std::max(nbins, 0)) + 2);
    graph::addrose(*grc, x, nbins, equalarea, false, true, true, kde, false);
    // A rose is round: one unit has one length on both axes from now until
    // the graphic is cleared.
    grc->equalaspect = true;
}

void TscriptoutputForm::drawmatrix(const TarrayDD& a, int m, int n, bool interpol)
{
    // The colour scale spans the present elements.
    const auto range = graph::presentrange(a);
    if (!range)
        return;
    chargeObjects(1, static_cast<std::size_t>(a.length()) * static_cast<std::size_t>(a.rowlength()) * sizeof(double));
    graph::addmatrix(*grc, a, 0.0, -m, n, 0.0, 0, 0, interpol);
    grc->colorscale = true;
    grc->colorscalemin = range->first;
    grc->colorscalemax = range->second;
    grc->xscalestart = 0.0;
    grc->xscaleend = n;
    grc->yscalestart = -m;
    grc->yscaleend = 0.0;
    grc->negativey = true;
    m_rangesSet = true;
    graph::setscale(*grc);
    render();
}

void TscriptoutputForm::chargeTable(int rows, int cols, std::size_t textBytes)
{
    const std::size_t cells = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    m_tableCharge.resize(cells * kCellBytes + textBytes);
}

void TscriptoutputForm::showTable()
{
    Grid1->setCellSource(m_tableCols, m_tableRows, [this](int c, int r) {
        const auto it = m_cells.find(cellKey(c, r));
        return it == m_cells.end() ? std::string() : it->second;
    });
}

void TscriptoutputForm::tablesize(int rows, int cols)
{
    rows = std::clamp(rows, 0, kMaxTableRows);
    cols = std::clamp(cols, 0, kMaxTableCols);
    // Charged before any cell goes, so that a refused size leaves the table
    // whole. The cells cut away are dropped one by one, each a unit of work
    // polling the run: a Stop leaves the table at its old size, less some of
    // them.
    chargeTable(rows, cols, m_tableTextBytes);
    if (rows < m_tableRows || cols < m_tableCols) {
        for (auto it = m_cells.begin(); it != m_cells.end();) {
            if (static_cast<int>(it->first >> 32) >= rows || static_cast<int>(it->first & 0xFFFFFFFFu) >= cols) {
                m_tableTextBytes -= it->second.size();
                it = m_cells.erase(it);
            } else {
                ++it;
            }
            scripting::workDone(1);
        }
        chargeTable(rows, cols, m_tableTextBytes);
    }
    m_tableRows = rows;
    m_tableCols = cols;
    showTable();
}

void TscriptoutputForm::tableout(int row, int col, const std::string& s)
{
    if (row < 0 || col < 0 || row >= kMaxTableRows || col >= kMaxTableCols)
        throw std::runtime_error("Index out of bounds");
    const int rows = std::max(row + 1, m_tableRows);
    const int cols = std::max(col + 1, m_tableCols);
    const std::uint64_t key = cellKey(col, row);
    const auto it = m_cells.find(key);
    const std::size_t replaced = it == m_cells.end() ? 0 : it->second.size();
    const std::size_t textBytes = m_tableTextBytes - replaced + s.size();
    chargeTable(rows, cols, textBytes);
    if (s.empty()) {
        if (it != m_cells.end())
            m_cells.erase(it);
    } else if (it != m_cells.end()) {
        it->second = s;
    } else {
        m_cells.emplace(key, s);
    }
    m_tableTextBytes = textBytes;
    if (rows != m_tableRows || cols != m_tableCols) {
        m_tableRows = rows;
        m_tableCols = cols;
        showTable();
    } else {
        Grid1->viewport()->update();
    }
    // The column widens to the text, measured on its first characters (cut
    // before a character's continuation bytes) by summed advances: a text
    // laid out whole cost tens of microseconds a call.
    std::size_t head = std::min<std::size_t>(s.size(), 256);
    while (head > 0 && head < s.size() && (static_cast<unsigned char>(s[head]) & 0xC0) == 0x80)
        --head;
    const int width = Grid1->cellTextWidth(std::string_view(s).substr(0, head)) + 12;
    if (width > Grid1->colWidth(col))
        Grid1->setColWidth(col, width);
}

std::string TscriptoutputForm::tableText() const
{
    // Rows without a written cell are written whole at once.
    std::vector<std::uint64_t> keys;
    keys.reserve(m_cells.size());
    for (const auto& cell : m_cells)
        keys.push_back(cell.first);
    std::sort(keys.begin(), keys.end());
    const std::string emptyRow = std::string(static_cast<std::size_t>(std::max(m_tableCols - 1, 0)), '\t') + "\r\n";
    std::string text;
    auto next = keys.begin();
    for (int r = 0; r < m_tableRows; ++r) {
        if (next == keys.end() || static_cast<int>(*next >> 32) != r) {
            text += emptyRow;
            continue;
        }
        for (int c = 0; c < m_tableCols; ++c) {
            if (next != keys.end() && *next == cellKey(c, r))
                text += m_cells.at(*next++);
            text += c + 1 < m_tableCols ? "\t" : "\r\n";
        }
    }
    return text;
}

void TscriptoutputForm::closeButtonClick()
{
    close();
}

void TscriptoutputForm::copyButtonClick()
{
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard)
        return;
    switch (TabControl1->currentIndex()) {
    case 0:
        clipboard->setText(plainText());
        break;
    case 1:
        clipboard->setImage(*grc->bitmap);
        break;
    default:
        clipboard->setText(QString::fromStdString(tableText()));
        break;
    }
}

void TscriptoutputForm::printButtonClick()
{
    ui::printLayout(Layout1);
}

void TscriptoutputForm::graphsetButtonClick()
{
    graph::opengraphsettings(*grc);
}
