#include "ui/web/webhelp.h"

#include "ui/helpform.h"

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

namespace ui {

namespace {

// Shows only the help's own pages: a link to an outside address opens in the
// system's browser and the view stays where it is; any other address is
// refused with the missing-page text.
class HelpPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (ThelpForm::isHelpAddress(url) || url.scheme() == QLatin1String("data"))
            return true;
        if (type == NavigationTypeLinkClicked && isMainFrame) {
            if (ThelpForm::isOutsideAddress(url))
                ThelpForm::openExternal(url);
            else
                setHtml(ThelpForm::missingPageHtml(url), url);
        }
        return false;
    }
    // A link asking for a new window opens outside too.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

} // namespace

void registerWebHelp()
{
    // The browser's sandbox refuses to run as root; there it has to be off.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    ThelpForm::setBrowserFactory([](QWidget* parent) {
        auto* view = new QWebEngineView(parent);
        auto* page = new HelpPage(view);
        // The pages are plain HTML: no script, nothing fetched from outside.
        page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        page->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        view->setPage(page);
        return HelpBrowser{view,
                           [view](const QString& address) {
                               const QUrl url(address);
                               if (ThelpForm::hasPage(url))
                                   view->setUrl(url);
                               else
                                   view->setHtml(ThelpForm::missingPageHtml(url), url);
                           },
                           [view] { view->back(); }, [view] { view->forward(); }};
    });
}

} // namespace ui
