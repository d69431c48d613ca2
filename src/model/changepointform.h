#pragma once
// The "Change-point model" window: the change-point sampler on the selected
// columns (rows as ordered positions), run as one worker task on Compute; the
// change-point frequencies, the averaged model of one variable or the
// log-likelihood trace, as a plot and a table.

#include "graph/ui/plotwindow.h"
#include "model/changepoint.h"
#include "numlib/records.h"
#include "ui/options.h"

#include <memory>

class TchangepointForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Change-point model", "changepoint.html", {700, 520}};
    explicit TchangepointForm(QWidget* owner);
    ~TchangepointForm() override;

    void execute();
    // Reads the edits and starts the sampler; false when refused.
    bool compute();
    void columnsPlot();
    void fillTable();

    QLineEdit* chpmaxEdit = nullptr;
    QLineEdit* NsimEdit = nullptr;
    QPushButton* computeButton = nullptr;
    QLabel* nLabel = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* cpRadio = nullptr;
    QRadioButton* modelRadio = nullptr;
    QRadioButton* historyRadio = nullptr;
    QComboBox* varComboBox = nullptr;
    QCheckBox* flipCheck = nullptr;

    bool computed() const { return m_computed; }
    // The last delivered results and the selection they came from.
    const model::changepoint::Result* result() const { return m_result.get(); }
    const numlib::Tmyarray* selection() const { return arr.get(); }
    int plotCount() const { return m_plots; }

private:
    std::shared_ptr<const numlib::Tmyarray> arr;
    std::shared_ptr<const numlib::Tmyarray> m_resultArr;
    std::shared_ptr<const model::changepoint::Result> m_result;
    bool m_computed = false;
    int m_plots = 0;
    ui::BoundOptions<model::changepoint::Options> m_options{this};
};
