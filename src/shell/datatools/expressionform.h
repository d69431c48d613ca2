#pragma once
// The "Evaluate expression" window: lists of the sheet's columns, the
// variables, the functions and the operators, whose items are inserted into
// the expression by a click; the expression with its history (Up and Down);
// Compute evaluates it over the selected cells (shell/datatools/expression). A start-up
// window: it lives for the whole run and Close only hides it.

#include "shell/datatools/datatoolkit.h"
#include "ui/widgetsfwd.h"

#include <QWidget>

#include <QStringList>

#include <array>
#include <string_view>

class QListWidgetItem;

class TexpressionForm : public DataToolKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Evaluate expression", "", {530, 480}};
    explicit TexpressionForm(QWidget* parent = nullptr);

    static constexpr std::array<std::string_view, 16> kValueItems = {
        "x (current cell)",           "l (left cell, or 0)",   "r (right cell, or 0)",
        "u (cell above, or 0)",       "d (cell below, or 0)",  "i (row index)",
        "j (column index)",           "n (cells in column)",   "mean (of current column)",
        "stdev (standard deviation)", "min (minimum)",         "max (maximum)",
        "random (uniform 0-1)",       "normal (gauss random)", "integral (running sum)",
        "sum (column total)"};
    static constexpr std::array<std::string_view, 11> kFunctionItems = {"abs ()", "atan ()", "asin ()",  "cos ()",
                                                                        "exp ()", "ln ()",   "round ()", "sin ()",
                                                                        "sqr ()", "sqrt ()", "trunc ()"};
    static constexpr std::array<std::string_view, 6> kOperatorItems = {"+", "-", "*", "/", "^", "mod"};

    QGroupBox* colGroup = nullptr;
    QListWidget* colListBox = nullptr;
    QGroupBox* valGroup = nullptr;
    QListWidget* valListBox = nullptr;
    QGroupBox* funGroup = nullptr;
    QListWidget* funListBox = nullptr;
    QGroupBox* opsGroup = nullptr;
    QListWidget* opsListBox = nullptr;
    QGroupBox* exprGroup = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* computeButton = nullptr; // "Compute"

    // Fills the column list from the sheet's column names and shows the window.
    Q_INVOKABLE void execute();

    void computeButtonClick();
    void colListBoxItemClick(QListWidgetItem* item);
    void valListBoxItemClick(QListWidgetItem* item);
    void funListBoxItemClick(QListWidgetItem* item);
    void opsListBoxItemClick(QListWidgetItem* item);
    // Up and Down in Edit1 step through the history.
    void Edit1KeyDown(int key);

    const QStringList& history() const { return m_history; }
    int historyPos() const { return m_historypos; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void insertText(const QString& text);

    QStringList m_history;
    int m_historypos = 0;
};
