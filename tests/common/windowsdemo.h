#pragma once
// The start of a demo program that shows analysis windows over documents of
// its own, without the main window: the application with dialogs shown as
// boxes, the seconds to wait before the pictures (the first argument, 3 by
// default) and the windows' owner.

#include "shell/document/document.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/tasks.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>

namespace testutil {

// A document behind the main window's seam, for the windows' data.
class DemoDocument : public ui::MainServices {
public:
    shell::Document doc;
    bool getarray(numlib::TmyarrayP& arr, bool acceptempty) override { return doc.getarray(arr, acceptempty); }
    bool getcolumns(numlib::TcolumnsP& columns) override { return doc.getcolumns(columns); }
};

struct WindowsDemo {
    WindowsDemo(int& argc, char** argv) : app(argc, argv), seconds(argc > 1 ? std::atoi(argv[1]) : 3)
    {
        ui::installDialogSink();
    }
    // Runs the program; after the seconds `pictures` runs and the program
    // quits. The windows' tasks are ended before it returns.
    int run(const std::function<void()>& pictures)
    {
        QTimer::singleShot(seconds * 1000, &app, [&] {
            pictures();
            app.quit();
        });
        const int rc = QApplication::exec();
        ui::cancelAndWaitTasks();
        ui::setMainForm(nullptr);
        return rc;
    }

    QApplication app;
    int seconds;
    QWidget owner;
};

} // namespace testutil
