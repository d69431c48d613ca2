#pragma once
// The similarity and distance matrix window: the index above the square
// table of the rows; every change of the index recomputes in a worker task.

#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>

class TsimilarityForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TsimilarityForm(QWidget* owner);

    void execute();
    // The matrix of the chosen entry into the table.
    void recompute();

    QComboBox* corrCombo = nullptr;
    ui::ResultGrid* simGrid = nullptr;

private:
    std::shared_ptr<const numlib::Tmyarray> m_record;
};
