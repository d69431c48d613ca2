/*
 * Checks how report markup becomes a QTextDocument: indents, character formats, tolerated input,
 * blocks, greying and scrolling. Markup goes in through ReportView::setText() or, without a view,
 * through fillReportDocument(), and the checks read blocks, formats and laid-out positions instead
 * of pixels. The view's text() keeps the markup as it was given, while its document holds what is
 * displayed.
 */
#include "ui/reportview.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Where the character at `pos` of block `number` starts, from the text's left edge.
qreal xOf(QTextDocument& doc, int number, int pos)
{
    const QTextBlock block = doc.findBlockByNumber(number);
    // The rectangle itself is not needed: asking for it has the block laid out, and without a
    // layout there would be no line to find below.
    doc.documentLayout()->blockBoundingRect(block);
    const QTextLine line = block.layout()->lineForTextPosition(pos);
    return line.cursorToX(pos);
}

QTextCharFormat formatOf(QTextDocument& doc, const QString& word)
{
    // The search ignores case and selects the first match, and the cursor's format is that of the
    // word's last character. A word looked up here must therefore not occur earlier in the text.
    const QTextCursor c = doc.find(word);
    EXPECT_FALSE(c.isNull()) << word.toStdString();
    return c.charFormat();
}

TEST(ReportView, IndStartsTheTextAtItsPixelPosition)
{
    ui::ReportView view;
    view.resize(600, 300);
    view.show();
    view.setText("ab<ind x=\"120\">cd<ind x=\"200\">ef<br>g<ind x=\"60\">h");
    QTextDocument& doc = *view.document();
    EXPECT_EQ(doc.findBlockByNumber(0).text(), "ab\tcd\tef");
    // In "ab\tcd\tef" positions 3 and 6 are the c and the e, the characters right after the two
    // tabs.
    EXPECT_NEAR(xOf(doc, 0, 3), 120.0, 1.0);
    EXPECT_NEAR(xOf(doc, 0, 6), 200.0, 1.0);
    // Each line has its own stops.
    EXPECT_NEAR(xOf(doc, 1, 2), 60.0, 1.0);
    EXPECT_EQ(doc.findBlockByNumber(1).blockFormat().tabPositions().size(), 1);
}

TEST(ReportView, ALinePastItsStopContinuesAfterOneBlank)
{
    ui::ReportView view;
    view.resize(600, 300);
    view.show();
    view.setText("A rather long first column<ind x=\"30\">next<ind x=\"400\">far");
    QTextDocument& doc = *view.document();
    const QString text = doc.firstBlock().text();
    // The first column is wider than 30 pixels, so its stop is already passed and becomes a blank;
    // the stop at 400 still lies ahead and stays a tab.
    EXPECT_EQ(text, "A rather long first column next\tfar");
    const int blank = static_cast<int>(text.indexOf(" next"));
    // The blank's width is the distance between the positions on either side of it.
    const qreal blankWidth = xOf(doc, 0, blank + 1) - xOf(doc, 0, blank);
    EXPECT_GT(blankWidth, 0.0);
    EXPECT_LT(blankWidth, 10.0);
    EXPECT_NEAR(xOf(doc, 0, static_cast<int>(text.indexOf("far"))), 400.0, 1.0);

    // The same without a view on screen, and in a narrow view not yet shown.
    QTextDocument bare;
    ui::fillReportDocument(bare, view.text());
    EXPECT_EQ(bare.firstBlock().text(), text);
    QWidget page;
    auto* narrow = new ui::ReportView(&page);
    // At 60 pixels the text cannot fit on one line, yet the choice between blank and tab must come
    // out the same as in the wide view.
    narrow->resize(60, 40);
    narrow->setText(view.text());
    EXPECT_EQ(narrow->document()->firstBlock().text(), text);
}

