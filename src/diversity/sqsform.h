#pragma once
// The shareholder quorum subsampling window: N, observed richness, Good's u
// and the subsampled richness of every selected column, computed as a task
// holding the platform generator.

#include "diversity/sqs.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TsqsForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Shareholder quorum subsampling", "sqs.html", {620, 300}};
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
    // The columns a run works on, their values and the settings read for it.
    struct Prepared {
        std::shared_ptr<const numlib::Tcolumns> columns;
        diversity::sqs::Options options;
        std::vector<TarrayE> values;
        std::vector<std::int32_t> counts;
    };
    // A run's result: the message that ended the computation at a sample (the
    // result's error) is told by the computation, and the samples before it
    // are shown.
    struct Reached {
        diversity::sqs::Result result;
    };
    // The run of `of` with the settings; nothing after a setting's refusal.
    std::optional<Prepared> prepare(std::shared_ptr<const numlib::Tcolumns> of) const;
    // Computes what `source` gives; its columns become the window's with the grid.
    template <typename Source>
    void computeFrom(Source source);
    void fillGrid(const diversity::sqs::Result& r);

    std::shared_ptr<const numlib::Tcolumns> columns; // the selection of the last accepted execute
};
