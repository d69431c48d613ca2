#pragma once
// The shareholder quorum subsampling window: N, observed richness, Good's u
// and the subsampled richness of every selected column, computed as a task
// holding the platform generator.

#include "diversity/sqs.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>

class TsqsForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TsqsForm(QWidget* owner);

    void execute();
    // Reads the settings and computes every column as a task; "Recompute".
    void compute();

    QLineEdit* quotaEdit = nullptr;
    QLineEdit* trialsEdit = nullptr;
    QCheckBox* singletonCheck = nullptr;
    QCheckBox* dominantCheck = nullptr;
    QPushButton* computeButton = nullptr;
    ui::ResultGrid* sqsGrid = nullptr;

private:
    void fillGrid(const diversity::sqs::Result& r);

    numlib::TcolumnsP columns; // the selection of the last accepted execute
};
