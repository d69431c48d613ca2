#pragma once
// A read-only view of a report written in the program's mini-HTML.
//
// Tags: <b> <i> <u> <sub> <sup>, <font color="..." size="..." face="...">
// (colour names, also with a "cl" or "cla" prefix, or "#AARRGGBB"; size in
// points), <br>, <hr>, <p align="left|center|right">, <a href="..."> (opened in
// the system browser) and <ind x="N">, a tab stop: the text after it starts N
// pixels from the left edge of the text, or one blank further when the line
// is already past N. "&lt;" shows "<"; no other entity is converted.
// Unknown or malformed tags are dropped, unclosed ones end with the text, and
// a "<" followed by neither a letter nor "/" is ordinary text.

#include <QString>
#include <QTextBrowser>

class QTextDocument;

namespace ui {

class ReportView : public QTextBrowser {
    Q_OBJECT
public:
    explicit ReportView(QWidget* parent = nullptr);

    // Shows the mini-HTML text and keeps it as it is for Copy.
    void setText(const QString& mini);
    void setText(const std::string& mini) { setText(QString::fromStdString(mini)); }
    void setText(const char* mini) { setText(QString::fromUtf8(mini)); }
    // The raw mini-HTML last set.
    const QString& text() const { return m_raw; }
    // The report as plain text, as Copy puts it on the clipboard.
    QString plainText() const;

private:
    QString m_raw;
};

// Fills `doc` (emptied first) with the converted mini-HTML.
void fillReportDocument(QTextDocument& doc, const QString& mini);

} // namespace ui
