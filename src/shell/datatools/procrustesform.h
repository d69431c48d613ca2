#pragma once
// The landmark windows of the Transform menu: the Procrustes fit and the
// plain two-dimensional transform. Each reads the selection in execute and
// writes its results into the cells the coordinates came from.

#include "numlib/records.h"
#include "shell/datatools/datatoolform.h"
#include "ui/analysisform.h"

#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TprocrustesForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TprocrustesForm(QWidget* owner);
    ~TprocrustesForm() override;

    void execute();
    // "3D" switches "Allow mirroring" on and disables it.
    void Radio3DChange();
    // OK: the fit on a worker task; the results are written on the GUI
    // thread, then the window closes.
    void computeButtonClick();

    QGroupBox* dimGroup = nullptr;       // "Dimensionality"
    QRadioButton* Radio2D = nullptr;     // "2D"
    QRadioButton* Radio3D = nullptr;     // "3D"
    QCheckBox* majorCheck = nullptr;     // "Rotate to major axis"
    QCheckBox* rescaleCheck = nullptr;   // "Keep size (only translate+rotate)"
    QCheckBox* addsizeCheck = nullptr;   // "Add size column"
    QCheckBox* mirrorCheck = nullptr;    // "Allow mirroring"
    QPushButton* computeButton = nullptr; // "OK"

private:
    numlib::TmyarrayP arr;
    SheetRevision m_revision;
};

class TlandtransForm : public ui::AnalysisForm {
    Q_OBJECT
public:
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
};

// Bookstein fitting of the selection in the main window's sheet.
void booksteinCommand();
