/*
 * Turns mini-HTML into the contents of a QTextDocument and shows it in a read-only browser widget.
 * One pass over the text gathers plain characters and hands tags to a builder, which keeps the
 * open elements and writes the gathered text under their merged format before that format or the
 * block changes. Once all text is in, tabs whose stop the line has overrun are found by measuring
 * and replaced. The view keeps the raw text, because a switch between enabled and disabled
 * rebuilds the document from it.
 */
#include "ui/reportview.h"

#include "base/colors.h"
#include "numlib/windowtext.h"

#include <QColor>
#include <QDesktopServices>
#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QFontMetricsF>
#include <QTextLayout>

#include <vector>

namespace ui {

namespace {

// A colour name, also with the "cl"/"cla" prefix, or "#AARRGGBB".
std::optional<QColor> parseColor(const QString& text)
{
    const QString t = text.trimmed();
    auto tryOne = [](const QString& s) -> std::optional<QColor> {
        if (s.isEmpty())
            return std::nullopt;
        if (auto argb = base::tryParseColor(s.toStdString()))
            return QColor::fromRgba(*argb);
        return std::nullopt;
    };
    // The text is tried as it stands before a prefix is cut. "cla" goes before "cl", and a failed
    // try falls through: "clAqua" first leaves "qua", and when that is no colour, "cl" leaves
    // "Aqua".
    if (auto c = tryOne(t))
        return c;
    if (t.startsWith("cla", Qt::CaseInsensitive))
        if (auto c = tryOne(t.mid(3)))
            return c;
    if (t.startsWith("cl", Qt::CaseInsensitive))
        if (auto c = tryOne(t.mid(2)))
            return c;
    return std::nullopt;
}

struct Tag {
    QString name; // lower case
    bool closing = false;
    std::vector<std::pair<QString, QString>> attributes; // names in lower case

