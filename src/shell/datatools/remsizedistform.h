#pragma once
// The size removal window: the method, and "OK", which writes the corrected
// values over the selected block and closes.

#include "shell/datatools/datatoolkit.h"
#include "shell/datatools/remsizedist.h"
#include "ui/widgetsfwd.h"

class TremsizedistForm : public DataToolKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Remove size from distances", "", {260, 190}};
    explicit TremsizedistForm(QWidget* owner);

    // Fetches and checks the selection, then shows the window.
    void execute();
    // Computes and writes by the chosen method, then closes (also after a refusal).
    void computeButtonClick();

    QGroupBox* methodGroup = nullptr;
    QRadioButton* RadioIsoBurnaby = nullptr;
    QRadioButton* RadioAlloBurnaby = nullptr;
    QRadioButton* RadioAlloStandard = nullptr;
    QPushButton* computeButton = nullptr;

private:
    numlib::TmyarrayP m_arr;
};
