// The stratigraphic chart from the menu on a three-column data set (level and
// two value columns), for a look under Xvfb (not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/stratigraphy/stratchartdemo [folder]
// It writes <folder>/strat5-chart.png (two panels, zoom 1), strat5-zoom.png
// (zoom 1.25), strat5-chart.svg and strat5-chart.pdf, then with one panel of
// every type strat6-window.png, strat6-bitmap.png, strat6-chart.svg and
// strat6-chart.pdf, the documents written under a "," separator (/tmp by default).

#include "base/format.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "stratigraphy/stratchartform.h"
#include "ui/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include <cmath>
#include <string>

// Fills six sheet columns with synthetic section data, selects them and opens the chart through
// the menu action, then drives the form by its own buttons and boxes. Two line panels are captured
// first, at two zoom steps and as documents; after that they are replaced by nine panels, one for
// each type index. The sheet must be filled and selected before the action is triggered, and
// events are processed before each window grab so that pending layout and painting are done.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ui::installDialogSink();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("/tmp");
    StartupWindows windows;
    TmainForm* main = windows.mainWindow();
    shell::Document& doc = main->document();

    const char* names[] = {"Depth", "Quartz %", "Clay %", "Stage", "Rock", "Width"};
    for (int c = 0; c < 6; ++c)
        doc.sheet.setText(shell::kFirstDataCol + c, shell::kNameRow, names[c]);
    doc.sheet.setText(shell::kFirstDataCol + 3, shell::kTypeRow, "String");
    doc.sheet.setText(shell::kFirstDataCol + 4, shell::kTypeRow, "String");
    const char* stages[] = {"Hettangian", "Sinemurian", "Pliensbachian", "Toarcian",     "Aalenian",  "Bajocian",
                            "Bathonian",  "Callovian",  "Oxfordian",     "Kimmeridgian", "Tithonian", "Berriasian"};
    const char* rocks[] = {"SST", "SLT", "SLS", "CST", "CGL", "SHA", "LST", "IGN", "MIS"};
    const int rows = 38;
    for (int i = 0; i < rows; ++i) {
        const double depth = 10.0 * i;
        const double quartz = 40 + 25 * std::sin(i / 4.0) + (i % 3);
        const double clay = 20 + 15 * std::cos(i / 6.0);
        const int r = shell::kFirstDataRow + i;
        doc.sheet.setText(shell::kFirstDataCol, r, base::formatGeneral(depth, 15));
        doc.sheet.setText(shell::kFirstDataCol + 1, r, base::formatGeneral(quartz, 4));
        doc.sheet.setText(shell::kFirstDataCol + 2, r, base::formatGeneral(clay, 4));
        // Four rows share a stage: row 0 takes index 0 and row 37 takes index 9, so the last stage
        // covers just two rows.
        doc.sheet.setText(shell::kFirstDataCol + 3, r, stages[i / 4 % 12]);
        // Three rows share a rock, and the list starts again at row 27 (27 / 3 % 9 = 0), so a code
        // returns higher in the sequence.
        doc.sheet.setText(shell::kFirstDataCol + 4, r, rocks[i / 3 % 9]);
        doc.sheet.setText(shell::kFirstDataCol + 5, r, base::formatGeneral(60 + 10 * (i % 5), 15));
    }
    doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + 5,
                              shell::kFirstDataRow + rows - 1);
    main->showSelection();
    main->menuBar()->findChild<QAction*>("MenuItemStratchart")->trigger();
    auto* form = static_cast<TstratchartForm*>(startupWindow(StartupSlot::stratchartForm));
    form->move(40, 40);
    form->depthCheck->setChecked(true);
    for (int k = 0; k < 2; ++k) {
        form->addButton->click();
        Tspanel* p = form->graphs().back();
        p->titleEdit->setText(k == 0 ? "Quartz" : "Clay");
        // Index 0 is the depth column, so k + 1 picks quartz and then clay.
        p->dataCombo->setCurrentIndex(k + 1);
        p->widthEdit->setText("160");
        // Setting the text from code does not emit editingFinished, so it is emitted here for the
        // form to take over the new width.
        emit p->widthEdit->editingFinished();
        p->levelsCheck->setChecked(k == 0);
        p->levelsrCheck->setChecked(k == 1);
    }
    QApplication::processEvents();
    form->grab().save(QDir(folder).filePath("strat5-chart.png"));
    form->zoominButton->click();
    QApplication::processEvents();
    form->grab().save(QDir(folder).filePath("strat5-zoom.png"));
    form->bitmap().save(QDir(folder).filePath("strat5-bitmap.png"));
    // The SVG and the PDF of the chart as it stands, replacing earlier ones.
    const auto saveDocuments = [&](const QString& name) {
        for (int format = 0; format <= 1; ++format) {
            ui::DialogScript script;
            // A file left from an earlier run would bring up the replace question, which the
            // script below has no answer for.
            QFile::remove(QDir(folder).filePath(name + (format == 0 ? ".svg" : ".pdf")));
            // The name has no extension; the form adds the one of the chosen format. The answer
            // must be queued before the click, which opens the dialog.
            script.expect(ui::DialogKind::SaveFile, true, QDir(folder).filePath(name));
            form->ComboBox1->setCurrentIndex(format);
            form->expImageButton->click();
        }
    };
    saveDocuments("strat5-chart");

    // One panel of every type: data start and end by type, the value ranges reset.
    while (!form->graphs().empty())
        form->graphs().back()->deletebutton->click();
    // Start and end column for each type, counted from depth = 0: the last pair, {4, 5}, joins the
    // rock codes with the width column.
    const int data[9][2] = {{1, 1}, {2, 2}, {1, 1}, {1, 1}, {2, 2}, {1, 2}, {1, 2}, {3, 3}, {4, 5}};
    for (int type = 0; type < 9; ++type) {
        form->addButton->click();
        Tspanel* p = form->graphs().back();
        p->titleEdit->setText(p->typecombo->itemText(type));
        p->typecombo->setCurrentIndex(type);
        p->dataCombo->setCurrentIndex(data[type][0]);
        // Set after the start column, because changing the start also moves the end: in the other
        // order type 8 would end at 4 instead of 5.
        p->data2combo->setCurrentIndex(data[type][1]);
        p->levelsCheck->setChecked(type == 0);
    }
    // The scale is a floating-point product of 1.25 steps, so it is compared with a small margin
    // above 1.
    while (form->chartScale() > 1.01)
        form->zoomoutButton->click();
    form->heightEdit->setText("420");
    emit form->heightEdit->editingFinished();
    QApplication::processEvents();
    form->grab().save(QDir(folder).filePath("strat6-window.png"));
    form->bitmap().save(QDir(folder).filePath("strat6-bitmap.png"));
    // Switched only now, so the sheet and boxes were filled under the earlier separator and just
    // these last documents are written under the comma.
    base::setDecimalSeparator(',');
    saveDocuments("strat6-chart");
    return 0;
}