    QString attribute(const QString& key) const
    {
        // The first of two attributes with the same name wins, and a missing one gives an empty
        // string. Keys are compared exactly, so ask in lower case, as parseTag() stores them.
        for (const auto& [k, v] : attributes)
            if (k == key)
                return v;
        return {};
    }
    bool has(const QString& key) const
    {
        for (const auto& a : attributes)
            if (a.first == key)
                return true;
        return false;
    }
};

// Reads "<name attr=value ...>" or "</name>"; the text between "<" and ">".
// A malformed tag gives an empty name.
Tag parseTag(QStringView body)
{
    Tag tag;
    qsizetype i = 0;
    const qsizetype n = body.size();
    if (i < n && body[i] == '/') {
        tag.closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    while (i < n && (body[i].isLetterOrNumber()))
        ++i;
    if (i == nameStart || !body[nameStart].isLetter())
        return {};
    tag.name = body.mid(nameStart, i - nameStart).toString().toLower();
    while (i < n) {
        // Slashes between attributes are skipped like blanks, so a self-closing "br/" reads as a
        // plain "br".
        while (i < n && (body[i].isSpace() || body[i] == '/'))
            ++i;
        const qsizetype keyStart = i;
        while (i < n && !body[i].isSpace() && body[i] != '=' && body[i] != '/')
            ++i;
        // No name starts here, either at the end of the body or before a stray "=". The attributes
        // read so far are kept and the rest is ignored.
        if (i == keyStart)
            break;
        const QString key = body.mid(keyStart, i - keyStart).toString().toLower();
        while (i < n && body[i].isSpace())
            ++i;
        QString value;
        if (i < n && body[i] == '=') {
            ++i;
            while (i < n && body[i].isSpace())
                ++i;
            if (i < n && (body[i] == '"' || body[i] == '\'')) {
                const QChar quote = body[i++];
                const qsizetype valueStart = i;
                // Without a closing quote the value takes the rest of the body.
                while (i < n && body[i] != quote)
                    ++i;
                value = body.mid(valueStart, i - valueStart).toString();
                if (i < n)
                    ++i;
            } else {
                // An unquoted value ends at white space only, so the slashes of an address stay in
                // it.
                const qsizetype valueStart = i;
                while (i < n && !body[i].isSpace())
                    ++i;
                value = body.mid(valueStart, i - valueStart).toString();
            }
        }
        tag.attributes.emplace_back(key, value);
    }
    return tag;
}

// Writes one mini-HTML text into a document at m_cursor. Text waits in m_pending until flush()
// inserts it under a single format, so whatever changes the format or the block has to flush
// first.
class Builder {
public:
    // `muted`: coloured text and links take the text's own colour, as in a
    // report greyed as the run before's.
    Builder(QTextDocument& doc, bool muted) : m_doc(doc), m_cursor(&doc), m_muted(muted) {}

    void run(const QString& mini);

private:
    // An element not yet closed, with just the properties it sets itself.
    struct Open {
        QString name;
        QTextCharFormat format;
    };

    QTextCharFormat currentFormat() const
    {
        QTextCharFormat f;
        // Merging in the order of opening lets the inner element win: a font of size 14 inside one
        // of size 10 gives 14, while a colour set by the outer one stays.
        for (const auto& o : m_open)
            f.merge(o.format);
        return f;
    }
    void flush()
    {
        if (!m_pending.isEmpty()) {
            m_cursor.insertText(m_pending, currentFormat());
            m_pending.clear();
        }
    }
    // A block's length counts its separator, so an empty block has length 1. Pending text counts
    // too, since it is not in the document yet.
    bool blockEmpty() const { return m_cursor.block().length() <= 1 && m_pending.isEmpty(); }
    void finishBlockTabs()
    {
        // Runs while the cursor is still in the block that the gathered stops belong to. The block
        // is remembered by number for fixTabs(); blocks are added only at the end, so the number
        // stays right.
        QTextBlockFormat f = m_cursor.blockFormat();
        QList<QTextOption::Tab> tabs;
        for (int x : m_tabs)
            tabs.append(QTextOption::Tab(x, QTextOption::LeftTab));
        f.setTabPositions(tabs);
        m_cursor.setBlockFormat(f);
        if (!m_tabs.empty())
            m_blocksWithTabs.push_back(m_cursor.block().blockNumber());
        m_tabs.clear();
    }
    void newBlock()
    {
        // The pending text and the stops belong to the block being left, so both go in before the
        // new one starts. The new block gets a fresh format with the alignment alone and inherits
        // neither tabs nor a ruler.
        flush();
        finishBlockTabs();
        QTextBlockFormat f;
        f.setAlignment(m_align);
        m_cursor.insertBlock(f, currentFormat());
    }
    void setAlignment(Qt::Alignment a)
    {
        // Kept for the blocks that follow as well as set on the current one.
        m_align = a;
        QTextBlockFormat f = m_cursor.blockFormat();
        f.setAlignment(a);
        m_cursor.setBlockFormat(f);
    }
    void closeElement(const QString& name)
    {
        // Closes the innermost element of that name and leaves those opened after it open: with b,
        // then i, then the end of b, the text goes on in italics. An end without a start does
        // nothing.
        for (auto it = m_open.rbegin(); it != m_open.rend(); ++it)
            if (it->name == name) {
                // The text so far still needs the format of the element about to go.
                flush();
                // The base of a reverse iterator lies one past its element, hence the step before
                // converting.
                m_open.erase(std::next(it).base());
                return;
            }
    }
    void tag(const Tag& t);
    void fixTabs();

    QTextDocument& m_doc;
    QTextCursor m_cursor;
    QString m_pending;
    std::vector<Open> m_open;
    // Stops in pixels for the block being written, in the order of their "ind" tags.
    std::vector<int> m_tabs;
    std::vector<int> m_blocksWithTabs;
    Qt::Alignment m_align = Qt::AlignLeft;
    bool m_muted = false;
};

void Builder::tag(const Tag& t)
{
    const QString& name = t.name;
    if (t.closing) {
        if (name == "p") {
            // An empty block is not ended again, so the end of one paragraph directly followed by
            // the start of the next makes one break, not two.
            if (!blockEmpty())
                newBlock();
            setAlignment(Qt::AlignLeft);
        } else {
            closeElement(name);
        }
        return;
    }
    if (name == "br") {
        newBlock();
        return;
    }
    if (name == "ind") {
        m_pending += '\t';
        // A missing or unreadable "x" gives 0, a stop that fixTabs() turns into a blank.
        m_tabs.push_back(t.attribute("x").trimmed().toInt());
        return;
    }
    if (name == "hr") {
        // The ruler is a property of a whole block, so it gets an empty block of its own between
        // the text before and after it.
        if (!blockEmpty())
            newBlock();
        QTextBlockFormat f = m_cursor.blockFormat();
        f.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 100));
        m_cursor.setBlockFormat(f);
        newBlock();
        QTextBlockFormat plain;
        plain.setAlignment(m_align);
        m_cursor.setBlockFormat(plain);
        return;
    }
    if (name == "p") {
        if (!blockEmpty())
            newBlock();
        const QString align = t.attribute("align").trimmed().toLower();
        setAlignment(align == "center" ? Qt::AlignHCenter : align == "right" ? Qt::AlignRight : Qt::AlignLeft);
        return;
    }
    QTextCharFormat f;
    if (name == "b") {
        f.setFontWeight(QFont::Bold);
    } else if (name == "i") {
        f.setFontItalic(true);
    } else if (name == "u") {
        f.setFontUnderline(true);
    } else if (name == "sub") {
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    } else if (name == "sup") {
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    } else if (name == "font") {
        // An unknown colour sets nothing, but the element is still opened so that its end tag
        // finds it.
        if (auto c = parseColor(t.attribute("color")); c && !m_muted)
            f.setForeground(*c);
        bool ok = false;
        const double size = t.attribute("size").trimmed().toDouble(&ok);
        // A size that is missing, unreadable or not positive leaves the surrounding size in force.
        if (ok && size > 0)
            f.setFontPointSize(size);
        const QString face = t.attribute("face").trimmed();
        if (!face.isEmpty())
            f.setFontFamilies({face});
    } else if (name == "a") {
        f.setAnchor(true);
        f.setAnchorHref(t.attribute("href"));
        f.setFontUnderline(true);
        if (!m_muted)
            f.setForeground(QColor(0, 0, 238));
    } else {
        return; // unknown tags vanish
    }
    // Text before the tag is written before the new format joins the list.
    flush();
    m_open.push_back({name, f});
}

void Builder::run(const QString& mini)
{
    const qsizetype n = mini.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar ch = mini[i];
        if (ch == '<' && i + 1 < n && (mini[i + 1].isLetter() || mini[i + 1] == '/')) {
            const qsizetype close = mini.indexOf('>', i + 1);
            // With no ">" left, the rest is shown as text, "<" included.
            if (close < 0) {
                m_pending += QStringView(mini).mid(i);
                break;
            }
            const Tag t = parseTag(QStringView(mini).mid(i + 1, close - i - 1));
            if (!t.name.isEmpty())
                tag(t);
            i = close + 1;
            continue;
        }
        // Converted during the scan and not before it, so that "&lt;b>" shows as text and does not
        // open a bold element. Either letter case is taken.
        if (ch == '&' && i + 3 < n && mini[i + 1].toLower() == 'l' && mini[i + 2].toLower() == 't' &&
            mini[i + 3] == ';') {
            m_pending += '<';
            i += 4;
            continue;
        }
        // A line feed breaks the line like "br"; dropping the carriage return makes a CR LF pair
        // one break.
        if (ch == '\n')
            newBlock();
        else if (ch != '\r')
            m_pending += ch;
        ++i;
    }
    // No further block closes the last one, so its text and stops are written here. fixTabs() must
    // come last, as it measures the finished blocks.
    flush();
    finishBlockTabs();
    fixTabs();
}

