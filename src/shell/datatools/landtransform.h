#pragma once
// The "Transform landmarks" window of the Transform menu: the plain
// two-dimensional rotation and flip. It reads the selection in execute and
// writes its results into the cells the coordinates came from.

#include "numlib/records.h"
#include "shell/datatools/datatoolkit.h"
#include "shell/datatools/procrustes.h"
#include "ui/analysisform.h"
#include "ui/options.h"

class TlandtransForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Transform landmarks", "", {320, 260}};
    explicit TlandtransForm(QWidget* owner);
    ~TlandtransForm() override;

    void execute();
    void rotarbRadioChange();
    // The arbitrary angle, read when the edit is committed.
    void rotEditChange();
    // OK: transform, write, close.
    void computeButtonClick();

    QRadioButton* rot0Radio = nullptr;     // "0"
    QRadioButton* rotm90Radio = nullptr;   // "-90"
    QRadioButton* rot90Radio = nullptr;    // "90"
    QRadioButton* rot180Radio = nullptr;   // "180"
    QRadioButton* rotarbRadio = nullptr;   // "Arbitrary"
    QLineEdit* rotEdit = nullptr;          // the angle in degrees
    QRadioButton* flipnoneRadio = nullptr; // "None"
    QRadioButton* fliptopRadio = nullptr;  // "Top-bottom"
    QRadioButton* flipleftRadio = nullptr; // "Left-right"
    QPushButton* computeButton = nullptr;  // "OK"
    double rotval = 0.0;                   // the arbitrary angle (degrees)

private:
    numlib::TmyarrayP arr;
    SheetRevision m_revision;
    ui::BoundOptions<shell::LandtransOptions> m_options{this};
};
