// Opens the unitary associations window from the main window's menu on four
// small sections, loads a marker-bed table, and grabs the Run page, the section
// similarities and the marker table, then computes and grabs the association
// table (discontinuities shown; also with "Transpose" checked) and the maximal cliques, for a look under Xvfb
// (a manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/stratigraphy/stratigraphydemo [folder]
// It writes <folder>/ua-run.png, ua-secsim.png, ua-markers.png, ua-table.png, ua-table-transposed.png,
// ua-cliques.png, then the plots (ua-cliquegraph.png, ua-biostrat.png,
// ua-cumulative.png, ua-repro.png), the contradictions and the details of the
// first one (ua-contradictions.png, ua-details.png) (/tmp by default).

#include "stratdemo.h"

#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "stratigraphy/uacontdetailform.h"
#include "stratigraphy/unitaryform.h"
#include "ui/resultgrid.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    stratdemo::Demo demo(argc, argv);
    const QString folder = demo.folder;
    TmainForm* main = demo.main;
    shell::Document& doc = demo.doc();

    const std::vector<std::string> taxa = {"G. menardii",  "O. universa",        "G. ruber",  "G. sacculifer",
                                           "N. dutertrei", "P. obliquiloculata", "G. tumida", "S. dehiscens"};
    struct Level {
        const char* section;
        const char* name;
        const char* cells;
    };
    const Level levels[] = {
        {"Site 1", "s1-1", "11000000"}, {"Site 1", "s1-2", "11100000"}, {"Site 1", "s1-3", "00110000"},
        {"Site 1", "s1-4", "00011100"}, {"Site 2", "s2-1", "11000000"}, {"Site 2", "s2-2", "01110000"},
        {"Site 2", "s2-3", "00001110"}, {"Site 3", "s3-1", "10100000"}, {"Site 3", "s3-2", "00111000"},
        {"Site 3", "s3-3", "00000111"}, {"Site 4", "s4-1", "01000001"}, {"Site 4", "s4-2", "00010011"},
        {"Site 5", "s5-1", "00001000"}, {"Site 5", "s5-2", "01000000"}, {"Site 6", "s6-1", "00100000"},
        {"Site 6", "s6-2", "00000001"}, {"Site 6", "s6-3", "10000000"},
    };
    const int c = shell::kFirstDataCol;
    doc.sheet.setText(c, shell::kTypeRow, "Group");
    doc.sheet.setText(c, shell::kNameRow, "Section");
    for (std::size_t j = 0; j < taxa.size(); ++j)
        doc.sheet.setText(c + 1 + static_cast<int>(j), shell::kNameRow, taxa[j]);
    int r = shell::kFirstDataRow;
    for (const Level& l : levels) {
        doc.sheet.setText(c, r, l.section);
        doc.sheet.setText(shell::kNameCol, r, l.name);
        for (std::size_t j = 0; j < taxa.size(); ++j)
            doc.sheet.setText(c + 1 + static_cast<int>(j), r, std::string(1, l.cells[j]));
        ++r;
    }
    doc.selection.selectCells(c, shell::kFirstDataRow, c + static_cast<int>(taxa.size()), r - 1);
    main->showSelection();
    main->menuBar()->findChild<QAction*>("MenuItemUA")->trigger();
    auto* form = ui::showform<TunitaryForm>(main);
    form->move(40, 40);

    const QString markers = QDir(folder).filePath("ua-markers.txt");
    QFile file(markers);
    if (file.open(QIODevice::WriteOnly))
        file.write("s1-3\t.\tAsh bed\t\r\n.\ts2-2\tAsh bed\t\r\n.\ts3-2\tShell layer\t\r\n");
    file.close();
    {
        ui::DialogScript script;
        script.expect(ui::DialogKind::OpenFile, true, markers);
        form->loadmarkerButtonClick();
    }
    QFile::remove(markers);

    const auto grab = [&](int inner, const char* name) {
        form->TabControl1()->setCurrentIndex(0);
        form->TabControl2->setCurrentIndex(inner);
        QApplication::processEvents();
        form->grab().save(QDir(folder).filePath(name));
    };
    grab(0, "ua-run.png");
    grab(1, "ua-secsim.png");
    grab(3, "ua-markers.png");

    // One hard superposition: G. menardii above P. obliquiloculata.
    form->hardsuperposGrid->setCell(0, 1, "G. menardii");
    form->hardsuperposGrid->setCell(1, 1, "P. obliquiloculata");

    // Messages of the computation are printed and answered, not shown.
    ui::DialogScript script;
    script.onUnexpected = [](const QString& what) { std::fprintf(stderr, "%s\n", what.toLocal8Bit().constData()); };
    form->goButton->click();
    if (!QTest::qWaitFor([form] { return !form->processing(); }, 60000))
        std::fprintf(stderr, "still computing\n");
    form->observedCheck->setChecked(true);
    const auto grabResult = [&](int outer, QTabWidget* inner, int index, const char* name) {
        form->TabControl1()->setCurrentIndex(outer);
        inner->setCurrentIndex(index);
        QApplication::processEvents();
        form->grab().save(QDir(folder).filePath(name));
    };
    grabResult(4, form->TabControl4, 0, "ua-table.png");
    form->transposeCheck->setChecked(true);
    grabResult(4, form->TabControl4, 0, "ua-table-transposed.png");
    form->transposeCheck->setChecked(false);
    grabResult(2, form->TabControlCliques, 0, "ua-cliques.png");
    grabResult(0, form->TabControl2, 0, "ua-computed.png");

    // The plots with every kind of arc, and the details of the first contradiction.
    form->cycleCheck->setChecked(true);
    grabResult(3, form->TabControl3, 0, "ua-cliquegraph.png");
    form->biostratarcCheck->setChecked(true);
    form->biostrats3Check->setChecked(true);
    form->biostratcycleCheck->setChecked(true);
    form->biostratlabelCheck->setChecked(true);
    grabResult(1, form->TabControl5, 0, "ua-biostrat.png");
    grabResult(4, form->TabControl4, 4, "ua-cumulative.png");
    form->repromergeCheck->setChecked(true);
    grabResult(4, form->TabControl4, 3, "ua-repro.png");
    grabResult(2, form->TabControlCliques, 1, "ua-contradictions.png");
    if (!form->state().contralist.empty()) {
        form->contrasGridCellAnchorClick(5, 1, "1");
        if (auto* details = form->findChild<TuacontdetailForm*>()) {
            details->reproCheck->setChecked(true);
            QApplication::processEvents();
            details->grab().save(QDir(folder).filePath("ua-details.png"));
        }
    }
    std::fprintf(stderr, "contradictions %zu\n", form->state().contralist.size());
    return 0;
}