// Where the text before `pos` ends on one unwrapped line of `block`, laid out
// on its own so that no view's width or state takes part.
qreal xBefore(const QTextDocument& doc, const QTextBlock& block, const QList<QTextOption::Tab>& tabs, int pos)
{
    QTextLayout layout(block.text(), doc.defaultFont());
    // The character formats take part, because bold or larger text moves the tab to the right.
    layout.setFormats(block.textFormats());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabs(tabs);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1.0e6);
    layout.endLayout();
    return line.isValid() ? line.cursorToX(pos) : 0.0;
}

// A tab whose line has already passed its stop, or would leave less than a
// blank before it, becomes one blank: the text continues right after it,
// never at the next default stop nor touching what stands before it.
void Builder::fixTabs()
{
    const qreal blank = QFontMetricsF(m_doc.defaultFont()).horizontalAdvance(QLatin1Char(' '));
    for (int number : m_blocksWithTabs) {
        const QTextBlock block = m_doc.findBlockByNumber(number);
        QList<QTextOption::Tab> tabs = block.blockFormat().tabPositions();
        // Each tab is replaced by exactly one character, so positions in this copy stay valid
        // while the block changes.
        const QString text = block.text();
        int tabIndex = 0;
        for (int pos = static_cast<int>(text.indexOf('\t')); pos >= 0 && tabIndex < tabs.size();
             pos = static_cast<int>(text.indexOf('\t', pos + 1))) {
            // With a blank of 4 and a stop at 100, text ending at 96 keeps its tab, and text
            // ending at 97 gets a blank.
            if (xBefore(m_doc, block, tabs, pos) + blank <= tabs[tabIndex].position) {
                ++tabIndex;
                continue;
            }
            // Later positions are measured with this tab as a blank.
            tabs.removeAt(tabIndex);
            // The cursor selects the tab, so inserting replaces it, in the tab's own character
            // format. tabIndex stays as it is: the next stop has moved into its place.
            QTextCursor c(block);
            c.setPosition(block.position() + pos);
            c.setPosition(block.position() + pos + 1, QTextCursor::KeepAnchor);
            c.insertText(" ", c.charFormat());
            QTextBlockFormat f = block.blockFormat();
            f.setTabPositions(tabs);
            c.setBlockFormat(f);
        }
    }
}

} // namespace

