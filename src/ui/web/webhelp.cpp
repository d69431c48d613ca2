#include "ui/web/webhelp.h"

#include "ui/helpform.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

QT_BEGIN_NAMESPACE
// The application's shared OpenGL context (QtGui exports these; the web
// engine reaches it the same way).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace ui {

namespace {

// The context the web view shares, put in place before the application and
// created with the first help browser.
QOpenGLContext* sharedContext = nullptr;

void releaseSharedContext()
{
    if (qt_gl_global_share_context() == sharedContext)
        qt_gl_set_global_share_context(nullptr);
    delete sharedContext;
    sharedContext = nullptr;
}

// Brings the OpenGL stack up: the web engine reads the shared context when
// its first view is built. Without a working context it draws in software.
void createSharedContext()
{
    if (!sharedContext || sharedContext->isValid())
        return;
    sharedContext->setScreen(QGuiApplication::primaryScreen());
    if (!sharedContext->screen())
        return;
    sharedContext->setFormat(QSurfaceFormat::defaultFormat());
    sharedContext->create();
}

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

void prepareWebHelp()
{
    if (sharedContext || qt_gl_global_share_context())
        return;
    // With a shared context in place, neither the application nor the web
    // engine creates one at start-up.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    sharedContext = new QOpenGLContext;
    qt_gl_set_global_share_context(sharedContext);
    qAddPostRoutine(releaseSharedContext);
}

void registerWebHelp()
{
    // The browser's sandbox refuses to run as root; there it has to be off.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    ThelpForm::setBrowserFactory([](QWidget* parent) {
        createSharedContext();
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
