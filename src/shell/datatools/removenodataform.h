#pragma once
// The window that removes uninformative rows and columns from the whole
// sheet by the criteria ticked.

#include "shell/datatools/datatoolkit.h"
#include "shell/datatools/removenodata.h"
#include "ui/widgetsfwd.h"

class TremovenodataForm : public DataToolKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Remove uninformative rows/columns", "", {330, 200}};
    explicit TremovenodataForm(QWidget* owner);

    // Shows the window.
    void execute() { show(); }
    // Removes the lines, records one undo snapshot and closes.
    void computeButtonClick();

    removenodata::Options options() const;

    QLabel* removeLabel = nullptr;
    QCheckBox* allzerorowCheck = nullptr;
    QCheckBox* allmissrowCheck = nullptr;
    QCheckBox* singletonrowCheck = nullptr;
    QCheckBox* constantrowCheck = nullptr;
    QCheckBox* allzerocolumnCheck = nullptr;
    QCheckBox* allmisscolumnCheck = nullptr;
    QCheckBox* singletoncolumnCheck = nullptr;
    QCheckBox* constantcolumnCheck = nullptr;
    QPushButton* computeButton = nullptr;
};
