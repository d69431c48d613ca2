/*
 * Provides a code editor with syntax colours, a strip at the left that shows a dot beside one
 * marked line, a completion popup after "." and parameter hints after "(". The highlighter colours
 * one line at a time and passes an open comment to the next line through Qt's block state. The
 * strip only forwards its painting to the editor, which knows the marked line and the text
 * geometry. Key presses reach the text first, and the popup or hint is then chosen from what
 * stands left of the cursor.
 */
#include "scripting/scripteditor.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStringListModel>
#include <QTextBlock>
#include <QToolTip>

#include <array>

namespace scripting {

namespace {

constexpr std::array<const char*, 64> kKeywords = {
    "and",      "array",     "as",        "begin",   "break",    "case",   "const",     "continue",
    "div",      "do",        "downto",    "else",    "end",      "except", "exit",      "external",
    "false",    "finally",   "for",       "forward", "function", "goto",   "if",        "implementation",
    "in",       "inherited", "interface", "is",      "label",    "mod",    "nil",       "not",
    "object",   "of",        "on",        "or",      "out",      "packed", "procedure", "program",
    "property", "raise",     "record",    "repeat",  "set",      "shl",    "shr",       "string",
    "then",     "to",        "true",      "try",     "type",     "unit",   "until",     "uses",
    "var",      "while",     "with",      "xor",     "integer",  "real",   "boolean",   "variant"};

bool isKeyword(const QString& word)
{
    // The table is in lower case, so folding the word makes the match independent of case, as
    // Pascal needs.
    const QString lower = word.toLower();
    for (const char* k : kKeywords)
        if (lower == QLatin1String(k))
            return true;
    return false;
}

// Block states: what an unfinished comment at a line's end continues as.
enum CommentState { kNoComment = 0, kBraceComment = 1, kParenStarComment = 2 };

} // namespace

// A child widget with no state but the editor pointer; the editor places it in resizeEvent and
// does the drawing in paintGutter.
class EditorGutter : public QWidget {
public:
    explicit EditorGutter(ScriptEditor* editor) : QWidget(editor), m_editor(editor) {}
    QSize sizeHint() const override { return {m_editor->gutterWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { m_editor->paintGutter(event); }

private:
    ScriptEditor* m_editor;
};

PascalHighlighter::PascalHighlighter(QTextDocument* document) : QSyntaxHighlighter(document)
{
    keywordFormat.setFontWeight(QFont::Bold);
    commentFormat.setForeground(QColor(0, 0, 128));
    commentFormat.setFontItalic(true);
    numberFormat.setForeground(QColor(255, 0, 255));
    numberFormat.setFontWeight(QFont::Bold);
    stringFormat.setForeground(QColor(0, 0, 255));
    symbolFormat.setForeground(QColor(255, 0, 0));
}

void PascalHighlighter::highlightBlock(const QString& text)
{
    const int n = static_cast<int>(text.size());
    int i = 0;
    // Qt gives -1 when there is no previous line or it has no state yet; that counts as being
    // outside a comment.
    int state = previousBlockState() < 0 ? kNoComment : previousBlockState();
    // Colours from `from` through the closer and moves i behind it. Without a closer it colours
    // the rest of the line and returns false, and the caller must then record the open comment as
    // the block state.
    const auto closeComment = [&](int from, const QString& closer) {
        const int end = static_cast<int>(text.indexOf(closer, from));
        if (end < 0) {
            setFormat(from, n - from, commentFormat);
            i = n;
            return false;
        }
        setFormat(from, end + static_cast<int>(closer.size()) - from, commentFormat);
        i = end + static_cast<int>(closer.size());
        return true;
    };
    // A comment carried over from the line above is finished first, so that its text is not
    // scanned as code. The state must be set before returning, or the next line would not know
    // that the comment goes on.
    if (state == kBraceComment && !closeComment(0, "}")) {
        setCurrentBlockState(kBraceComment);
        return;
    }
    if (state == kParenStarComment && !closeComment(0, "*)")) {
        setCurrentBlockState(kParenStarComment);
        return;
    }
    state = kNoComment;
    // Comment openers are tested before the symbol case at the end, which would otherwise take
    // their first character. A `//` inside a string is not seen here, since the string case steps
    // over the whole literal.
    while (i < n) {
        const QChar c = text[i];
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            setFormat(i, n - i, commentFormat);
            break;
        }
        if (c == '{') {
            if (!closeComment(i, "}")) {
                state = kBraceComment;
                break;
            }
            continue;
        }
        if (c == '(' && i + 1 < n && text[i + 1] == '*') {
            if (!closeComment(i, "*)")) {
                state = kParenStarComment;
                break;
            }
            continue;
        }
        if (c == '\'' || c == '"') {
            // Strings do not cross lines, so one without a closing quote is coloured to the end of
            // the line. A doubled quote as in 'it''s' is coloured as two strings side by side,
            // which looks the same.
            int end = static_cast<int>(text.indexOf(c, i + 1));
            end = end < 0 ? n : end + 1;
            setFormat(i, end - i, stringFormat);
            i = end;
            continue;
        }
        if (c == '$' || c == '#' || c.isDigit()) {
            int end = i + 1;
            // True for `$FF` and `#$0D`, where the letters A to F belong to the number. In a
            // decimal number only `e` or `E` is taken, as in 1e5.
            const bool hex = c == '$' || (c == '#' && end < n && text[end] == '$');
            while (end < n && (text[end].isDigit() || text[end] == '.' || text[end] == '$' ||
                               (hex && QString("abcdefABCDEF").contains(text[end])) ||
                               ((text[end] == 'e' || text[end] == 'E') && !hex)))
                ++end;
            setFormat(i, end - i, numberFormat);
            i = end;
            continue;
        }
        if (c.isLetter() || c == '_') {
            int end = i + 1;
            // Takes the whole word before looking it up, so the `end` in `end1` or `append` is not
            // made bold.
            while (end < n && (text[end].isLetterOrNumber() || text[end] == '_'))
                ++end;
            if (isKeyword(text.mid(i, end - i)))
                setFormat(i, end - i, keywordFormat);
            i = end;
            continue;
        }
        if (!c.isSpace())
            setFormat(i, 1, symbolFormat);
        ++i;
    }
    setCurrentBlockState(state);
}

ScriptEditor::ScriptEditor(QWidget* parent)
    : QPlainTextEdit(parent), m_gutter(new EditorGutter(this)), m_highlighter(new PascalHighlighter(document())),
      m_completer(new QCompleter(QStringList{"ShowMessage()", "MessageDlg()"}, this))
{
    QFont font("Courier New");
    // Courier New may be absent and replaced by a proportional font; the system's fixed font is
    // then used so that columns still line up.
    if (!QFontInfo(font).fixedPitch())
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    setFont(font);
    // Measured with the font set just above, so the font has to come first. A tab is four spaces
    // wide.
    setTabStopDistance(4 * fontMetrics().horizontalAdvance(' '));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Leaves the space at the left that the gutter covers; both use gutterWidth(), so they agree.
    setViewportMargins(gutterWidth(), 0, 0, 0);
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        // A non-zero dy means that the text was scrolled, and the gutter's pixels move with it;
        // otherwise just the rows that changed are repainted.
        if (dy)
            m_gutter->scroll(0, dy);
        else
            m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
    });
    m_completer->setWidget(this);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this, &ScriptEditor::insertCompletion);
}

