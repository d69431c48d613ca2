#pragma once
// Timing a window's work offscreen: from the call that starts it until the
// window's task has ended and the views are drawn.

#include "ui/analysisform.h"

#include <QApplication>

#include <chrono>

namespace benchutil {

template <typename Start>
double secondsUntilIdle(ui::AnalysisForm* form, Start start)
{
    const auto t0 = std::chrono::steady_clock::now();
    start();
    while (form->processing())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace benchutil
