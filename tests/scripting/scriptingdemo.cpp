// Shows the script editor and output windows in the program, for a look at
// them: "error" runs a script with a mistake on line 6 (the box answered by
// a script) and leaves the editor with its colouring and error mark; "draw"
// runs a script that draws points, their convex hull, an ellipse and a
// histogram and shows the Graphic tab; "iris" reads the selected iris
// measurements, prints the column means and draws the first two columns as
// symbols with their convex hull (both tabs pictured); "rose" draws a rose of
// twelve directions in an output window twice as wide as high. With a second argument (a folder) it
// saves pictures of both windows there and quits; otherwise it stays open.

#include "common/testdata.h"
#include "scripting/scripteditor.h"
#include "scripting/scriptform.h"
#include "scripting/scriptoutputform.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <sstream>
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

const char* kRoseScript = "// A rose of twelve directions\n"
                          "cleargraphic;\n"
                          "drawrose([10, 20, 25, 40, 95, 100, 200, 210, 215, 300, 350, 355], 8, false, false);\n";

const char* kIrisScript = "// Column means of the selection, and sepal width against length\n"
                          "a := spreadsheet_array;\n"
                          "names := spreadsheet_columnlabels;\n"
                          "cleartext; cleargraphic;\n"
                          "for j := 1 to ncols(a) do\n"
                          "  textout(names[j] + ': ' + FloatToStr(mean(column(a, j))));\n"
                          "x := column(a, 1); y := column(a, 2);\n"
                          "drawsymbols(x, y, blue, 5);\n"
                          "drawconvexhull(x, y, red);\n";

// The four iris measurements in the sheet, named by the file's header, all selected.
void loadIris(TmainForm& main)
{
    shell::Document& doc = main.document();
    std::ifstream in(ORVO_TEST_DATA + "/univariate/iris.csv");
    doc.sheet.resize(std::max(doc.sheet.rowCount(), shell::kFirstDataRow + 151), doc.sheet.colCount());
    doc.fixgrid();
    int row = shell::kNameRow;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream is(line);
        std::string cell;
        for (int k = 0; k < 4 && std::getline(is, cell, ','); ++k)
            doc.sheet.setText(shell::kFirstDataCol + k, row, cell);
        ++row;
    }
    doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + 3, row - 1);
}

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
    if (what == "iris")
        loadIris(*main);
    form->Memo1->setPlainText(what == "error"  ? kErrorScript
                              : what == "iris" ? kIrisScript
                              : what == "rose" ? kRoseScript
                                               : kDrawScript);
    if (what == "rose")
        out->resize(900, 450);
    QTimer::singleShot(200, [&] {
        form->runSpeedButtonClick();
        out->TabControl1->setCurrentIndex(what == "error" ? 0 : 1);
        form->raise();
        if (folder.isEmpty())
            return;
        const QString prefix = folder + (what == "iris" ? "/SCRIPT-4-" : "/SCRIPT-3-") + QString::fromStdString(what);
        QTimer::singleShot(500, [&, prefix] {
            form->grab().save(prefix + "-editor.png");
            out->grab().save(prefix + "-output.png");
            if (what != "iris") {
                QApplication::quit();
                return;
            }
            out->TabControl1->setCurrentIndex(0);
            QTimer::singleShot(300, [&, prefix] {
                out->grab().save(prefix + "-text.png");
                QApplication::quit();
            });
        });
    });
    return QApplication::exec();
}
