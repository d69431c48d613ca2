#include "ui/helpform.h"
#include "ui/programinfo.h"

#include <QPointer>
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
        ui::ThelpForm::setExternalOpener([this](const QUrl& url) { outside.push_back(url); });
    }
    ~Help() { ui::ThelpForm::setExternalOpener([](const QUrl&) {}); }
    QTextBrowser* view() const { return qobject_cast<QTextBrowser*>(form->WebBrowser1()); }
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
    EXPECT_FALSE(ui::ThelpForm::isHelpAddress(QUrl("qrc:/other/index.html")));
    EXPECT_FALSE(ui::ThelpForm::isHelpAddress(QUrl("https://orvo.example.org/help/index.html")));
    help.click("qrc:/help/index.html");
    EXPECT_EQ(help.view()->source(), QUrl("qrc:/help/index.html"));
    // A link out of the help folder is neither shown nor handed outside.
    help.click("../other/file.html");
    EXPECT_TRUE(help.view()->toPlainText().contains("Page not found"));
    help.click("file:///etc/passwd");
    EXPECT_TRUE(help.view()->toPlainText().contains("Page not found"));
    EXPECT_TRUE(help.outside.empty());
}

TEST(HelpForm, ClosingFreesTheWindow)
{
    Help help;
    help.form->execute("index.html");
    QPointer<ui::ThelpForm> guard(help.form);
    help.form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

} // namespace
