/*
 * Drives the help window by opening pages, following links, pressing browser keys and closing it.
 * Most tests use Help, which runs the window on a text browser and collects the addresses meant
 * for the system's browser. A link is followed by emitting the view's signal, and the result is
 * read from the view's source address. One test puts in a browser of its own through the factory
 * to see which calls the window makes. The opener and the factory are static settings of the form,
 * so each test that changes them sets them back.
 */
#include "ui/helpform.h"
#include "ui/programinfo.h"

#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <vector>

namespace {

// A help window on the text view (no web engine in this test), with the
// system's browser replaced by a list of the addresses handed to it.
struct Help {
    QWidget owner;
    ui::ThelpForm* form = new ui::ThelpForm(&owner);
    std::vector<QUrl> outside;
    Help()
    {
        // The opener captures this object but belongs to the class and not to the form, so it
        // would outlive the fixture if it were left in place.
        ui::ThelpForm::setExternalOpener([this](const QUrl& url) { outside.push_back(url); });
    }
    // Puts in an opener that does nothing, so that no later window calls into a destroyed fixture.
    ~Help()
    {
        ui::ThelpForm::setExternalOpener([](const QUrl&) {});
    }
    // Null if the window holds another kind of browser, which is why the first test asserts it
    // before use.
    QTextBrowser* view() const { return qobject_cast<QTextBrowser*>(form->WebBrowser1()); }
    // Sends the address as it is written in the link, so relative links are left for the window to
    // resolve.
    void click(const QString& link) { emit view()->anchorClicked(QUrl(link)); }
};

TEST(HelpForm, ShowsTheCompiledPagesAndFollowsLinksBetweenThem)
{
    Help help;
    ASSERT_NE(help.view(), nullptr);
    help.form->execute("index.html");
    EXPECT_EQ(help.form->address(), "qrc:/help/index.html");
    EXPECT_EQ(help.view()->source(), QUrl("qrc:/help/index.html"));
    EXPECT_TRUE(help.view()->toPlainText().contains("The menus"));
    EXPECT_EQ(help.view()->documentTitle(), "Orvo help");

    // Resolved against the current page: sheet.html#edit on qrc:/help/index.html becomes
    // qrc:/help/sheet.html#edit, with the anchor kept.
    help.click("sheet.html#edit");
    EXPECT_EQ(help.view()->source(), QUrl("qrc:/help/sheet.html#edit"));
    EXPECT_EQ(help.view()->documentTitle(), "The spreadsheet");
    help.click("index.html");
    EXPECT_EQ(help.view()->source(), QUrl("qrc:/help/index.html"));
    EXPECT_TRUE(help.outside.empty());
}

TEST(HelpForm, OutsideAddressesGoToTheSystemsBrowser)
{
    Help help;
    help.form->execute("index.html");
    help.click("https://doi.org/10.2307/2332510");
    ASSERT_EQ(help.outside.size(), 1u);
    EXPECT_EQ(help.outside[0], QUrl("https://doi.org/10.2307/2332510"));
    // The window stays on its page.
    EXPECT_EQ(help.view()->source(), QUrl("qrc:/help/index.html"));
}

TEST(HelpForm, AMissingPageSaysSoAndLinksTheIndex)
{
    Help help;
    help.form->execute("no-such-page.html");
    const QString text = help.view()->toPlainText();
    EXPECT_TRUE(text.contains("Page not found")) << text.toStdString();
    EXPECT_TRUE(text.contains("no-such-page.html"));
    EXPECT_FALSE(ui::ThelpForm::hasPage(QUrl("qrc:/help/no-such-page.html")));
    EXPECT_TRUE(ui::ThelpForm::hasPage(QUrl("qrc:/help/index.html")));
    // A help address needs both the qrc scheme and the help folder; this one fails on the folder,
    // the next one on the scheme.
    EXPECT_FALSE(ui::ThelpForm::isHelpAddress(QUrl("qrc:/other/index.html")));
    EXPECT_FALSE(ui::ThelpForm::isHelpAddress(QUrl("https://orvo.example.org/help/index.html")));
    help.click("qrc:/help/index.html");
    EXPECT_EQ(help.view()->source(), QUrl("qrc:/help/index.html"));
    // A link out of the help folder is neither shown nor handed outside.
    help.click("../other/file.html");
    // From /help/ the link resolves to /other/file.html, a resource address outside the help
    // folder, and it ends on the same page as a missing file.
    EXPECT_TRUE(help.view()->toPlainText().contains("Page not found"));
    // A local file is not passed to the system's browser either; the empty list at the end covers
    // this link and the one before.
    help.click("file:///etc/passwd");
    EXPECT_TRUE(help.view()->toPlainText().contains("Page not found"));
    EXPECT_TRUE(help.outside.empty());
}

TEST(HelpForm, BrowserKeysGoBackAndForward)
{
    Help help;
    help.form->execute("index.html");
    help.click("sheet.html#tools");
    help.click("plots.html");
    ASSERT_EQ(help.view()->source(), QUrl("qrc:/help/plots.html"));
    help.form->activateWindow();
    // Key presses reach the window's shortcuts only while it is active, so the test waits for that
    // before the first key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(help.form));

    // The history is index, sheet, plots. Two steps back lead to index, and two steps forward
    // return to plots, with the anchor of the middle page kept.
    QTest::keyClick(help.view(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(help.view()->source(), QUrl("qrc:/help/sheet.html#tools"));
    QTest::keyClick(help.view(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(help.view()->source(), QUrl("qrc:/help/index.html"));
    // Nothing before the first page: the window stays where it is.
    QTest::keyClick(help.view(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(help.view()->source(), QUrl("qrc:/help/index.html"));
    QTest::keyClick(help.view(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(help.view()->source(), QUrl("qrc:/help/sheet.html#tools"));
    QTest::keyClick(help.view(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(help.view()->source(), QUrl("qrc:/help/plots.html"));

    // Backspace goes back where the page has the focus, and only there.
    help.view()->setFocus();
    QTest::keyClick(help.view(), Qt::Key_Backspace);
    EXPECT_EQ(help.view()->source(), QUrl("qrc:/help/sheet.html#tools"));
    // A widget in the same window but outside the browser. The index page still lies behind the
    // current one, so a wrong step back would show in the source.
    auto* elsewhere = new QWidget(help.form);
    elsewhere->setFocusPolicy(Qt::StrongFocus);
    elsewhere->show();
    elsewhere->setFocus();
    QTest::keyClick(elsewhere, Qt::Key_Backspace);
    EXPECT_EQ(help.view()->source(), QUrl("qrc:/help/sheet.html#tools"));
}

TEST(HelpForm, TheKeysReachAnyBrowserTheProgramRegisters)
{
    // The web view of the program is registered the same way: the window
    // hands the keys to whatever browser it was given.
    std::vector<std::string> calls;
    // Stands in for a real browser: a page with a child that can take the focus, and three
    // functions that record open, back and forward in order.
    ui::ThelpForm::setBrowserFactory([&calls](QWidget* parent) {
        auto* page = new QWidget(parent);
        page->setFocusPolicy(Qt::StrongFocus);
        auto* inner = new QWidget(page);
        inner->setObjectName("inner");
        inner->setFocusPolicy(Qt::StrongFocus);
        return ui::HelpBrowser{page,
                               [&calls](const QString& address) { calls.push_back("open " + address.toStdString()); },
                               [&calls] { calls.push_back("back"); }, [&calls] { calls.push_back("forward"); }};
    });
    QWidget owner;
    auto* help = new ui::ThelpForm(&owner);
    // The factory is used while the form is constructed, so it can be cleared at once; this form
    // keeps the browser it was given.
    ui::ThelpForm::setBrowserFactory({});
    help->execute("index.html");
    help->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    QWidget* inner = help->WebBrowser1()->findChild<QWidget*>("inner");
    ASSERT_NE(inner, nullptr);
    inner->setFocus();
    QTest::keyClick(inner, Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(inner, Qt::Key_Right, Qt::AltModifier);
    // The browser's own child has the focus: Backspace goes back.
    QTest::keyClick(inner, Qt::Key_Backspace);
    // The first entry comes from execute, which passes on the full address made from the bare page
    // name.
    EXPECT_EQ(calls, (std::vector<std::string>{"open qrc:/help/index.html", "back", "forward", "back"}));
    delete help;
}

TEST(HelpForm, APageAddressWithAnAnchorScrollsToIt)
{
    Help help;
    // A small window makes the page longer than the view, without which there would be nothing to
    // scroll.
    help.form->resize(500, 300);
    help.form->execute("plots.html");
    // Lets the pending layout finish, so that the range of the scroll bar is valid when it is
    // read.
    QCoreApplication::processEvents();
    QScrollBar* bar = help.view()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the page fits the window: the test shows nothing";
    EXPECT_EQ(bar->value(), 0);
    // The last section of the page, as a plot window's Help opens it.
    help.form->execute("plots.html#plot3d");
    QCoreApplication::processEvents();
    // The section is the last one, so the view must end up past the middle; an exact position
    // would depend on the fonts.
    EXPECT_GT(bar->value(), bar->maximum() / 2);
    EXPECT_EQ(help.view()->source(), QUrl("qrc:/help/plots.html#plot3d"));
}

TEST(HelpForm, ClosingFreesTheWindow)
{
    Help help;
    help.form->execute("index.html");
    QPointer<ui::ThelpForm> guard(help.form);
    help.form->close();
    // Closing only posts the delete, and no event loop runs here to carry it out. The fixture can
    // still be destroyed afterwards, since the deleted form has left its owner's children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

} // namespace
