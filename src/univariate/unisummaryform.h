#pragma once
// The summary statistics window: one table of sixteen statistics per column
// or per group of one column, with bootstrap bounds on request. A bootstrap
// runs on a worker task holding the shared generator; the controls that
// would start another computation are disabled until its result is shown.

#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/options.h"
#include "univariate/unisummary.h"

#include <memory>
#include <optional>
#include <variant>

class TunisummaryForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Univariate statistics", "unisummary.html", {640, 500}};
    explicit TunisummaryForm(QWidget* owner);

    // Fetches the selection, shows the window and computes.
    void execute();
    // Fills the whole table from the columns and the bootstrap settings.
    void compute();

    ui::ResultGrid* univarGrid = nullptr;
    QCheckBox* bootCheck = nullptr;
    QComboBox* bootComb = nullptr;
    QLineEdit* bootnEdit = nullptr;
    QPushButton* Button1 = nullptr;

    const numlib::Tcolumns* columns() const { return m_columns.get(); }

private:
    // The bootstrap controls; the count is read only for a bootstrap
    // (nothing when it is refused).
    std::optional<univariate::unisummary::Options> readOptions();
    // The columns a run works on and their values.
    struct Selected {
        std::shared_ptr<const numlib::Tcolumns> columns;
        univariate::unisummary::Input input;
    };
    // The computation with the options read now: a task with the generators
    // and progress for a bootstrap, else short work on the GUI thread;
    // nothing when the count is refused.
    auto makeCompute(ui::RunOptions& run);
    void fillGrid(const univariate::unisummary::Result& result);

    ui::BoundOptions<univariate::unisummary::Options> m_options{this};
    ui::BoundOptions<univariate::unisummary::Options> m_count{this};
    std::shared_ptr<const numlib::Tcolumns> m_columns;
};