int ScriptEditor::gutterWidth() const
{
    // The width follows the font: a line height of 16 gives 22 pixels, room for the 12 pixel dot
    // that paintGutter draws from x = 3.
    return fontMetrics().height() + 6;
}

void ScriptEditor::setMarkedLine(int line)
{
    // A block number counted from 0; a negative value shows no dot.
    m_markedLine = line;
    m_gutter->update();
}

void ScriptEditor::moveCursorTo(int line, int column)
{
    // The line counts from 0 but the column from 1. A negative line means the first one, and a
    // line past the end leaves the cursor where it is.
    const QTextBlock block = document()->findBlockByNumber(std::max(line, 0));
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    // length() includes the line's separator, so length() - 1 is the position after the last
    // character. For "abc" column 1 moves by 0, and column 9 is cut to 3, the end of the line.
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                        std::clamp(column - 1, 0, static_cast<int>(block.length()) - 1));
    setTextCursor(cursor);
    ensureCursorVisible();
}

void ScriptEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect r = contentsRect();
    m_gutter->setGeometry(r.left(), r.top(), gutterWidth(), r.height());
}

void ScriptEditor::paintGutter(QPaintEvent* event)
{
    QPainter painter(m_gutter);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    if (m_markedLine < 0)
        return;
    const QTextBlock block = document()->findBlockByNumber(m_markedLine);
    if (!block.isValid() || !block.isVisible())
        return;
    // Moves the block from document to viewport coordinates. The top margin is 0, so the same y
    // also holds in the gutter.
    const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
    const int size = std::max(6, fontMetrics().height() - 4);
    // Centres the dot in the first text line: with a height of 16 its size is 12 and it starts 2
    // pixels down.
    const QRectF dot(3, box.top() + (fontMetrics().height() - size) / 2.0, size, size);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(220, 0, 0));
    painter.setPen(QColor(140, 0, 0));
    painter.drawEllipse(dot);
}

