/*
 * Shows help pages in a browser driven through the functions of a HelpBrowser, so a registered
 * factory's widget and the built-in text view are interchangeable. The factory and the opener for
 * outside addresses are shared by the whole process. In the text view a clicked link goes to the
 * system's browser, to an anchor of the same page, or to another page, with a notice in place of
 * one the help lacks.
 */
#include "ui/helpform.h"

#include "ui/programinfo.h"

#include <QDesktopServices>
#include <QFile>
#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace ui {

namespace {

ThelpForm::BrowserFactory& factory()
{
    static ThelpForm::BrowserFactory f;
    return f;
}

ThelpForm::ExternalOpener& externalOpener()
{
    static ThelpForm::ExternalOpener f = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return f;
}

// The resource file behind a help address.
QString resourcePath(const QUrl& url)
{
    // A qrc address becomes a path QFile can open: "qrc:/help/a.html#b" gives ":/help/a.html",
    // since path() leaves the fragment out.
    return QLatin1Char(':') + url.path();
}

// A text view on the pages: links inside the help open here, others in the
// system's browser.
HelpBrowser textBrowser(QWidget* parent)
{
    auto* view = new QTextBrowser(parent);
    view->setOpenLinks(false);
    view->setOpenExternalLinks(false);
    auto show = [view](const QUrl& url) {
        if (ThelpForm::hasPage(url)) {
            view->setSource(url);
        } else {
            view->setHtml(ThelpForm::missingPageHtml(url));
        }
    };
    QObject::connect(view, &QTextBrowser::anchorClicked, view, [view, show](const QUrl& link) {
        // A relative link counts from the page on show: "#b" on a.html resolves to a.html#b, which
        // equals the source once fragments are removed, so the view only scrolls.
        const QUrl target = view->source().resolved(link);
        if (ThelpForm::isOutsideAddress(target)) {
            ThelpForm::openExternal(target);
        } else if (target.adjusted(QUrl::RemoveFragment) == view->source().adjusted(QUrl::RemoveFragment)) {
            view->scrollToAnchor(target.fragment());
        } else {
            show(target);
        }
    });
    return {view, [show](const QString& address) { show(QUrl(address)); }, [view] { view->backward(); },
            [view] { view->forward(); }};
}

} // namespace

void ThelpForm::setBrowserFactory(BrowserFactory f)
{
    factory() = std::move(f);
}

bool ThelpForm::isHelpAddress(const QUrl& url)
{
    const QUrl base(QString::fromLatin1(kHelpBase));
    return url.scheme() == base.scheme() && url.path().startsWith(base.path());
}

bool ThelpForm::isOutsideAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

bool ThelpForm::hasPage(const QUrl& url)
{
    return isHelpAddress(url) && QFile::exists(resourcePath(url));
}

QString ThelpForm::missingPageHtml(const QUrl& url)
{
    // The name comes from the link, so it is escaped before it goes into the markup.
    const QString name = url.fileName().toHtmlEscaped();
    return "<html><body><h1>Page not found</h1><p>The help has no page \"" + name + "\".</p><p><a href=\"" +
           QString::fromLatin1(kHelpBase) + QString::fromLatin1(kHelpIndexPage) + "\">Help index</a></p></body></html>";
}

void ThelpForm::setExternalOpener(ExternalOpener opener)
{
    externalOpener() = std::move(opener);
}

void ThelpForm::openExternal(const QUrl& url)
{
    // With an empty opener set, outside addresses open nothing.
    if (externalOpener())
        externalOpener()(url);
}

ThelpForm::ThelpForm(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName("helpForm");
    // Closing deletes the window, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The factory is asked once per window, so a later setBrowserFactory leaves existing windows
    // as they are. The widget it returns must not be null, as the next line uses it.
    m_browser = factory() ? factory()(this) : textBrowser(this);
    m_browser.widget->setObjectName("WebBrowser1");
    layout->addWidget(m_browser.widget);
    ui::describe(*this, description);

    const auto key = [this](QKeySequence keys, QWidget* on, Qt::ShortcutContext context, std::function<void()> go) {
        auto* shortcut = new QShortcut(keys, on);
        shortcut->setContext(context);
        connect(shortcut, &QShortcut::activated, this, [go = std::move(go)] {
            // A factory may leave back or forward empty; calling an empty std::function would
            // throw.
            if (go)
                go();
        });
    };
    key(QKeySequence(Qt::ALT | Qt::Key_Left), this, Qt::WindowShortcut, m_browser.back);
    key(QKeySequence(Qt::ALT | Qt::Key_Right), this, Qt::WindowShortcut, m_browser.forward);
    key(QKeySequence(Qt::Key_Backspace), m_browser.widget, Qt::WidgetWithChildrenShortcut, m_browser.back);
}

void ThelpForm::execute(const QString& url)
{
    show();
    m_address = QString::fromLatin1(kHelpBase) + url;
    m_browser.open(m_address);
}

} // namespace ui
