#pragma once
// The script editor's text box: a plain-text editor with a gutter that
// carries the error mark, the Pascal colouring, completion after "." and the
// parameter hints of ShowMessage and MessageDlg.

#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QCompleter;

namespace scripting {

// Colours Pascal source: keywords bold, comments ("//", "{ }", "(* *)") navy
// italic, numbers (with "$" hexadecimal) fuchsia bold, strings in single or
// double quotes blue, symbols red.
class PascalHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit PascalHighlighter(QTextDocument* document);

    // The formats, for tests.
    QTextCharFormat keywordFormat, commentFormat, numberFormat, stringFormat, symbolFormat;

protected:
    void highlightBlock(const QString& text) override;
};

class ScriptEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ScriptEditor(QWidget* parent = nullptr);

    // The 0-based line that carries the error mark, or -1.
    int markedLine() const { return m_markedLine; }
    // Marks a line (0-based; -1 removes the mark).
    void setMarkedLine(int line);
    // Puts the cursor on a 0-based line at a 1-based column.
    void moveCursorTo(int line, int column);

    int gutterWidth() const;
    PascalHighlighter* highlighter() const { return m_highlighter; }
    QCompleter* completer() const { return m_completer; }

    static constexpr const char* kShowMessageHint = "ShowMessage(const Msg: string);";
    static constexpr const char* kMessageDlgHint =
        "MessageDlg(const Msg: string; DlgType: TMsgDlgType; Buttons: TMsgDlgButtons; HelpCtx: Longint): Integer);";

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class EditorGutter;
    void paintGutter(QPaintEvent* event);
    void insertCompletion(const QString& completion);
    void showParameterHint();

    QWidget* m_gutter;
    PascalHighlighter* m_highlighter;
    QCompleter* m_completer;
    int m_markedLine = -1;
};

} // namespace scripting
