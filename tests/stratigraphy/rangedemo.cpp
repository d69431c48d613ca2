// The two range confidence windows, for a look under Xvfb (not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/stratigraphy/rangedemo [folder]
// It writes <folder>/rangeconf-strauss.png (the default report) and
// rangefree-plot.png (three taxa at 0.80) (/tmp by default).

#include "stratdemo.h"

#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "stratigraphy/rangeconfform.h"
#include "stratigraphy/rangefreeform.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <string>
#include <vector>

// Drives two windows through the main window's menu and saves what they show as PNG files, without
// checking the content. The first window computes before any taxon is written to the sheet. The
// second works on the three columns filled in here, so writing, selecting and triggering have to
// keep this order.
int main(int argc, char** argv)
{
    stratdemo::Demo demo(argc, argv);
    const QString folder = demo.folder;
    TmainForm* main = demo.main;
    shell::Document& doc = demo.doc();

    main->menuBar()->findChild<QAction*>("MenuItemRangeConf")->trigger();
    auto* conf = ui::showform<TrangeconfForm>(main);
    conf->move(40, 40);
    conf->computeButton->click();
    QApplication::processEvents();
    conf->grab().save(QDir(folder).filePath("rangeconf-strauss.png"));

    const std::vector<std::vector<std::string>> taxa = {
        {"0", "1", "3", "6", "10", "15", "21", "28", "36", "45", "55"},
        {"12", "14", "19", "20", "26", "31", "33", "40", "41", "47", "52", "60", "61", "66"},
        {"30", "32.5", "35", "41", "44", "50", "51"}};
    const char* names[] = {"Taxon A", "Taxon B", "Taxon C"};
    for (std::size_t j = 0; j < taxa.size(); ++j) {
        const int col = shell::kFirstDataCol + static_cast<int>(j);
        doc.sheet.setText(col, shell::kNameRow, names[j]);
        for (std::size_t i = 0; i < taxa[j].size(); ++i)
            doc.sheet.setText(col, shell::kFirstDataRow + static_cast<int>(i), taxa[j][i]);
    }
    // The block is as tall as the longest taxon: Taxon B has 14 levels, hence the offset 13. Taxon
    // A (11 levels) and Taxon C (7) end above its foot.
    doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + 2,
                              shell::kFirstDataRow + 13);
    main->showSelection();
    main->menuBar()->findChild<QAction*>("MenuItemRangeFree")->trigger();
    auto* free = ui::showform<TrangefreeForm>(main);
    free->move(40, 40);
    free->Radio80->setChecked(true);
    // One window gives two pictures, tab 1 for the plot and tab 0 for the numbers. Pending events
    // are processed after each switch so that the page is laid out before it is grabbed.
    free->TabControl1()->setCurrentIndex(1);
    QApplication::processEvents();
    free->grab().save(QDir(folder).filePath("rangefree-plot.png"));
    free->TabControl1()->setCurrentIndex(0);
    QApplication::processEvents();
    free->grab().save(QDir(folder).filePath("rangefree-numbers.png"));
    return 0;
}
