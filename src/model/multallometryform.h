#pragma once
// The "Multivariate allometry" window: allometric coefficients of the
// selected size measurements with bootstrap limits (a worker task), as an
// error-bar plot and a table.

#include "graph/ui/plotwindow.h"
#include "model/multallometry.h"
#include "numlib/records.h"

#include <memory>

class TmultAllometryForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Multivariate allometry", "multAllometry.html", {541, 449}};
    explicit TmultAllometryForm(QWidget* owner);
    ~TmultAllometryForm() override;

    void execute();
    void columnsPlot();
    const model::multallometry::Result* result() const { return m_result ? &*m_result : nullptr; }

    QLabel* varLabel = nullptr;

private:
    void deliver(model::multallometry::Result result, StringList names);

    numlib::TmyarrayP arr;
    std::unique_ptr<model::multallometry::Result> m_result;
    StringList m_names;
};
