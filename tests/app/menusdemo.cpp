// The main window with a top menu and one of its submenus open, grabbed from
// the screen to a PNG (run under Xvfb; not a test):
//     menusdemo <out.png> [top menu caption] [submenu component]

#include "app/registerall.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "ui/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>

// Checks its arguments and finds the top menu before the event loop starts, then leaves the rest
// to three nested timers that open the menu, open the submenu and grab the screen. Their lambdas
// hold main's locals by reference, which stay alive because exec() blocks until the last one
// quits.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: menusdemo <out.png> [top menu] [submenu component]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString topCaption = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("Multivariate");
    const QString subName = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    ui::installDialogSink();
    app::registerAllWindows();

    StartupWindows windows;
    TmainForm* main = windows.mainWindow();
    main->resize(1000, 700);
    main->move(0, 0);
    main->show();
    QMenu* top = nullptr;
    // Mnemonic marks are dropped before comparing, so "&Multivariate" matches "Multivariate"; an
    // item without a submenu leaves top null.
    for (QAction* a : main->menuBar()->actions())
        if (QString(a->text()).remove('&') == topCaption)
            top = a->menu();
    if (!top) {
        std::fprintf(stderr, "no top menu %s\n", argv[2]);
        return 1;
    }
    QTimer::singleShot(500, [&] {
        QMenuBar* bar = main->menuBar();
        bar->setActiveAction(top->menuAction());
        QTimer::singleShot(400, [&] {
            // An empty or unknown name leaves just the top menu open, and the picture is still
            // taken.
            if (!subName.isEmpty())
                if (auto* sub = top->findChild<QMenu*>(subName); sub)
                    top->setActiveAction(sub->menuAction());
            QTimer::singleShot(600, [&] {
                // Window 0 means the whole screen: open menus are top-level windows of their own,
                // which a grab of the main window would miss.
                QApplication::primaryScreen()->grabWindow(0).save(out);
                top->close();
                QCoreApplication::quit();
            });
        });
    });
    return app.exec();
}
