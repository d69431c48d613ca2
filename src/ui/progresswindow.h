#pragma once
// Long work started from a window that is not an analysis window (the text
// import, the expression evaluator): the work runs on the thread pool while a
// small modal window shows its progress and a Cancel button, so the program
// stays responsive and nothing else changes the document meanwhile.

#include "base/progress.h"
#include "ui/widgetsfwd.h"

#include <QString>

#include <functional>

namespace ui {

struct ProgressRun {
    bool random = false; // the work holds the random generators while it runs
};

// Runs work(progress) and returns true when it finished, uncancelled and
// without failure. The work's messages are shown when it ends; a failure's
// text is shown; a cancelled run shows nothing. The work touches no widget
// and nothing the user interface reads.
bool runWithProgress(QWidget* parent, const QString& title,
                     const std::function<void(const base::ProgressCallback&)>& work, ProgressRun options = {});

} // namespace ui
