// Windows kept inside the screen's available geometry: placed beside their
// owner on the first show, shrunk and moved back when they grow.

#include "ui/screenarea.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct FitCase {
    QRect frame;
    QRect expected;
};

TEST(ScreenArea, FitInsideMovesAndShrinksOnlyAsFarAsNeeded)
{
    const QRect area(0, 0, 1280, 800);
    const FitCase cases[] = {
        {QRect(100, 100, 600, 400), QRect(100, 100, 600, 400)}, // inside: unchanged
        {QRect(980, 100, 734, 600), QRect(546, 100, 734, 600)}, // past the right edge
        {QRect(200, 473, 600, 734), QRect(200, 66, 600, 734)},  // past the bottom
        {QRect(-50, -20, 300, 200), QRect(0, 0, 300, 200)},     // above and left
        {QRect(500, 300, 1500, 900), QRect(0, 0, 1280, 800)},   // larger than the screen
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(ui::fitInside(c.frame, area), c.expected) << c.frame.x() << "," << c.frame.y();
}

// A registered window beside an owner at the screen's right edge opens on
// screen and stays there when it grows past the screen or is placed partly
// off it later (as a window manager may place a window once more after
// framing it), whether or not it has children when it is registered (as
// every real window has).
TEST(ScreenArea, RegisteredWindowOpensAndStaysInside)
{
    const QRect area(0, 0, 1280, 800);
    ui::setAvailableArea(area);
    for (const bool withChild : {false, true}) {
        SCOPED_TRACE(withChild ? "with a child" : "without children");
        auto owner = std::make_unique<QWidget>();
        owner->setGeometry(700, 400, 560, 380);
        owner->show();
        auto* window = new QWidget(owner.get(), Qt::Window);
        if (withChild)
            new QWidget(window);
        ui::WindowRegistry::instance().add(window, withChild ? "Window with a child" : "Window");
        window->resize(734, 734);
        window->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(area.contains(window->frameGeometry()));
        EXPECT_EQ(window->size(), QSize(734, 734));
        window->resize(900, 1000);
        QCoreApplication::processEvents();
        EXPECT_TRUE(area.contains(window->frameGeometry()));
        EXPECT_EQ(window->frameGeometry().height(), 800); // shrunk to the screen, no further
        window->resize(500, 400);
        window->move(-1, -20);
        QCoreApplication::processEvents();
        EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(0, 0));
        EXPECT_EQ(window->size(), QSize(500, 400));
    }
    ui::setAvailableArea({});
}

// A main window too narrow for its menu bar is widened before its first show,
// so that it opens with every menu in sight (no extension button), and no
// wider than the screen.
TEST(ScreenArea, MainWindowOpensWideEnoughForEveryMenu)
{
    for (const QRect area : {QRect(0, 0, 1024, 768), QRect(0, 0, 1600, 1000)}) {
        SCOPED_TRACE(area.width());
        ui::setAvailableArea(area);
        QMainWindow main;
        for (const char* title : {"File", "Edit", "Transform", "Plot", "Univariate", "Multivariate", "Model",
                                  "Diversity", "Timeseries", "Geometry", "Stratigraphy", "Script", "Help"})
            main.menuBar()->addMenu(title);
        main.setCentralWidget(new QWidget);
        main.resize(300, 400);
        ui::fitMainWindow(&main);
        main.show();
        QCoreApplication::processEvents();
        const QMenuBar* bar = main.menuBar();
        const auto* extension = bar->findChild<QToolButton*>("qt_menubar_ext_button");
        EXPECT_FALSE(extension && extension->isVisible());
        EXPECT_LE(bar->actionGeometry(bar->actions().back()).right(), bar->width());
        EXPECT_TRUE(area.contains(main.frameGeometry()));
        EXPECT_EQ(main.height(), 400);
    }
    ui::setAvailableArea({});
}

} // namespace
