#pragma once
// The shareholder quorum subsampling window: N, observed richness, Good's u
// and the subsampled richness of every selected column, computed as a task
// holding the platform generator.

#include "diversity/sqs.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/options.h"

#include <cstdint>
#include <functional>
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
    // The columns a run works on and their values.
    struct Prepared {
        std::shared_ptr<const numlib::Tcolumns> columns;
        std::vector<TarrayE> values;
        std::vector<std::int32_t> counts;
    };
    // A run's result: the message that ended the computation at a sample (the
    // result's error) is told by the computation, and the samples before it
    // are shown.
    struct Reached {
        static constexpr bool infallible = true;
        diversity::sqs::Result result;
    };
    using Compute = std::function<Reached(const Prepared&, const base::ProgressCallback&)>;
    // The computation with the settings of now; nothing after a setting's
    // refusal.
    std::optional<Compute> computing();
    void fillGrid(const diversity::sqs::Result& r);

    ui::BoundOptions<diversity::sqs::Options> m_options{this};
    std::shared_ptr<const numlib::Tcolumns> columns; // the columns of the grid shown
};
