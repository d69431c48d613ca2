#pragma once
// The Procrustes fit of the Transform menu, and Bookstein fitting. The
// window reads the selection in execute and writes its results into the
// cells the coordinates came from.

#include "numlib/records.h"
#include "shell/datatools/datatoolkit.h"
#include "shell/document/celltexts.h"
#include "ui/analysisform.h"

#include <cstdint>
#include <vector>

class TprocrustesForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Procrustes fit", "", {300, 250}};
    explicit TprocrustesForm(QWidget* owner);
    ~TprocrustesForm() override;

    void execute();
    // "3D" switches "Allow mirroring" on and disables it.
    void Radio3DChange();
    // OK: the fit on a worker task; the results are written on the GUI
    // thread, then the window closes.
    void computeButtonClick();

    QGroupBox* dimGroup = nullptr;        // "Dimensionality"
    QRadioButton* Radio2D = nullptr;      // "2D"
    QRadioButton* Radio3D = nullptr;      // "3D"
    QCheckBox* majorCheck = nullptr;      // "Rotate to major axis"
    QCheckBox* rescaleCheck = nullptr;    // "Keep size (only translate+rotate)"
    QCheckBox* addsizeCheck = nullptr;    // "Add size column"
    QCheckBox* mirrorCheck = nullptr;     // "Allow mirroring"
    QPushButton* computeButton = nullptr; // "OK"

private:
    // The fit's cells into the sheet (a size column first with `addSize`).
    void writeCells(std::vector<shell::CellText> cells, bool addSize);

    numlib::TmyarrayP arr;
    SheetRevision m_revision;
};

// Bookstein fitting of the selection in the main window's sheet.
void booksteinCommand();
