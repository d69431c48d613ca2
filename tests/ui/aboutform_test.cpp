/*
 * Checks the about window: its layout before it runs, its state once execute has filled the text
 * and started the fade, and a scan of the source and help folders for a placeholder address. Each
 * window is made on the heap under an owner on the stack, which deletes it if the test has not
 * done so. Order matters in the second test: execute comes first, then the fade is moved to its
 * end by hand, and the close button is last because it destroys the window.
 */
#include "common/testdata.h"
#include "ui/aboutform.h"
#include "ui/helpform.h"
#include "ui/programinfo.h"
#include "ui/reportview.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

TEST(AboutForm, HasItsDocumentedLayout)
{
    QWidget owner;
    auto* about = new ui::TaboutForm(&owner);
    EXPECT_EQ(about->windowTitle(), "About");
    EXPECT_EQ(about->size(), QSize(433, 265));
    EXPECT_EQ(about->findChild<ui::ReportView*>("HTMLText")->geometry(), QRect(16, 8, 401, 217));
    QWidget* circle = about->findChild<QWidget*>("Circle1");
    ASSERT_NE(circle, nullptr);
    // The circle is a child of the text view, so its geometry is relative to the view: 16 + 280
    // puts its left edge at 296 in the form.
    EXPECT_EQ(circle->parentWidget(), about->HTMLText());
    EXPECT_EQ(circle->geometry(), QRect(280, 72, 97, 97));
    QLabel* image = about->findChild<QLabel*>("Image1");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->parentWidget(), circle);
    EXPECT_EQ(image->pixmap().size(), QSize(64, 64));
    QPushButton* close = about->findChild<QPushButton*>("closeButton");
    EXPECT_EQ(close->text(), "Close");
    EXPECT_EQ(close->geometry(), QRect(172, 232, 93, 24));

    QPropertyAnimation* fade = about->findChild<QPropertyAnimation*>("FloatAnimation1");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->duration(), 10000);
    EXPECT_EQ(fade->startValue().toDouble(), 0.0);
    EXPECT_EQ(fade->endValue().toDouble(), 1.0);
    EXPECT_EQ(fade->propertyName(), "opacity");
    // The fade drives the graphics effect and not the widget, because opacity is a property of the
    // effect.
    EXPECT_EQ(fade->targetObject(), circle->graphicsEffect());
    EXPECT_EQ(fade->state(), QAbstractAnimation::Stopped);
    // A new QGraphicsOpacityEffect starts at 0.7, so 0.0 here was set before the fade is started.
    EXPECT_EQ(static_cast<QGraphicsOpacityEffect*>(circle->graphicsEffect())->opacity(), 0.0);
}

TEST(AboutForm, ExecuteFillsTheTextStartsTheFadeAndShows)
{
    QWidget owner;
    auto* about = new ui::TaboutForm(&owner);
    about->execute();
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->FloatAnimation1()->state(), QAbstractAnimation::Running);

    const QString version = ui::programVersion();
    EXPECT_TRUE(about->HTMLText()->text().startsWith("<b><font size=\"18\">Orvo " + version + "</font></b>"));
    const QTextBlock first = about->HTMLText()->document()->firstBlock();
    EXPECT_EQ(first.text(), "Orvo " + version);
    const QTextCharFormat title = first.begin().fragment().charFormat();
    EXPECT_EQ(title.fontWeight(), QFont::Bold);
    // HTML font sizes are steps from 1 to 7; 18.0 shows that the view takes the number as points.
    EXPECT_EQ(title.fontPointSize(), 18.0);
    const QString plain = about->HTMLText()->document()->toPlainText();
    EXPECT_TRUE(plain.contains(QString("The Orvo developers, ") + ui::buildDate()));
    // No home page: the one link is the bundled help, which opens in a help window.
    EXPECT_FALSE(about->HTMLText()->text().contains("http"));
    EXPECT_TRUE(about->HTMLText()->text().contains("<a href=\"qrc:/help/index.html\">Orvo help</a>"));
    about->openLink(QUrl("qrc:/help/index.html"));
    // The search covers the whole tree below owner, so it finds the help window at whatever depth
    // it is parented.
    const auto helps = owner.findChildren<ui::ThelpForm*>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps.front()->address(), "qrc:/help/index.html");
    EXPECT_TRUE(helps.front()->isVisible());
    EXPECT_TRUE(plain.contains(QString("The Orvo developers, ") + ui::buildDate()));

    // At the end of the fade the disc is opaque red around the icon.
    about->FloatAnimation1()->setCurrentTime(10000);
    // 10000 ms is the full duration, so the effect holds its end value without a wait of ten
    // seconds.
    EXPECT_EQ(static_cast<QGraphicsOpacityEffect*>(about->Circle1()->graphicsEffect())->opacity(), 1.0);
    const QImage disc = about->Circle1()->grab().toImage();
    // The point (48, 8) is on the vertical centre line just below the top edge, above the icon.
    // The corner point (1, 1) is about 67 pixels from the centre, beyond the radius of 48.5.
    EXPECT_EQ(disc.pixelColor(48, 8), QColor(Qt::red));
    EXPECT_NE(disc.pixelColor(1, 1), QColor(Qt::red)); // outside the circle

    QPointer<ui::TaboutForm> guard(about);
    about->closeButton()->click();
    // No event loop runs here, so the delete that closing posts must be delivered by hand before
    // the guard can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

// No placeholder address anywhere in the program's sources or its help pages.
TEST(AboutForm, NoPlaceholderAddressInSourcesOrHelp)
{
    const QString root = QString::fromStdString(ORVO_TEST_DATA + "/../..");
    int files = 0;
    for (const char* dir : {"/src", "/docs"}) {
        QDirIterator it(root + dir, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
            ++files;
            // The content is put in lower case first, so the search term must be in lower case
            // too.
            EXPECT_FALSE(f.readAll().toLower().contains("example.org")) << f.fileName().toStdString();
        }
    }
    // A wrong root would give the iterator nothing to read and the loop would pass without a
    // check; the count rules that out.
    EXPECT_GT(files, 100);
}

} // namespace
