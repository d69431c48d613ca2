#pragma once
// The start of a demo program: the application with dialogs shown as boxes,
// a folder's windows registered, the output folder (the first argument, /tmp
// by default) and the start-up windows with the main window's document.

#include "common/tolerance.h"

#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "ui/analysisform.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QString>
#include <QThread>

#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace testutil {

struct Demo {
    Demo(int& argc, char** argv, void (*registerWindows)() = nullptr)
        : app(argc, argv), folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("/tmp"))
    {
        ui::installDialogSink();
        if (registerWindows)
            registerWindows();
        windows.emplace();
        main = windows->mainWindow();
    }
    // A file of the output folder.
    QString file(const char* name) const { return QDir(folder).filePath(name); }
    shell::Document& doc() { return main->document(); }

    // What a demo's main works with: auto [app, folder, main, doc] = demo.parts();
    struct Parts {
        QApplication& app;
        const QString& folder;
        TmainForm* main;
        shell::Document& doc;
    };
    Parts parts() { return {app, folder, main, doc()}; }

    QApplication app;
    QString folder;
    std::optional<StartupWindows> windows;
    TmainForm* main = nullptr;
};

// Handles events until the window's task has ended.
inline void settle(ui::AnalysisForm* form)
{
    do {
        QApplication::processEvents();
        QThread::msleep(20);
    } while (form->processing());
    QApplication::processEvents();
}

// Writes the rows of the reference table `file` (under tests/data) that `keep`
// accepts into the sheet: their numbers `from` .. `from + count - 1` into
// `count` columns from column `col` on, the sheet grown when needed; selects
// them and returns how many rows were written.
inline int putRows(shell::Document& doc, const char* file, const std::function<bool(const std::vector<double>&)>& keep,
                   int from, int count, int col = shell::kFirstDataCol)
{
    int n = 0;
    for (const auto& row : readRefTable(dataPath(file)).rows)
        if (keep(row)) {
            const int r = shell::kFirstDataRow + n++;
            if (doc.sheet.rowCount() <= r + 1)
                doc.sheet.setRowCount(r + 50);
            for (int k = 0; k < count; ++k) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.15g", row[static_cast<std::size_t>(from + k)]);
                doc.sheet.setText(col + k, r, buf);
            }
        }
    doc.selection.selectCells(col, shell::kFirstDataRow, col + count - 1, shell::kFirstDataRow + n - 1);
    return n;
}

// The filter of putRows for the rows of one set (the first number).
inline std::function<bool(const std::vector<double>&)> inSet(double set)
{
    return [set](const std::vector<double>& row) { return row[0] == set; };
}

} // namespace testutil
