#pragma once
// The diversity permutation test window: the eleven statistics of two
// samples and the p values of their differences from 9999 random tables,
// drawn as a task holding the platform generator.

#include "diversity/divcompare.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>

class TdivcompareForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TdivcompareForm(QWidget* owner);

    // Fetches and checks the selection, shows the window and computes.
    void execute();
    // The observed statistics at once, then the random tables as a task.
    void compute();

    const diversity::divperm::Result& result() const { return m_result; }

    ui::ResultGrid* divpermGrid = nullptr;
    QCheckBox* unbiasCheck = nullptr;

private:
    void fillGrid();

    numlib::TmyarrayP arr; // the selection of the last accepted execute
    std::shared_ptr<const diversity::divperm::Input> m_input;
    diversity::divperm::Result m_result;
};
