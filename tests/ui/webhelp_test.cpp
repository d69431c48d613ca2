/*
 * Checks that, once registerWebHelp has run, a help form carries a QWebEngineView, turns a page
 * name into a qrc address and is deleted after closing.
 */
#include "ui/helpform.h"
#include "ui/programinfo.h"
#include "ui/web/webhelp.h"

#include <QPointer>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

TEST(WebHelp, TheHelpWindowOpensItsCompiledPageInAWebView)
{
    ui::registerWebHelp();
    QWidget owner;
    auto* help = new ui::ThelpForm(&owner);
    auto* view = qobject_cast<QWebEngineView*>(help->WebBrowser1());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->objectName(), "WebBrowser1");
    help->execute("index.html");
    EXPECT_EQ(help->address(), "qrc:/help/index.html");
    EXPECT_EQ(view->url(), QUrl(help->address()));
    EXPECT_EQ(help->size(), QSize(800, 500));
    QPointer<ui::ThelpForm> guard(help);
    help->close();
    // close() leaves the deletion queued, and no event loop runs here to deliver it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

} // namespace
