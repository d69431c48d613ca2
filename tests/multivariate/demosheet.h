#pragma once
// What the ordination demo programs share: the start (the application, the
// dialog sink, the windows registered, the main window with its document,
// the argument naming the window and the folder for the pictures) and the
// sheet of group names in the first column and a table's columns after it.

#include "common/tolerance.h"

#include "multivariate/registration.h"
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QString>

#include <cstdio>
#include <string>
#include <vector>

namespace mvdemo {

struct Demo {
    Demo(int& argc, char** argv, const char* fallback)
        : app(argc, argv), which(argc > 1 ? argv[1] : fallback),
          folder(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString("/tmp"))
    {
    }
    QApplication app;
    bool registered = (ui::installDialogSink(), multivariate::registerWindows(), true);
    std::string which; // the first argument
    QString folder;    // the second, /tmp when not given
    StartupWindows windows;
    TmainForm* main = windows.mainWindow();
    shell::Document& doc = main->document();
};

// Puts the group names in the first column and the table's first `cols`
// columns after it; returns the last row.
inline int fill(shell::Document& doc, const testutil::RefTable& t, int cols, const std::vector<std::string>& groups)
{
    const int c = shell::kFirstDataCol;
    if (doc.sheet.colCount() <= c + cols + 1)
        doc.sheet.setColCount(c + cols + 2);
    doc.sheet.setText(c, shell::kNameRow, "Group");
    doc.sheet.setText(c, shell::kTypeRow, "Group");
    for (int k = 0; k < cols; ++k)
        doc.sheet.setText(c + 1 + k, shell::kNameRow, t.columns[static_cast<std::size_t>(k)]);
    int r = shell::kFirstDataRow;
    for (std::size_t i = 0; i < t.rows.size(); ++i) {
        if (doc.sheet.rowCount() <= r + 1)
            doc.sheet.setRowCount(r + 50);
        doc.sheet.setText(c, r, groups[i]);
        for (int k = 0; k < cols; ++k) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.15g", t.rows[i][static_cast<std::size_t>(k)]);
            doc.sheet.setText(c + 1 + k, r, buf);
        }
        ++r;
    }
    doc.selection.selectCells(c, shell::kFirstDataRow, c + cols, r - 1);
    return r - 1;
}

} // namespace mvdemo
