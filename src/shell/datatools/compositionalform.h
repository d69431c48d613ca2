#pragma once
// The compositional data window: ALR, CLR or ILR of the selected block after
// zero replacement, written over the block by "Transform".

#include "shell/datatools/compositional.h"
#include "ui/options.h"
#include "shell/datatools/datatoolkit.h"
#include "ui/widgetsfwd.h"

class TcompositionalForm : public DataToolKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Compositional data", "compositional.html", {330, 210}};
    explicit TcompositionalForm(QWidget* owner);

    // Fetches and checks the selection, then shows the window; a failed
    // fetch or check leaves it hidden.
    void execute();
    // Reads the zero threshold (on commit of the edit).
    void zeroEditChange();
    // Writes the transform over the block, then closes.
    void computeButtonClick();

    double zeroval() const { return m_zeroval; }

    QGroupBox* transformGroup = nullptr;
    QRadioButton* alrRadio = nullptr;
    QRadioButton* clrRadio = nullptr;
    QRadioButton* ilrRadio = nullptr;
    QLabel* zeroLabel = nullptr;
    QLineEdit* zeroEdit = nullptr;
    QPushButton* computeButton = nullptr;

private:
    numlib::TmyarrayP m_arr;
    double m_zeroval = compositional::kDefaultZero;
    ui::BoundOptions<compositional::Options> m_options{this};
    bool m_haszero = false;
};
