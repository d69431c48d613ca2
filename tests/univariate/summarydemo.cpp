// Shows a univariate window on real data in the program's main window,
// chosen from its menu, for a look at it: "summary" opens the summary statistics of iris Sepal.Length
// grouped by Species with the BCa bootstrap, "wilcoxon" the one-sample
// tests' Wilcoxon tab on sleep group 1, "fandt" and "proportion" the windows
// of the tests from typed-in values on the documented examples, "busy" the
// summary with a million-replicate bootstrap, pictured while it runs (with
// the main window beside it, as <name>_main.png) and after Cancel (as
// <name>_cancelled.png). With a file name as second argument it also writes
// the window's picture there. It quits after a few seconds.

#include "common/testdata.h"
#include "numlib/records.h"
#include "shell/mainwindow/mainform.h"
#include "shell/document/sheetlayout.h"
#include "app/startup.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/reportview.h"
#include "univariate/Fandtform.h"
#include "univariate/onesampleform.h"
#include "univariate/proportionform.h"
#include "univariate/unisummaryform.h"
#include "univariate/registration.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The numeric rows of a fixture (provenance lines and the header skipped).
std::vector<std::vector<double>> readRows(const std::string& file)
{
    std::ifstream in(std::string(ORVO_TEST_DATA + "/univariate/") + file);
    std::vector<std::vector<double>> rows;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (header) {
            header = false;
            continue;
        }
        std::istringstream is(line);
        std::vector<double> row;
        for (std::string cell; std::getline(is, cell, ',');)
            row.push_back(std::stod(cell));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string text(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ui::installDialogSink();
    univariate::registerWindows();
    const std::string what = argc > 1 ? argv[1] : "summary";
    const QString picture = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    StartupWindows windows;
    TmainForm* main = windows.mainWindow();
    shell::Document& doc = main->document();
    const char* species[] = {"", "setosa", "versicolor", "virginica"};
    const int c = shell::kFirstDataCol;
    int r = shell::kFirstDataRow;
    const bool busy = what == "busy";
    if (what == "summary" || busy) {
        doc.sheet.setText(c, shell::kNameRow, "Sepal.Length");
        doc.sheet.setText(c + 1, shell::kNameRow, "Species");
        doc.sheet.setText(c + 1, shell::kTypeRow, "Group");
        for (const auto& row : readRows("iris.csv")) {
            if (doc.sheet.rowCount() <= r + 1)
                doc.sheet.setRowCount(r + 20);
            doc.sheet.setText(c, r, text(row[0]));
            doc.sheet.setText(c + 1, r, species[static_cast<int>(row[4])]);
            ++r;
        }
        doc.selection.selectCells(c, shell::kFirstDataRow, c + 1, r - 1);
    } else {
        doc.sheet.setText(c, shell::kNameRow, "extra");
        for (const auto& row : readRows("samples.csv"))
            if (row[0] == 2 && row[1] == 1)
                doc.sheet.setText(c, r++, text(row[2]));
        doc.selection.selectCells(c, shell::kFirstDataRow, c, r - 1);
    }
    main->showSelection();

    ui::AnalysisForm* form = nullptr;
    if (what == "summary" || busy) {
        main->menuBar()->findChild<QAction*>("MenuUnisummary")->trigger();
        auto* summary = ui::showform<TunisummaryForm>(main);
        summary->resize(1080, 460);
        summary->move(60, 80);
        summary->bootComb->setCurrentIndex(2);
        if (busy)
            summary->bootnEdit->setText("1000000");
        summary->bootCheck->setChecked(true);
        form = summary;
    } else if (what == "fandt") {
        main->menuBar()->findChild<QAction*>("MenuItemFandt")->trigger();
        auto* f = ui::showform<TFandtForm>(main);
        f->move(60, 80);
        const char* texts[] = {"10", "4", "10", "12", "4", "10"};
        QLineEdit* edits[] = {f->mean1Edit, f->var1Edit, f->N1Edit, f->mean2Edit, f->var2Edit, f->N2Edit};
        for (int i = 0; i < 6; ++i)
            edits[i]->setText(texts[i]);
        f->computeButton->click();
        form = f;
    } else if (what == "proportion") {
        main->menuBar()->findChild<QAction*>("MenuItemProportion")->trigger();
        auto* p = ui::showform<TproportionForm>(main);
        p->move(60, 80);
        p->obsEdit->setText("0.3");
        p->nEdit->setText("10");
        p->tcomputeButton->click();
        form = p;
    } else {
        main->menuBar()->findChild<QAction*>("MenuItemOnesample")->trigger();
        auto* one = ui::showform<TonesampleForm>(main);
        one->move(60, 80);
        one->TabControl1()->setCurrentIndex(1);
        one->wilcox_computeButton->click();
        form = one;
    }
    if (busy) {
        QTimer::singleShot(1500, &app, [&] {
            const QString stem = picture.isEmpty() ? QString("/tmp/summarydemo_busy") : picture.chopped(4);
            form->grab().save(stem + ".png");
            main->grab().save(stem + "_main.png");
            form->cancelButton()->click();
        });
    }
    // Once the result is shown: the picture, then a few seconds on screen.
    auto* poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        if (form->processing())
            return;
        poll->stop();
        if (busy)
            form->grab().save((picture.isEmpty() ? QString("/tmp/summarydemo_busy") : picture.chopped(4)) +
                              "_cancelled.png");
        else if (!picture.isEmpty())
            form->grab().save(picture);
        QTimer::singleShot(4000, &app, [main] { main->close(); });
    });
    poll->start(200);
    QObject::connect(main, &TmainForm::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