// A stop that the text before it nearly reaches leaves a blank between
// them, not a gap of a pixel or two ("p:0.0001").
TEST(ReportView, AStopTooCloseToItsTextLeavesABlank)
{
    QTextDocument probe;
    ui::fillReportDocument(probe, "<b>Monte Carlo <i>p</i>:</b>");
    const QTextBlock line = probe.firstBlock();
    QTextLayout layout(line.text(), probe.defaultFont());
    // The bold and italic runs have to be passed on, or the label would be measured as plain text.
    layout.setFormats(line.textFormats());
    layout.beginLayout();
    const qreal label = layout.createLine().naturalTextWidth();
    layout.endLayout();
    const qreal blank = QFontMetricsF(probe.defaultFont()).horizontalAdvance(' ');
    // One stop lies just past the label, the other just past the label and a blank. With a label
    // of 100.3 and a blank of 4.0 they would be 102 and 106: the first leaves less than a blank,
    // the second enough.
    for (const int stop : {static_cast<int>(std::ceil(label)) + 1, static_cast<int>(std::ceil(label + blank)) + 1}) {
        SCOPED_TRACE(stop);
        QTextDocument doc;
        ui::fillReportDocument(doc, "<b>Monte Carlo <i>p</i>:</b><ind x=\"" + QString::number(stop) + "\">0.0001");
        const QString text = doc.firstBlock().text();
        const int value = static_cast<int>(text.indexOf("0.0001"));
        // Half a pixel is allowed for rounding in the layout.
        EXPECT_GE(xOf(doc, 0, value) - label, blank - 0.5) << text.toStdString();
    }
}

