// Orvo: builds the application and its start-up windows, and opens argv[1]
// once they all exist.

#include "base/format.h"
#include "base/platformrandom.h"
#include "base/tone.h"
#include "app/alsatone.h"
#include "app/registerall.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "app/windowprobe.h"
#include "ui/dialogs.h"
#include "ui/mixeddistform.h"
#include "ui/programicon.h"
#include "ui/web/webhelp.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[])
{
    // The help window's web view shares OpenGL contexts with the widgets; the
    // OpenGL stack comes up when help is first shown, not with the program.
    ui::prepareWebHelp();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Orvo");
    QApplication::setWindowIcon(ui::programIcon());
    ui::installDialogSink();
    ui::installMixedChooser();
    ui::registerWebHelp();
    // The subsystems register their windows and menu commands before the main
    // window builds its menu (an item is enabled once registered).
    app::registerAllWindows();

    base::platformRandom().randomize();
    const QString point = QLocale().decimalPoint();
    base::setDecimalSeparator(point.size() == 1 && point[0].unicode() < 128 ? point[0].toLatin1() : '.');

    // The counter's beep; the player outlives every window.
    shell::AlsaTonePlayer tones;
    base::setTonePlayer(&tones);
    struct ToneReset {
        ~ToneReset() { base::setTonePlayer(nullptr); }
    } toneReset;

    StartupWindows windows;
    // Closing the main window ends the program; the windows go with `windows`.
    QObject::connect(windows.mainWindow(), &TmainForm::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    windows.openCommandLine(QCoreApplication::arguments());
    app::startWindowProbe(&app);
    return app.exec();
}
