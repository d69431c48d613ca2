#pragma once
// The alpha diversity indices window: the sixteen indices of every selected
// column in a grid, optionally with 95% intervals (bootstrap percentiles,
// bootstrap centred or analytic), and one index plotted across the columns.
// The window keeps the results of its last successful computation; the Plot
// tab redraws from them.

#include "diversity/diversity.h"
#include "graph/ui/plotwindow.h"
#include "numlib/records.h"

#include <memory>
#include <string>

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
    // The columns a run computes, with the options read for it and the
    // refusal of their samples.
    struct Prepared {
        std::shared_ptr<const numlib::Tcolumns> columns;
        diversity::alpha::Options options;
        diversity::alpha::Input input;
        bool log2 = false;
        std::string error;
    };
    Prepared prepare(std::shared_ptr<const numlib::Tcolumns> columns) const;
    // Computes what `source` gives; its columns become the window's with the
    // result.
    template <typename Source>
    void computeFrom(Source source);
    void showResult(diversity::alpha::Result result, bool log2, StringList names);

    std::shared_ptr<const numlib::Tcolumns> m_columns; // the selection of the last accepted execute
    diversity::alpha::Result m_result;                 // the last successful computation
    StringList m_names;                                // its column names
    bool m_log2 = false;                               // "log2" at that computation
    bool m_haveboot = false;
};
