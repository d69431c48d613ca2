#pragma once
// The row colours and symbols window: the group table of the selection, whose
// every change is written into the sheet at once, colours by value, and the
// pictures of the eight image symbols.

#include "ui/imagefile.h"
#include "numlib/records.h"
#include "shell/datatools/datatoolkit.h"
#include "shell/datatools/rowcolsym.h"
#include "ui/analysisform.h"

#include <array>
#include <cstdint>
#include <vector>

class QTableWidget;

class TrowcolsymForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Row colors/symbols", "", {530, 380}};
    explicit TrowcolsymForm(QWidget* owner);
    ~TrowcolsymForm() override;

    // Fetches the selection (empty cells accepted), fills symGrid, shows the window.
    void execute();
    // Writes the group table into the selected rows; one undo step.
    void updateGrid();
    void autocolorButtonClick();
    void autosymbolButtonClick();
    void colscaleButtonClick();
    void keepcolCheckChange();
    void keepsymCheckChange();
    // Loads image symbol num (1..8) from a file.
    void openImage(const QString& fname, int num);
    // A finished edit of the group table (grid row g from 1, column 1 or 2).
    void symGridCellEditDone(int row, int col);

    // The group table as shown: one entry per label.
    const std::vector<shell::RowGroup>& groups() const { return m_groups; }

    QTableWidget* symGrid = nullptr;
    QCheckBox* colorCheck = nullptr;        // "Alternative color selector"
    QPushButton* autocolorButton = nullptr; // "Auto colors"
    QComboBox* schemeCombo = nullptr;
    QPushButton* colscaleButton = nullptr; // "Value colors"
    QComboBox* colorCombo = nullptr;
    QPushButton* autosymbolButton = nullptr;    // "Auto symbols"
    QCheckBox* keepcolCheck = nullptr;          // "Keep row colors"
    QCheckBox* keepsymCheck = nullptr;          // "Keep row symbols"
    std::array<QPushButton*, 9> imageButtons{}; // [1..8]: imageButton1 .. imageButton8

private:
    void fillGrid();
    void showImages();
    // False (after the message and a fresh execute) when the sheet changed
    // since the data were read.
    bool dataUnchanged();
    void commit(std::vector<shell::CellText> cells);

    numlib::TmyarrayP arr;
    std::vector<shell::RowGroup> m_groups;
    SheetRevision m_revision;
};

// The image-file limits of the image symbols (ui/imagefile.h).
using ui::kImageAllocationLimitMB;
using ui::kImageFileLimit;
using ui::loadImageFile;
