#pragma once
// The settings window of the mixed-type distance: one list of indices per
// column kind, asked modally before a run that computes a mixed distance
// matrix, and the one place a window asks it.

#include "base/arrays.h"
#include "numlib/mixeddist.h"
#include "ui/widgetsfwd.h"

#include <QDialog>

#include <functional>

namespace ui {

class TmixeddistForm : public QDialog {
    Q_OBJECT
public:
    // Owned by `owner` (may be null); the four counts start at 0.
    explicit TmixeddistForm(QWidget* owner);

    // Adds 1 to the count of the kind of each entry, then disables the list
    // of every kind without a column.
    void counttypes(const StringList& datatypes);
    // Closes the window, which ends its modal display.
    void closeButtonClick();

    QLabel* Label1() const { return m_label1; }
    QLabel* Label2() const { return m_label2; }
    QLabel* Label3() const { return m_label3; }
    QLabel* Label4() const { return m_label4; }
    QComboBox* contCombo() const { return m_contCombo; }
    QComboBox* ordinalCombo() const { return m_ordinalCombo; }
    QComboBox* nominalCombo() const { return m_nominalCombo; }
    QComboBox* binaryCombo() const { return m_binaryCombo; }
    QPushButton* closeButton() const { return m_closeButton; }
    int numcont() const { return m_numcont; }
    int numord() const { return m_numord; }
    int numnom() const { return m_numnom; }
    int numbin() const { return m_numbin; }

protected:
    // Every showing starts with the first entry of each list.
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_label1;
    QLabel* m_label2;
    QLabel* m_label3;
    QLabel* m_label4;
    QComboBox* m_contCombo;
    QComboBox* m_ordinalCombo;
    QComboBox* m_nominalCombo;
    QComboBox* m_binaryCombo;
    QPushButton* m_closeButton;
    int m_numcont = 0;
    int m_numord = 0;
    int m_numnom = 0;
    int m_numbin = 0;
};

// Who answers the question of the mixed distance: the columns' types and the
// asking window, which owns the dialog.
using MixedChooser = std::function<numlib::MixedChoices(const StringList& datatypes, QWidget* owner)>;

// Installs the chooser (a test installs a scripted one); returns the previous
// one. Without a chooser every list keeps its first entry.
MixedChooser setMixedChooser(MixedChooser chooser);

// Installs the program's chooser: it shows a new TmixeddistForm modally, owned
// by the asking window, and reads the four lists however the window was
// closed. Called once at start-up.
void installMixedChooser();

// The index choices for columns of these types, asked of the user through the
// chooser on the GUI thread (the lists of absent kinds are not offered); off
// the GUI thread, or without a chooser, the first entries.
numlib::MixedChoices askMixedChoices(const StringList& datatypes, QWidget* owner);

} // namespace ui
