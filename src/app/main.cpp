// Orvo: builds the application and its main window, and opens argv[1] once
// the start-up windows exist.

#include "base/format.h"
#include "base/platformrandom.h"
#include "shell/mainform.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Orvo");
    ui::installDialogSink();

    base::platformRandom().randomize();
    const QString point = QLocale().decimalPoint();
    base::setDecimalSeparator(point.size() == 1 && point[0].unicode() < 128 ? point[0].toLatin1() : '.');

    TmainForm mainForm;
    mainForm.show();
    return app.exec();
}
