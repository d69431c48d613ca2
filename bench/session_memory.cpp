// Resident memory over a long session, offscreen: a sheet of 200 rows, fifteen
// analysis windows opened from the menu, computed and closed, 300 times; the
// resident size and the bytes the allocator has in use every 50 cycles. A
// plain program: figures on standard output. Setting MALLOC_ARENA_MAX (to 64,
// say) leaves the allocator's arenas as the system sets them, for comparison.

#include "app/registerall.h"
#include "app/startup.h"
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "ui/analysisform.h"
#include "ui/dialogs.h"
#include "ui/tasks.h"

#include <QAction>
#include <QApplication>

#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The second figure in statm is the resident size in pages, hence the page size: 25,600 pages of
// 4,096 bytes give 100 MB. If the file can't be read the result is 0.
double residentMB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// Adds blocks the allocator mapped separately to those in use in its arenas. Freed memory it still
// holds can count as resident but not here, so the two figures may drift apart.
double inUseMB()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1 << 20);
}

// Runs events until no task is left, then once more for what the last one posted. Deferred
// deletions are sent explicitly because no event loop is running to handle them; without this,
// objects given to deleteLater would pile up.
void settle()
{
    while (ui::runningTasks() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installDialogSink();
    ui::DialogScript answers;
    answers.onUnexpected = [](const QString&) {};
    app::registerAllWindows();
    StartupWindows windows;
    TmainForm* main = windows.mainWindow();
    shell::Document& doc = main->document();
    constexpr int kRows = 200, kCols = 4;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            doc.sheet.setText(shell::kFirstDataCol + c, shell::kFirstDataRow + r,
                              std::to_string(std::round(1000 * (std::sin(r * 0.37 + c) + 0.1 * r * (c + 1))) / 100));
    doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + kCols - 1,
                              shell::kFirstDataRow + kRows - 1);
    main->show();
    const char* items[] = {"MenuUnisummary",     "MenuItemCorr",      "MenuItemPCA",       "MenuItemPCoA",
                           "MenuItemNMDS",       "MenuItemCA",        "MenuItemNormality", "MenuItemOutliers",
                           "Histogram",          "Boxplot",           "XYGraph",           "MenuItemOnesample",
                           "MenuItemIntraclass", "MenuItemSeriation", "Percentiles"};
    // Finishes pending startup work before the cycle 0 figures are taken.
    settle();
    std::printf("MALLOC_ARENA_MAX %s\n", std::getenv("MALLOC_ARENA_MAX") ? std::getenv("MALLOC_ARENA_MAX") : "unset");
    std::printf("cycle 0: resident %.1f MB, in use %.1f MB\n", residentMB(), inUseMB());
    for (int cycle = 1; cycle <= 300; ++cycle) {
        for (const char* item : items) {
            // A name with no matching action is passed over.
            if (auto* action = main->findChild<QAction*>(item))
                action->trigger();
            // Lets each analysis finish before the next opens; the windows stay open until the
            // whole list is done.
            settle();
        }
        // The list is a copy, so closing windows does not disturb the loop. The cast leaves the
        // main window open.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ui::AnalysisForm*>(w) && w->isVisible())
                w->close();
        // Deletes what closing left pending, so that it isn't counted below.
        settle();
        if (cycle % 50 == 0) {
            std::printf("cycle %d: resident %.1f MB, in use %.1f MB\n", cycle, residentMB(), inUseMB());
            std::fflush(stdout);
        }
    }
    return 0;
}
