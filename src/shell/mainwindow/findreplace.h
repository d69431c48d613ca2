#pragma once
// The sheet's find and replace dialogs. Both are non-modal, owned by the main
// window, created on first use and kept, so their texts and options last
// between uses. The search itself is shell/commands/sortfind.

#include "ui/widgetsfwd.h"

#include <QDialog>

#include <initializer_list>

class QGridLayout;
class TmainForm;

// What both dialogs share: the main window they search, the letter-case and
// whole-word options and Close, which hides the dialog. The dialog is named,
// titled and not modal, laid out on a grid whose first row is "Find what:".
class TsearchDialog : public QDialog {
    Q_OBJECT
public:
    QCheckBox* caseCheck = nullptr;     // "Case sensitive"
    QCheckBox* wholeCheck = nullptr;    // "Whole word Only"
    QPushButton* closeButton = nullptr; // "Close"

protected:
    TsearchDialog(TmainForm* owner, const char* name, const char* title);
    // The column at the right of the grid's first `rows` rows: the `actions`,
    // the first of them the default, then Close.
    void addButtons(std::initializer_list<QPushButton*> actions, int rows);

    QGridLayout* m_grid;
    TmainForm* m_owner;
};

// "Find": Find searches forward, Previous backward, from the main window's
// search position; "Close if Found" starts switched on.
class TfindDialog : public TsearchDialog {
    Q_OBJECT
public:
    explicit TfindDialog(TmainForm* owner);

    QLineEdit* findEdit = nullptr;         // "Find what:"
    QCheckBox* closeCheck = nullptr;       // "Close if Found"
    QPushButton* findButton = nullptr;     // "Find"
    QPushButton* previousButton = nullptr; // "Previous"

    // The button handlers.
    void FindDialog1Find();
    void FindDialog1FindPrevious();

private:
    void search(bool backward);
};

// "Replace": replaces in the selected cells; the list of earlier find texts
// starts with "empty".
class TreplaceDialog : public TsearchDialog {
    Q_OBJECT
public:
    explicit TreplaceDialog(TmainForm* owner);

    QComboBox* findCombo = nullptr;       // "Find what:"
    QLineEdit* replaceEdit = nullptr;     // "Replace with:"
    QPushButton* replaceButton = nullptr; // "Replace"

    void ReplaceDialog1Replace();
};

// The main window's dialogs, created on first use.
TfindDialog* findDialog(TmainForm* owner);
TreplaceDialog* replaceDialog(TmainForm* owner);
