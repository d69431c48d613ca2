#pragma once
// The pages the distance-based permutation test windows share: "Summary"
// with the permutation count, the index, Recompute and the report, and
// "Pairwise" with the table of pairs and its display mode; and the filling
// of that table.

#include "base/arrays.h"
#include "multivariate/distperm.h"
#include "numlib/records.h"
#include "numlib/pairwise.h"
#include "ui/analysisform.h"
#include "ui/tasks.h"

#include <QString>

#include <memory>
#include <string>

namespace multivariate {

struct PermTestPages {
    ui::SidePage summary;
    QLineEdit* NEdit = nullptr;             // "9999"
    QComboBox* corrCombo = nullptr;         // the 25 indices
    QPushButton* recomputeButton = nullptr; // a compute control of the window
    ui::ReportView* HTMLText1 = nullptr;    // "Computing ..." at first
    ui::SidePage pairs;
    ui::ResultGrid* pairGrid = nullptr;
    QComboBox* pairwiseCombo = nullptr; // the three p modes and `statisticItem`, disabled at first
};
PermTestPages addPermTestPages(ui::AnalysisForm& form, const QString& statisticItem);

// What a test takes from the selection record: its values with the index
// chosen in corrCombo, and the labels of its first group column [1..n].
distperm::Data permtestdata(const numlib::Tmyarray& record, const QComboBox* corrCombo, void* owner);
TarrayI permtestlabels(const numlib::Tmyarray& record);
// A test's task holds the generators and shows progress; "Mixed" asks its
// choices for the record's column types before it starts.
ui::RunOptions permtestrun(const distperm::Data& data);

// The cells of a test's pairwise table in the mode of pairwiseCombo's item
// `mode`; a pair that was not tested is empty in every mode.
numlib::pairwise::Cells permtestcells(const distperm::Pairwise& pw, int mode);

// The table of k groups: their names as headers and cells[j][i] in cell (i, j).
void fillpairgrid(ui::ResultGrid* grid, const numlib::pairwise::Cells& cells, int k, const StringList& names);

// The frame of the one-way distance-based tests: the two pages, execute
// (fetch, the test's own checks, show, compute), compute (the count read,
// then the test's task) and the pairwise table of the result shown.
class PermTestKit : public ui::AnalysisForm {
    Q_OBJECT
public:
    PermTestKit(QWidget* owner, const QString& statisticItem);

    // Fetches and checks the selection, shows the window and computes.
    void execute();
    // The whole test on the selection held; nothing while one runs.
    void compute();
    void fillstringgrid();

protected:
    // The refusal text of a selection, empty when it can be tested.
    virtual std::string refusal(const numlib::Tmyarray& record) const = 0;
    // Starts the test's task on `record` with `permutations` (the window's
    // data and options read now); false when it did not start.
    virtual bool runOn(std::shared_ptr<numlib::Tmyarray> record, int permutations) = 0;
    // Shows a result: the report, then the table of `pairwise` (kept by the window).
    void showresult(const std::string& report, const distperm::Pairwise* pairwise,
                    std::shared_ptr<numlib::Tmyarray> record);

    PermTestPages m_pages;
    std::shared_ptr<numlib::Tmyarray> m_fetched; // the selection of the next computation
    std::shared_ptr<numlib::Tmyarray> m_record;  // the selection of the result shown

private:
    const distperm::Pairwise* m_pairwise = nullptr;
};

} // namespace multivariate
