// The constrained optimisation window on a synthetic data set of 8 sections
// and 20 taxa (conopdata.h), for a look under Xvfb (not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/stratigraphy/conopdemo [folder]
// It writes <folder>/conop-history.png, conop-ranges.png and
// conop-section1.png, conop-section5.png (/tmp by default).

#include "stratdemo.h"

#include "conopdata.h"

#include "base/platformrandom.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "stratigraphy/conopform.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>

// Follows a user's path: the data go into the sheet, are selected and reach the window through its
// menu command. The pictures are taken only once the search has ended; after 60 seconds without an
// end the program returns 1 and writes none.
int main(int argc, char** argv)
{
    stratdemo::Demo demo(argc, argv);
    const QString folder = demo.folder;
    TmainForm* main = demo.main;
    shell::Document& doc = demo.doc();

    const conopdata::Data d = conopdata::synthetic(8, 20, 2024);
    // Takes the larger of the present and the needed size, so the sheet never shrinks here. 20
    // taxa need 40 columns and 8 sections 8 rows, plus one spare of each.
    doc.sheet.resize(std::max(doc.sheet.rowCount(), shell::kFirstDataRow + static_cast<int>(d.sections.size()) + 1),
                     std::max(doc.sheet.colCount(), shell::kFirstDataCol + static_cast<int>(d.columns.size()) + 1));
    for (std::size_t c = 0; c < d.columns.size(); ++c) {
        const int col = shell::kFirstDataCol + static_cast<int>(c);
        doc.sheet.setText(col, shell::kNameRow, d.columns[c]);
        for (std::size_t i = 0; i < d.cells.size(); ++i)
            doc.sheet.setText(col, shell::kFirstDataRow + static_cast<int>(i), d.cells[i][c]);
    }
    for (std::size_t i = 0; i < d.sections.size(); ++i)
        doc.sheet.setText(shell::kNameCol, shell::kFirstDataRow + static_cast<int>(i), d.sections[i]);
    // The last column and row belong to the selection, hence the - 1.
    doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow,
                              shell::kFirstDataCol + static_cast<int>(d.columns.size()) - 1,
                              shell::kFirstDataRow + static_cast<int>(d.sections.size()) - 1);
    main->showSelection();
    main->menuBar()->findChild<QAction*>("MenuItemCONOP")->trigger();
    auto* form = ui::showform<TconopForm>(main);
    form->move(40, 40);
    // The search draws from this generator, so the seed has to be set before the click for the
    // pictures to repeat.
    base::platformRandom().setSeed(8);
    form->goButton->click();
    if (!QTest::qWaitFor([form] { return !form->processing(); }, 60000))
        return 1;
    // The tab is brought to the front and pending events are handled before the grab, so that the
    // page is laid out as it will be shown.
    const auto grab = [&](int tab, const char* name) {
        form->TabControl1()->setCurrentIndex(tab);
        QApplication::processEvents();
        form->grab().save(QDir(folder).filePath(name));
    };
    grab(0, "conop-control.png");
    grab(1, "conop-history.png");
    grab(2, "conop-ranges.png");
    form->sectionCombo->setCurrentIndex(0);
    grab(3, "conop-section1.png");
    // The list counts from 0, so index 4 is "Section 5".
    form->sectionCombo->setCurrentIndex(4);
    grab(3, "conop-section5.png");
    return 0;
}