TEST(ReportView, TagsRenderAsSpecified)
{
    ui::ReportView view;
    const QString mini =
        "<b>bold</b> <i>italic</i> <u>under</u> H<sub>two</sub> x<sup>sq</sup> "
        "<font color=\"claBrown\">brown</font> <font color=\"clRed\" size=\"18\" face=\"Courier\">big</font> "
        "<font color=\"#80102030\">argb</font> <a href=\"https://example.org/\">link</a> plain";
    view.setText(mini);
    QTextDocument& doc = *view.document();
    EXPECT_EQ(view.text(), mini);
    EXPECT_EQ(formatOf(doc, "bold").fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOf(doc, "italic").fontItalic());
    EXPECT_TRUE(formatOf(doc, "under").fontUnderline());
    EXPECT_EQ(formatOf(doc, "two").verticalAlignment(), QTextCharFormat::AlignSubScript);
    EXPECT_EQ(formatOf(doc, "sq").verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(formatOf(doc, "brown").foreground().color(), QColor(0xA5, 0x2A, 0x2A));
    const QTextCharFormat big = formatOf(doc, "big");
    EXPECT_EQ(big.foreground().color(), QColor(Qt::red));
    EXPECT_EQ(big.fontPointSize(), 18.0);
    EXPECT_EQ(big.fontFamilies().toStringList(), QStringList{"Courier"});
    // In the eight-digit form the first pair is the alpha value, here 80, and 102030 is the
    // colour.
    EXPECT_EQ(formatOf(doc, "argb").foreground().color(), QColor::fromRgba(0x80102030u));
    EXPECT_EQ(formatOf(doc, "link").anchorHref(), "https://example.org/");
    // This word follows all the closed tags, so it shows that none of their settings runs on.
    const QTextCharFormat plain = formatOf(doc, "plain");
    EXPECT_NE(plain.fontWeight(), QFont::Bold);
    EXPECT_FALSE(plain.fontItalic());
    EXPECT_FALSE(plain.isAnchor());
}

// A report greyed as the run before's (its view disabled) greys its coloured
// text and links too, and keeps its place; enabled, the colours come back.
TEST(ReportView, ADisabledReportGreysItsColouredText)
{
    ui::ReportView view;
    QString mini = "<font color=\"claBrown\">ICC</font> <a href=\"https://example.org/\">link</a> plain";
    for (int i = 0; i < 60; ++i)
        mini += "<br>line";
    view.resize(300, 120);
    view.setText(mini);
    view.show();
    // Halfway down, a jump to either end would show when the view is disabled. The sixty added
    // lines make the text taller than the view, so there is something to scroll.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
    const int scrolled = view.verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    QTextDocument& doc = *view.document();
    ASSERT_EQ(formatOf(doc, "ICC").foreground().color(), QColor(0xA5, 0x2A, 0x2A));

    view.setEnabled(false);
    // Greying takes the foreground out of the format altogether. Text without one is drawn in the
    // palette's text colour, which for a disabled widget is the disabled one.
    EXPECT_FALSE(formatOf(doc, "ICC").hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_FALSE(formatOf(doc, "link").hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(formatOf(doc, "link").anchorHref(), "https://example.org/");
    EXPECT_EQ(view.verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(view.text(), mini);
    // A text set while the view is greyed is greyed too.
    view.setText(mini);
    EXPECT_FALSE(formatOf(doc, "ICC").hasProperty(QTextFormat::ForegroundBrush));

    view.setEnabled(true);
    EXPECT_EQ(formatOf(doc, "ICC").foreground().color(), QColor(0xA5, 0x2A, 0x2A));
    // The link's colour is a foreground of its own and has to return along with that of the font
    // tag.
    EXPECT_EQ(formatOf(doc, "link").foreground().color(), QColor(0, 0, 238));
}

TEST(ReportView, TolerantText)
{
    // &lt; is decoded in either case while &amp; stays as written. A < that begins no complete tag
    // is shown as text, an unknown tag vanishes but its contents stay, and a carriage return with
    // line feed makes a single line break.
    const struct {
        const char* mini;
        const char* shown;
    } cases[] = {
        {"p &lt; 0.05 &LT; 1 &amp; 2", "p < 0.05 < 1 &amp; 2"},
        {"N<6) and x>2", "N<6) and x>2"},
        {"a <= b", "a <= b"},
        {"a<blink>b</blink>c<foo x=1>d", "abcd"},
        {"one</br>two", "onetwo"},
        {"end<b", "end<b"},
        {"x < y", "x < y"},
        {"a\r\nb", "a\nb"},
    };
    for (const auto& c : cases) {
        ui::ReportView view;
        view.setText(QString(c.mini));
        EXPECT_EQ(view.document()->toPlainText(), c.shown) << c.mini;
    }
}

TEST(ReportView, UnclosedTagsEndWithTheText)
{
    ui::ReportView view;
    view.setText("<b>bold <i>both<br>still");
    QTextDocument& doc = *view.document();
    // The line break starts a new block, and both open formats must carry over into it.
    EXPECT_EQ(formatOf(doc, "still").fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOf(doc, "still").fontItalic());
    // A closing tag ends its own element even when others were opened after it.
    view.setText("<b>x<i>y</b>z</i>w");
    // After the closing b only the italic is left for z, and after the closing i nothing is left
    // for w.
    EXPECT_NE(formatOf(*view.document(), "z").fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOf(*view.document(), "z").fontItalic());
    EXPECT_FALSE(formatOf(*view.document(), "w").fontItalic());
}

TEST(ReportView, BlocksForLinesRulesAndParagraphs)
{
    ui::ReportView view;
    view.setText("Title<hr>body<p align=\"right\">right<br>also right</p>left<p align=\"center\">mid</p>");
    QTextDocument& doc = *view.document();
    QStringList texts;
    bool sawRule = false;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        texts << b.text();
        // A rule is an empty block of its own, recognised by its ruler width property.
        if (b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            EXPECT_TRUE(b.text().isEmpty());
            sawRule = true;
        }
    }
    EXPECT_TRUE(sawRule);
    // Looks a block up by its whole text and keeps only the horizontal part of its alignment. A
    // text that is not found is reported, and the empty alignment returned matches none of the
    // expected values.
    auto alignOf = [&](const QString& t) {
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            if (b.text() == t)
                return b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        ADD_FAILURE() << t.toStdString();
        return Qt::Alignment();
    };
    // Both lines of the first paragraph take its alignment, and the text after its end goes back
    // to the left.
    EXPECT_EQ(alignOf("right"), Qt::AlignRight);
    EXPECT_EQ(alignOf("also right"), Qt::AlignRight);
    EXPECT_EQ(alignOf("left"), Qt::AlignLeft);
    EXPECT_EQ(alignOf("mid"), Qt::AlignHCenter);
    EXPECT_EQ(alignOf("Title"), Qt::AlignLeft);
    EXPECT_TRUE(texts.contains("body"));
}

} // namespace

// A long text set into a short view, and again after it was scrolled, opens
// at its first line.
TEST(ReportView, NewTextOpensAtItsFirstLine)
{
    ui::ReportView view;
    // Forty lines do not fit into 110 pixels, so the scroll bar has a range to move in.
    view.resize(300, 110);
    view.show();
    QString text;
    for (int k = 1; k <= 40; ++k)
        text += QString("Line %1\n").arg(k);
    view.setText(text);
    // Lets pending layout and scroll events run first, since they could still move the view after
    // setText() has returned.
    QCoreApplication::processEvents();
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    view.setText(text);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    // The cursor has to be at the start as well: one left further down could pull the view to it
    // later.
    EXPECT_EQ(view.textCursor().position(), 0);
}
