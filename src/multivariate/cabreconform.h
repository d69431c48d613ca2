#pragma once
// Reconstruction from a saved factor-analysis transfer function: one row per
// selected sample with its reconstructed value.

#include "ui/analysisform.h"

#include <QString>

class TcabreconForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{
        "Reconstruction from CABFAC", "cabfac.html#reconstruction", {340, 420}};
    explicit TcabreconForm(QWidget* owner);

    // Fetches the selection, asks for the file, reads it and reconstructs; a
    // cancelled dialog, an unreadable file or a refusal leaves the window as
    // it was.
    void execute();

private:
    ui::ResultGrid* stringGrid1 = nullptr;
};
