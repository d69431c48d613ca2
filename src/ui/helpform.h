#pragma once
// The help window: a web view on a page of the online help. Each Help button
// and the Help menu create a new one, owned by the caller; it frees itself
// when closed.

#include <QString>
#include <QWidget>

#include <functional>

namespace ui {

// The widget that shows a help page and the way to open an address in it.
struct HelpBrowser {
    QWidget* widget = nullptr;
    std::function<void(const QString& address)> open;
};

class ThelpForm : public QWidget {
    Q_OBJECT
public:
    explicit ThelpForm(QWidget* owner);

    // Shows the window and opens the help base address followed by `url`.
    void execute(const QString& url);
    // The address last opened.
    const QString& address() const { return m_address; }
    QWidget* WebBrowser1() const { return m_browser.widget; }

    // The program registers the web view (ui/web); without it, as in tests,
    // a text view shows the address and starts no browser.
    using BrowserFactory = std::function<HelpBrowser(QWidget* parent)>;
    static void setBrowserFactory(BrowserFactory factory);

private:
    HelpBrowser m_browser;
    QString m_address;
};

} // namespace ui
