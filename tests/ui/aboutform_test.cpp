#include "ui/aboutform.h"
#include "ui/programinfo.h"
#include "ui/reportview.h"

#include <QCoreApplication>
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
    EXPECT_EQ(fade->targetObject(), circle->graphicsEffect());
    EXPECT_EQ(fade->state(), QAbstractAnimation::Stopped);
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
    EXPECT_EQ(title.fontPointSize(), 18.0);
    const QString plain = about->HTMLText()->document()->toPlainText();
    EXPECT_TRUE(plain.contains(ui::kHomePage));
    EXPECT_TRUE(plain.contains(QString("The Orvo developers, ") + ui::buildDate()));

    // At the end of the fade the disc is opaque red around the icon.
    about->FloatAnimation1()->setCurrentTime(10000);
    EXPECT_EQ(static_cast<QGraphicsOpacityEffect*>(about->Circle1()->graphicsEffect())->opacity(), 1.0);
    const QImage disc = about->Circle1()->grab().toImage();
    EXPECT_EQ(disc.pixelColor(48, 8), QColor(Qt::red));
    EXPECT_NE(disc.pixelColor(1, 1), QColor(Qt::red)); // outside the circle

    QPointer<ui::TaboutForm> guard(about);
    about->closeButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

} // namespace