namespace {

void fillDocument(QTextDocument& doc, const QString& mini, bool muted)
{
    // Each fill starts with an empty document and a new builder, so no open element carries over
    // from the text before.
    doc.clear();
    Builder builder(doc, muted);
    builder.run(mini);
}

// A disabled view (a report kept from the run before) shows its coloured text
// grey like the rest; enabled again, the colours come back where they were.
class EnabledWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            // The cast holds because the ReportView constructor is what installs this filter, on
            // itself.
            auto* view = static_cast<ReportView*>(watched);
            // Refilling empties the document, which can move the scroll bars, so both positions
            // are put back afterwards.
            const int h = view->horizontalScrollBar()->value();
            const int v = view->verticalScrollBar()->value();
            fillDocument(*view->document(), view->text(), !view->isEnabled());
            view->horizontalScrollBar()->setValue(h);
            view->verticalScrollBar()->setValue(v);
        }
        // The view still handles the event itself.
        return false;
    }
};

} // namespace

void fillReportDocument(QTextDocument& doc, const QString& mini)
{
    // A bare document has no disabled state, so its colours are kept.
    fillDocument(doc, mini, false);
}

ReportView::ReportView(QWidget* parent) : QTextBrowser(parent)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    // The view never navigates: every link goes to the system browser.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& url) { QDesktopServices::openUrl(url); });
    installEventFilter(new EnabledWatcher(this));
}

void ReportView::setText(const QString& mini)
{
    // Stored as given, since the watcher rebuilds the document from it later.
    m_raw = mini;
    document()->setUndoRedoEnabled(false);
    // A text set while the view is disabled is muted at once; no change event would come to do it.
    fillDocument(*document(), mini, !isEnabled());
    // A new text is read from its first line.
    moveCursor(QTextCursor::Start);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

QString ReportView::plainText() const
{
    // Works from the raw text, so neither muting nor the replaced tabs of the document affect the
    // result.
    return QString::fromStdString(numlib::htmltotext(m_raw.toStdString()));
}

} // namespace ui
