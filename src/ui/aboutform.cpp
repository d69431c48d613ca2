/*
 * Shows a fixed-size window of rich text with a red disc over it that carries the program icon.
 * The constructor builds the widgets and the fade but leaves the text empty and the disc
 * transparent; execute() fills in the text, restarts the fade and shows the window. Clicks on
 * links in the text go to openLink(), which picks the help window or the system's browser by the
 * kind of address.
 */
#include "ui/aboutform.h"

#include "ui/helpform.h"
#include "ui/programicon.h"
#include "ui/programinfo.h"
#include "ui/reportview.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>

namespace ui {

namespace {

// A red filled circle without outline.
class Disc : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(Qt::red));
        p.drawEllipse(QRectF(rect()));
    }
};

} // namespace

QString TaboutForm::aboutText()
{
    const QString name = QString::fromLatin1(kProgramName);
    const QString version = QString::fromLatin1(programVersion());
    const QString help = QString::fromLatin1(kHelpBase) + QString::fromLatin1(kHelpIndexPage);
    return "<b><font size=\"18\">" + name + " " + version + "</font></b><br><br>" + "<a href=\"" + help + "\">" + name +
           " help</a><br><br>" + "The " + name + " developers, " + QString::fromLatin1(buildDate()) + "<br><br>" +
           "All rights reserved.<br><br>" + "<i>Please cite " + name + " in work that uses it:</i><br>" + "The " +
           name + " developers. " + name + ":<br>" + "data analysis for science, version " + version + ".";
}

void TaboutForm::openLink(const QUrl& url)
{
    // The help link opens the bundled pages in a help window of the main
    // window, which outlives the about box.
    if (ThelpForm::isHelpAddress(url)) {
        auto* help = new ThelpForm(parentWidget());
        // Drops as many characters as kHelpBase has, so the link built in aboutText() leaves just
        // kHelpIndexPage.
        help->execute(url.toString().mid(QString::fromLatin1(kHelpBase).size()));
    } else if (ThelpForm::isOutsideAddress(url)) {
        ThelpForm::openExternal(url);
    }
}

TaboutForm::TaboutForm(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName("aboutForm");
    setAttribute(Qt::WA_DeleteOnClose, true);
    ui::describe(*this, description);
    setFixedSize(433, 265);

    m_text = new ReportView(this);
    m_text->setObjectName("HTMLText");
    m_text->setGeometry(16, 8, 401, 217);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->viewport()->setAutoFillBackground(false);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Removes the connections anchorClicked already has, so a click is handled by openLink()
    // alone. It must come before the connect below, which it would otherwise undo.
    disconnect(m_text, &QTextBrowser::anchorClicked, nullptr, nullptr);
    connect(m_text, &QTextBrowser::anchorClicked, this, &TaboutForm::openLink);

    m_circle = new Disc(m_text);
    m_circle->setObjectName("Circle1");
    m_circle->setGeometry(280, 72, 97, 97);
    // A graphics effect covers a widget's children too, so the icon label inside the disc fades in
    // with it.
    auto* opacity = new QGraphicsOpacityEffect(m_circle);
    opacity->setOpacity(0.0);
    m_circle->setGraphicsEffect(opacity);

    m_image = new QLabel(m_circle);
    m_image->setObjectName("Image1");
    // Centres the icon: (97 - 64) / 2 is 16 in whole numbers, leaving 16 pixels left and above, 17
    // right and below.
    m_image->setGeometry((97 - 64) / 2, (97 - 64) / 2, 64, 64);
    m_image->setPixmap(programPixmap(64));

    m_fade = new QPropertyAnimation(opacity, "opacity", this);
    m_fade->setObjectName("FloatAnimation1");
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->setDuration(10000);

    m_closeButton = new QPushButton("Close", this);
    m_closeButton->setObjectName("closeButton");
    m_closeButton->setGeometry(172, 232, 93, 24);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
}

void TaboutForm::execute()
{
    m_text->setText(aboutText());
    // start() does nothing on a running animation, so stopping first makes a repeated call fade
    // from zero again.
    m_fade->stop();
    m_fade->start();
    show();
}

} // namespace ui
