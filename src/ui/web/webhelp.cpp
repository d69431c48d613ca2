#include "ui/web/webhelp.h"

#include "ui/helpform.h"

#include <QUrl>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

namespace ui {

void registerWebHelp()
{
    // The browser's sandbox refuses to run as root; there it has to be off.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    ThelpForm::setBrowserFactory([](QWidget* parent) {
        auto* view = new QWebEngineView(parent);
        // The manual is a PDF.
        view->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
        view->settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
        return HelpBrowser{view, [view](const QString& address) { view->setUrl(QUrl(address)); }};
    });
}

} // namespace ui
