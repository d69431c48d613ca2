#pragma once
// The alpha diversity indices window: the sixteen indices of every selected
// column in a grid, optionally with 95% intervals (bootstrap percentiles,
// bootstrap centred or analytic), and one index plotted across the columns.
// The window keeps the results of its last successful computation; the Plot
// tab redraws from them.

#include "diversity/diversity.h"
#include "graph/ui/plotwindow.h"
#include "numlib/records.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

class TdiversityForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Alpha diversity indices", "diversity.html", {640, 470}};
    explicit TdiversityForm(QWidget* owner);
    ~TdiversityForm() override;

    // Fetches and checks the selection, shows the window and computes.
    void execute();
    // Computes every column of the selection held with the Numbers tab's
    // options; "Recompute".
    void compute();
    void fillGrid();
    // The chosen index across the columns; also the graph's re-plot routine.
    void columnsPlot();

    const diversity::alpha::Result& result() const { return m_result; }
    bool haveBoot() const { return m_haveboot; }

    ui::ResultGrid* divGrid = nullptr;
    QSpinBox* bootEdit = nullptr;
    QComboBox* bootCombo = nullptr;
    QCheckBox* unbiasCheck = nullptr;
    QCheckBox* chaoShannonCheck = nullptr;
    QCheckBox* log2Check = nullptr;
    QPushButton* computeButton = nullptr;
    QComboBox* indexCombo = nullptr;
    QCheckBox* errorCheck = nullptr;
    QCheckBox* fenceCheck = nullptr;
    QCheckBox* flipCheck = nullptr;

private:
    diversity::alpha::Options readOptions() const;
    // The columns a run computes, their samples and the samples' refusal.
    struct Prepared {
        std::shared_ptr<const numlib::Tcolumns> columns;
        diversity::alpha::Input input;
        std::string error;
    };
    // A run's indices and "log2" as it was read for it.
    struct Computed {
        diversity::alpha::Result result;
        bool log2 = false;
        std::string error;
    };
    using Task = std::function<Computed(const Prepared&, const base::ProgressCallback&)>;
    using Here = std::function<Computed(const Prepared&)>;
    // The computation with the options of now: a bootstrap type as a task
    // holding the generators (its `run` options), the others on the GUI
    // thread; nothing after the options' refusal.
    std::optional<std::variant<Task, Here>> computing(ui::RunOptions& run) const;
    void showResult(diversity::alpha::Result result, bool log2, StringList names);

    diversity::alpha::Result m_result; // the last successful computation
    StringList m_names;                // its column names
    bool m_log2 = false;               // "log2" at that computation
    bool m_haveboot = false;
};
