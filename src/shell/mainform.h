#pragma once
// The program's main window: the data sheet and the main menu.

#include <QMainWindow>

class TmainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TmainForm(QWidget* parent = nullptr);
    ~TmainForm() override;

    // Size of the client area below the menu bar when the window opens.
    static constexpr int kClientWidth = 768;
    static constexpr int kClientHeight = 576;
};
