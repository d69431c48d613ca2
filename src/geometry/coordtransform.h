#pragma once
// The map coordinate window: every row of the selection converted from one
// coordinate format into another on "Convert", shown in a grid.

#include "numlib/records.h"
#include "ui/analysisform.h"

class TcoordtransForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Map coordinate transformation", "coordtrans.html", {640, 480}};
    explicit TcoordtransForm(QWidget* owner);

    void execute();
    void goButtonClick();

    QListWidget* fromListBox = nullptr;
    QListWidget* toListBox = nullptr;
    QPushButton* goButton = nullptr;
    ui::ResultGrid* outGrid = nullptr;

private:
    numlib::TmyarrayP arr;
    int M = 0;
    int numcols = 0;
};
