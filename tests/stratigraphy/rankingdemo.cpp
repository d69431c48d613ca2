// The ranking-scaling window on the synthetic wells of
// tests/reference/rasc_synthetic.py, for a look under Xvfb (not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/stratigraphy/rankingdemo [folder]
// It writes <folder>/rasc-ranking.png, rasc-scaling.png, rasc-dendrogram.png
// and rasc-scatter.png (ranked depths, line of correlation; /tmp by default).

#include "common/testdata.h"
#include "stratdemo.h"

#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "stratigraphy/rankingform.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Loads the synthetic wells into the sheet, one row per well and one column per event, selects
// that block and runs the ranking window on it, saving four of its tabs as pictures. The selection
// has to stand before the menu command is triggered, and the plot options are set once the results
// exist.
int main(int argc, char** argv)
{
    stratdemo::Demo demo(argc, argv);
    const QString folder = demo.folder;
    TmainForm* main = demo.main;
    shell::Document& doc = demo.doc();

    std::ifstream in(std::string(ORVO_TEST_DATA) + "/stratigraphy/rasc_synthetic.txt");
    std::string line, word;
    int r = shell::kFirstDataRow, events = 0;
    while (std::getline(in, line)) {
        // rfind with start 0 can match only at the beginning, so this drops the line giving the
        // true order, along with blank lines and remarks.
        if (line.empty() || line[0] == '#' || line.rfind("order", 0) == 0)
            continue;
        std::istringstream ls(line);
        ls >> word;
        doc.sheet.setText(shell::kNameCol, r, word);
        int c = shell::kFirstDataCol;
        while (ls >> word) {
            // A "." leaves its cell empty, yet the column still advances; otherwise later levels
            // would slide under the wrong event.
            if (word != ".")
                doc.sheet.setText(c, r, word);
            ++c;
        }
        events = c - shell::kFirstDataCol;
        ++r;
    }
    for (int e = 0; e < events; ++e)
        doc.sheet.setText(shell::kFirstDataCol + e, shell::kNameRow, "Event " + std::to_string(e + 1));
    // After the loop r is one past the last well, hence r - 1; the event count is taken from the
    // last well read, so all wells need the same number of entries.
    doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + events - 1, r - 1);
    main->showSelection();
    main->menuBar()->findChild<QAction*>("MenuItemRASC")->trigger();
    auto* form = ui::showform<TrankingForm>(main);
    form->move(40, 40);
    form->goButton->click();
    form->rankdepthCheck->setChecked(true);
    form->LOCCheck->setChecked(true);
    form->labelCheck->setChecked(true);
    // Events are processed between switching the tab and grabbing, so that the new page is laid
    // out first.
    const auto grab = [&](int tab, const char* name) {
        form->TabControl1()->setCurrentIndex(tab);
        QApplication::processEvents();
        form->grab().save(QDir(folder).filePath(name));
    };
    grab(1, "rasc-ranking.png");
    grab(2, "rasc-scaling.png");
    grab(5, "rasc-dendrogram.png");
    grab(4, "rasc-scatter.png");
    return 0;
}
