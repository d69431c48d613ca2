#pragma once
// The help window: a browser on the program's own help pages, which are
// compiled into the program, so help works without a network. Each Help
// button and the Help menu create a new one, owned by the caller; it frees
// itself when closed. Links between pages open in the window; outside
// addresses open in the system's browser, never inside the program. The
// browser keys walk the history: Alt+Left and, where the page has the focus,
// Backspace go back; Alt+Right goes forward.

#include "ui/description.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace ui {

// The widget that shows a help page, the way to open an address in it, and
// its history: back to the page before, forward again.
struct HelpBrowser {
    QWidget* widget = nullptr;
    std::function<void(const QString& address)> open;
    std::function<void()> back;
    std::function<void()> forward;
};

class ThelpForm : public QWidget {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Help", "", {800, 500}};
    explicit ThelpForm(QWidget* owner);

    // Shows the window and opens the help base address followed by `url`
    // (a page name, optionally with "#anchor").
    void execute(const QString& url);
    // The address last opened by execute.
    const QString& address() const { return m_address; }
    QWidget* WebBrowser1() const { return m_browser.widget; }

    // The program registers the web view (ui/web); without it, as in tests
    // and builds without the web engine, a text view shows the same pages.
    using BrowserFactory = std::function<HelpBrowser(QWidget* parent)>;
    static void setBrowserFactory(BrowserFactory factory);

    // True for an address inside the help pages (qrc:/help/...).
    static bool isHelpAddress(const QUrl& url);
    // True for an address of the outside world (http, https, mailto), which
    // the system's browser opens.
    static bool isOutsideAddress(const QUrl& url);
    // True when the help holds the page of this address or page name.
    static bool hasPage(const QUrl& url);
    // The page shown for an address the help does not hold.
    static QString missingPageHtml(const QUrl& url);
    // Opens an outside address in the system's browser; tests replace the
    // opener so that nothing is started.
    using ExternalOpener = std::function<void(const QUrl& url)>;
    static void setExternalOpener(ExternalOpener opener);
    static void openExternal(const QUrl& url);

private:
    HelpBrowser m_browser;
    QString m_address;
};

} // namespace ui
