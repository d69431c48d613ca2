#pragma once
// The tally counter window: one panel per counter with its name, share bar,
// count and plus and minus buttons; keys count too. Closing writes the
// changed counts back into the row.

#include "shell/datatools/counter.h"
#include "ui/analysisform.h"

#include <QFrame>

#include <cstdint>
#include <vector>

// One counter's panel.
class Tcpanel : public QFrame {
    Q_OBJECT
public:
    explicit Tcpanel(QWidget* parent);
    QLabel* namelabel = nullptr;
    QProgressBar* progressbar = nullptr;
    QLineEdit* edit = nullptr;
    QPushButton* plusbutton = nullptr;
    QPushButton* minusbutton = nullptr;
    int count = 0;
    int index = 0; // 0-based: counter k has index k - 1
};

class TcounterForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TcounterForm(QWidget* owner);
    ~TcounterForm() override;

    // Checks the main grid's selection, builds the counters, shows the window.
    void execute();
    void plusButtonClick(Tcpanel* panel);
    void minusButtonClick(Tcpanel* panel);
    void updateProgress();
    void changeFonts();
    // A typed character: counts on its counter when that exists.
    void FormKeyDown(char32_t keyChar);

    QScrollArea* ScrollBox1 = nullptr;
    QWidget* Rectangle1 = nullptr;    // the panels' area
    QPlainTextEdit* Memo1 = nullptr;  // the log of clicks
    QCheckBox* beepCheck = nullptr;   // "Beep each"
    QCheckBox* beep10Check = nullptr; // "Beep every 10"
    QLineEdit* Edit1 = nullptr;       // the total

    std::vector<Tcpanel*> cpanels; // [1..N]
    int totalcount = 0;
    int N = 0;
    int row = 0;
    int colstart = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Writes the changed counts (asking first when the sheet changed meanwhile).
    void writeBack();

    shell::CounterSetup m_setup;
    std::uint64_t m_revision = 0;
    bool m_written = false;
};
