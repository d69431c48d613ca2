#pragma once
// The summary statistics window: one table of sixteen statistics per column
// or per group of one column, with bootstrap bounds on request. A bootstrap
// runs on a worker task holding the shared generator; the controls that
// would start another computation are disabled until its result is shown.

#include "numlib/records.h"
#include "ui/analysisform.h"
#include "univariate/unisummary.h"

#include <memory>
#include <optional>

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
    // The bootstrap controls; the count's error box when it is not valid.
    std::optional<univariate::unisummary::Options> readOptions() const;
    // The columns a run works on, their values and the options.
    struct Prepared {
        std::shared_ptr<const numlib::Tcolumns> columns;
        univariate::unisummary::Input input;
        univariate::unisummary::Options options;
    };
    // The run of `columns` with the options read; nothing when they are refused.
    std::optional<Prepared> prepare(std::shared_ptr<const numlib::Tcolumns> columns) const;
    // Computes on what `source` gives; its columns become the window's with
    // the table.
    template <typename Source>
    void computeFrom(Source source);
    void fillGrid(const univariate::unisummary::Result& result);

    std::shared_ptr<const numlib::Tcolumns> m_columns;
};
