#pragma once
// The sheet's find and replace dialogs. Both are non-modal, owned by the main
// window, created on first use and kept, so their texts and options last
// between uses. The search itself is shell/commands/sortfind.

#include "ui/widgetsfwd.h"

#include <QDialog>

class TmainForm;

// "Find": Find searches forward, Previous backward, from the main window's
// search position; "Close if Found" starts switched on.
class TfindDialog : public QDialog {
    Q_OBJECT
public:
    explicit TfindDialog(TmainForm* owner);

    QLineEdit* findEdit = nullptr;         // "Find what:"
    QCheckBox* caseCheck = nullptr;        // "Case sensitive"
    QCheckBox* closeCheck = nullptr;       // "Close if Found"
    QCheckBox* wholeCheck = nullptr;       // "Whole word Only"
    QPushButton* findButton = nullptr;     // "Find"
    QPushButton* previousButton = nullptr; // "Previous"
    QPushButton* closeButton = nullptr;    // "Close"

    // The button handlers.
    void FindDialog1Find();
    void FindDialog1FindPrevious();

private:
    void search(bool backward);
    TmainForm* m_owner;
};

// "Replace": replaces in the selected cells; the list of earlier find texts
// starts with "empty".
class TreplaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit TreplaceDialog(TmainForm* owner);

    QComboBox* findCombo = nullptr;       // "Find what:"
    QLineEdit* replaceEdit = nullptr;     // "Replace with:"
    QCheckBox* caseCheck = nullptr;       // "Case sensitive"
    QCheckBox* wholeCheck = nullptr;      // "Whole word Only"
    QPushButton* replaceButton = nullptr; // "Replace"
    QPushButton* closeButton = nullptr;   // "Close"

    void ReplaceDialog1Replace();

private:
    TmainForm* m_owner;
};

// The main window's dialogs, created on first use.
TfindDialog* findDialog(TmainForm* owner);
TreplaceDialog* replaceDialog(TmainForm* owner);
