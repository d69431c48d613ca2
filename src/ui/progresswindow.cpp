/*
 * Runs work on a pool thread while the caller waits in a modal window's event loop. Progress
 * travels to the bar as queued calls, and cancellation travels back through an atomic flag that
 * the callback reports as false, so the work stops only if it heeds that result. Messages and a
 * failure are stored by the worker and shown by the caller after the work has ended.
 */
#include "ui/progresswindow.h"

#include "base/messages.h"
#include "numlib/random.h"
#include "ui/controls.h"
#include "ui/tasks.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <optional>

namespace ui {

namespace {

// Closes only when the work has ended; closing it asks the work to stop.
class ProgressWindow : public QDialog {
public:
    ProgressWindow(QWidget* parent, const QString& title, std::atomic<bool>& cancelled)
        : QDialog(parent), m_cancelled(cancelled)
    {
        setObjectName("progressWindow");
        setWindowTitle(title);
        setModal(true);
        bar = named(new QProgressBar(this), "progressBar");
        bar->setRange(0, 0); // moving until the work reports
        bar->setMinimumWidth(300);
        cancelButton = named(new QPushButton("Cancel", this), "cancelButton");
        connect(cancelButton, &QPushButton::clicked, this, &ProgressWindow::reject);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(cancelButton);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(bar);
        layout->addLayout(buttons);
    }

    void reject() override
    {
        // Leaves the window open: it raises the flag, and finish closes the window once the work
        // has returned.
        m_cancelled = true;
        cancelButton->setEnabled(false);
    }
    void finish() { QDialog::accept(); }

    QProgressBar* bar;
    QPushButton* cancelButton;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        reject();
        // Ignoring the event keeps the window, and the bar the worker refers to, in place while
        // the work runs.
        event->ignore();
    }

private:
    std::atomic<bool>& m_cancelled;
};

} // namespace

bool runWithProgress(QWidget* parent, const QString& title,
                     const std::function<void(const base::ProgressCallback&)>& work, ProgressRun options)
{
    std::atomic<bool> cancelled{false};
    ProgressWindow window(parent, title, cancelled);
    base::RecordingSink sink;
    std::exception_ptr failure;
    QProgressBar* bar = window.bar;
    QFutureWatcher<void> watcher;
    // Connected before setFuture so that even work that ends at once is noticed; the signal is
    // delivered by the event loop in exec.
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &window, &ProgressWindow::finish);
    watcher.setFuture(QtConcurrent::run([&] {
        base::ScopedMessageSink scope(sink);
        try {
            // Held in this scope, the lease is given up when the work returns or throws.
            std::optional<numlib::RandomLease> lease;
            if (options.random)
                lease.emplace(numlib::RandomLease::Both);
            int shown = -1;
            const base::ProgressCallback progress = [&](std::int64_t done, std::int64_t total) {
                if (total > 0) {
                    const auto percent = static_cast<int>(std::clamp<std::int64_t>(done * 100 / total, 0, 100));
                    // Posts one call per change of percentage, not per report: 1 of 300 and 2 of
                    // 300 both give 0, so the second posts nothing.
                    if (percent != shown) {
                        shown = percent;
                        QMetaObject::invokeMethod(
                            bar,
                            [bar, percent] {
                                bar->setRange(0, 100);
                                bar->setValue(percent);
                            },
                            Qt::QueuedConnection);
                    }
                }
                return !cancelled.load();
            };
            work(progress);
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    window.exec();
    // The worker uses locals of this function by reference, so it must have ended before they are
    // read or destroyed.
    watcher.waitForFinished();
    // Tested first, so a cancelled run drops its messages and failure even if the work reached its
    // end.
    if (cancelled)
        return false;
    for (const auto& [kind, text] : sink.messages)
        base::showMessage(kind, text);
    if (!failure)
        return true;
    try {
        std::rethrow_exception(failure);
    } catch (const base::Cancelled&) {
        // The work can also give up by throwing Cancelled without the button being pressed; that
        // stays silent too.
        return false;
    } catch (...) {
        base::showError(failureText(std::current_exception()).toStdString());
    }
    return false;
}

} // namespace ui
