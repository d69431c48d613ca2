// Opens the insolation window from the main window's menu with an orbital
// file, for a look under Xvfb (a manual check, not run by CTest):
//   zcat tests/data/timeseries/INSOLN.LA2004.BTL.ASC.gz > /tmp/la04.asc
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/timeseries/insolationdemo /tmp/la04.asc [folder]
// It writes <folder>/insolation-control.png (the "Control" tab in month mode)
// and <folder>/insolation-output.png (the "Output" tab after a run at 65
// degrees N in July from -2 Myr), then quits.

#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "timeseries/insolationform.h"
#include "timeseries/registration.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    timeseries::registerWindows();
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString("/tmp");
    StartupWindows windows;
    TmainForm* main = windows.mainWindow();
    ui::DialogScript script;
    script.expect(ui::DialogKind::Information);
    script.expect(ui::DialogKind::OpenFile, true, QString::fromLocal8Bit(argv[1]));
    main->menuBar()->findChild<QAction*>("MenuItemInsolation")->trigger();
    auto* form = ui::showform<TinsolationForm>(main);
    form->move(40, 40);
    form->findChild<QLineEdit*>("latEdit")->setText("65");
    form->findChild<QRadioButton*>("RadioButton11")->setChecked(true);
    QTimer::singleShot(300, [&] {
        form->grab().save(folder + "/insolation-control.png");
        form->findChild<QPushButton*>("computeButton")->click();
        auto* poll = new QTimer(&app);
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            if (form->processing())
                return;
            poll->stop();
            form->TabControl1()->setCurrentIndex(1);
            QTimer::singleShot(200, [&] {
                form->grab().save(folder + "/insolation-output.png");
                app.quit();
            });
        });
        poll->start(50);
    });
    return QApplication::exec();
}