void ScriptEditor::insertCompletion(const QString& completion)
{
    QTextCursor cursor = textCursor();
    const int typed = static_cast<int>(m_completer->completionPrefix().size());
    // Selects the typed letters so that insertText replaces them. After ".sh" the prefix is "sh",
    // and both letters give way to the full entry with its own capitals.
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, typed);
    cursor.insertText(completion);
    setTextCursor(cursor);
}

void ScriptEditor::showParameterHint()
{
    const QString before = textCursor().block().text().left(textCursor().positionInBlock());
    // The `$` ties the match to the cursor, so the hint appears for the parenthesis just typed and
    // not for an earlier call on the line.
    static const QRegularExpression call("(ShowMessage|MessageDlg)\\s*\\($", QRegularExpression::CaseInsensitiveOption);
    const auto match = call.match(before);
    if (!match.hasMatch())
        return;
    const bool show = match.captured(1).compare("ShowMessage", Qt::CaseInsensitive) == 0;
    QToolTip::showText(mapToGlobal(cursorRect().bottomLeft()), show ? kShowMessageHint : kMessageDlgHint, this);
}

void ScriptEditor::keyPressEvent(QKeyEvent* event)
{
    // While the popup is open these keys belong to the completer. Ignoring them lets it accept or
    // close the offer, and the text gets no line break or tab.
    if (m_completer->popup()->isVisible()) {
        switch (event->key()) {
        case Qt::Key_Enter:
        case Qt::Key_Return:
        case Qt::Key_Tab:
        case Qt::Key_Escape:
            event->ignore();
            return;
        default:
            break;
        }
    }
    // The base class must insert the character first, because the code below reads the text and
    // cursor position as they are after the key.
    QPlainTextEdit::keyPressEvent(event);
    const QString typed = event->text();
    if (typed == ".") {
        // An empty prefix offers the whole list again, whatever was typed for the last popup.
        m_completer->setCompletionPrefix(QString());
        QRect rect = cursorRect();
        rect.setWidth(m_completer->popup()->sizeHintForColumn(0) + 24);
        m_completer->complete(rect);
    } else if (typed == "(") {
        showParameterHint();
    } else if (m_completer->popup()->isVisible()) {
        // The letters typed after the "." narrow the offer.
        const QString before = textCursor().block().text().left(textCursor().positionInBlock());
        const auto dot = before.lastIndexOf('.');
        // The "." itself was deleted or the cursor has moved before it, so there is nothing left
        // to complete.
        if (dot < 0) {
            m_completer->popup()->hide();
            return;
        }
        // For `x.Sh` the prefix becomes "Sh". It must be set before complete(), and
        // insertCompletion later uses its length to know how many letters to replace.
        m_completer->setCompletionPrefix(before.mid(dot + 1));
        m_completer->complete();
    }
}

} // namespace scripting
