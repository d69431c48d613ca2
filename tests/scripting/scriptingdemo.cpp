// Shows the script editor and output windows in the program, for a look at
// them: "error" runs a script with a mistake on line 6 (the box answered by
// a script) and leaves the editor with its colouring and error mark; "draw"
// runs a script that draws points, their convex hull, an ellipse and a
// histogram and shows the Graphic tab. With a second argument (a folder) it
// saves pictures of both windows there and quits; otherwise it stays open.

#include "scripting/scripteditor.h"
#include "scripting/scriptform.h"
#include "scripting/scriptoutputform.h"
#include "shell/mainwindow/mainform.h"
#include "shell/mainwindow/startup.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

#include <string>

namespace {

const char* kErrorScript = "// Means of three columns\n"
                           "var i, s: real;\n"
                           "begin\n"
                           "  s := 0;  { running total }\n"
                           "  for i := 1 to 3 do s := s + i * $10;\n"
                           "  textout('total ' + FloatToStr(s) ;\n"
                           "  drawtext(1.5, 2, \"done\", red);\n"
                           "end.\n";

const char* kDrawScript = "// Points, their hull, an ellipse and a histogram\n"
                          "x := [1.2, 2.5, 3.1, 4.8, 2.2, 3.9, 1.7, 4.1, 3.3, 2.8];\n"
                          "y := [2.1, 3.8, 1.2, 2.9, 1.6, 4.4, 3.2, 1.9, 3.0, 2.4];\n"
                          "cleargraphic;\n"
                          "drawhistogram([1, 1.5, 2, 2.2, 2.5, 3, 3.1, 3.3, 4, 4.5, 4.6, 5], 5, gray, true);\n"
                          "drawconvexhull(x, y, blue);\n"
                          "drawpoints(x, y, red);\n"
                          "drawellipse(3, 2.7, 1.6, 0.9, 0.4, green);\n"
                          "drawtext(1.2, 4.6, 'ten points', black);\n";

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ui::installDialogSink();
    const std::string what = argc > 1 ? argv[1] : "draw";
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    StartupWindows windows;
    TmainForm* main = windows.mainWindow();
    main->move(0, 0);
    main->MenuItemScript2Click();
    auto* form = qobject_cast<TscriptForm*>(startupWindow(StartupSlot::scriptForm));
    auto* out = qobject_cast<TscriptoutputForm*>(startupWindow(StartupSlot::scriptoutputForm));
    form->move(40, 60);
    out->move(660, 60);

    ui::DialogScript answers;
    answers.expect(ui::DialogKind::Error);
    form->Memo1->setPlainText(what == "error" ? kErrorScript : kDrawScript);
    QTimer::singleShot(200, [&] {
        form->runSpeedButtonClick();
        out->TabControl1->setCurrentIndex(what == "error" ? 0 : 1);
        form->raise();
        if (folder.isEmpty())
            return;
        QTimer::singleShot(500, [&] {
            form->grab().save(folder + "/SCRIPT-3-" + QString::fromStdString(what) + "-editor.png");
            out->grab().save(folder + "/SCRIPT-3-" + QString::fromStdString(what) + "-output.png");
            QApplication::quit();
        });
    });
    return QApplication::exec();
}
