#pragma once
// The date/time conversion window: dates and clock times typed in one or two
// sheet columns converted on "Convert" into elapsed times, listed in the
// window (the sheet is not changed).

#include "timeseries/timetrans.h"
#include "ui/analysisform.h"

class TtimetransForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Time transformation", "datetime.html", {640, 440}};
    explicit TtimetransForm(QWidget* owner);

    // Finds the one or two selected columns holding text and their rows.
    void execute();
    void goButtonClick();

    int numCols() const { return m_numcols; }

private:
    QListWidget* col1ListBox = nullptr;
    QListWidget* col2ListBox = nullptr;
    QListWidget* outListBox = nullptr;
    QListWidget* startListBox = nullptr;
    QPushButton* goButton = nullptr;
    ui::ResultGrid* timeGrid = nullptr;

    int m_numcols = 0;
    int m_left = 0;   // sheet column of the first column
    int m_second = 0; // sheet column of the second column
    int m_top = 0;
    int m_rows = 0; // M
};
