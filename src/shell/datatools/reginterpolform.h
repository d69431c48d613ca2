#pragma once
// The regular interpolation window: the series' size and mean spacing, the
// method, and a new number of points or a new spacing, whose "Apply" writes
// the resampled series over the selected block.

#include "shell/datatools/datatoolkit.h"
#include "shell/datatools/reginterpol.h"
#include "ui/options.h"
#include "ui/widgetsfwd.h"

class TreginterpolForm : public DataToolKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Regular interpolation", "", {360, 250}};
    explicit TreginterpolForm(QWidget* owner);

    // Fetches and prepares the selection, then shows the window; a failed
    // fetch or check leaves it hidden.
    void execute();
    // "Apply" beside "New N:" and beside "New spacing:".
    void nButtonClick();
    void dtButtonClick();

    QLabel* nLabel = nullptr;
    QLabel* dtLabel = nullptr;
    QGroupBox* methodGroup = nullptr;
    QRadioButton* nearestRadio = nullptr;
    QRadioButton* linearRadio = nullptr;
    QRadioButton* quadRadio = nullptr;
    QRadioButton* sincRadio = nullptr;
    QLineEdit* nEdit = nullptr;
    QPushButton* nButton = nullptr;
    QLineEdit* dtEdit = nullptr;
    QPushButton* dtButton = nullptr;

private:
    // Interpolates newM points spaced newdt and writes them; closes when written.
    void compute(std::int64_t newM, double newdt);

    numlib::TmyarrayP m_arr;
    reginterpol::Series m_series;
    // The two boxes apply apart, each with its own button.
    ui::BoundOptions<reginterpol::Options> m_count{this};
    ui::BoundOptions<reginterpol::Options> m_spacing{this};
};
