#pragma once
// Clicks Cancel of the progress window (ui::runWithProgress) as soon as one
// shows, once, for as long as it lives.

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace testutil {

class CancelProgress {
public:
    CancelProgress()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!m_clicked && modal && modal->objectName() == "progressWindow") {
                modal->findChild<QPushButton*>("cancelButton")->click();
                m_clicked = true;
                m_timer.stop();
            }
        });
        m_timer.start(1);
    }
    bool clicked() const { return m_clicked; }

private:
    QTimer m_timer;
    bool m_clicked = false;
};

} // namespace testutil
