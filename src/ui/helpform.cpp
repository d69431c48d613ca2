#include "ui/helpform.h"

#include "ui/programinfo.h"

#include <QTextBrowser>
#include <QVBoxLayout>

namespace ui {

namespace {

ThelpForm::BrowserFactory& factory()
{
    static ThelpForm::BrowserFactory f;
    return f;
}

HelpBrowser placeholderBrowser(QWidget* parent)
{
    auto* view = new QTextBrowser(parent);
    view->setOpenExternalLinks(true);
    return {view, [view](const QString& address) {
                view->setHtml("<p>The help viewer is not part of this build.</p><p><a href=\"" + address.toHtmlEscaped()
                              + "\">" + address.toHtmlEscaped() + "</a></p>");
            }};
}

} // namespace

void ThelpForm::setBrowserFactory(BrowserFactory f)
{
    factory() = std::move(f);
}

ThelpForm::ThelpForm(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName("helpForm");
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowTitle("Help");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = factory() ? factory()(this) : placeholderBrowser(this);
    m_browser.widget->setObjectName("WebBrowser1");
    layout->addWidget(m_browser.widget);
    resize(800, 500);
}

void ThelpForm::execute(const QString& url)
{
    show();
    m_address = QString::fromLatin1(kHelpBase) + url;
    m_browser.open(m_address);
}

} // namespace ui
