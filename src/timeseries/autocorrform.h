#pragma once
// The autocorrelation window: the functions of all selected columns in one
// plot ("Plot") and one table ("Numbers"); computed on the GUI thread.

#include "timeseries/autocorr.h"
#include "timeseries/correlogramkit.h"

#include <optional>

class TautocorrForm : public timeseries::correlogramkit::Window {
    Q_OBJECT
public:
    explicit TautocorrForm(QWidget* owner);

    void execute();
    void columnsplot() override;
    void filltable();

    const std::optional<timeseries::autocorr::Result>& result() const { return m_result; }
    // How often the functions were computed (a redraw leaves it).
    int computations() const { return m_computations; }

private:
    numlib::TcolumnsP columns;
    std::optional<timeseries::autocorr::Result> m_result;
    int m_computations = 0;
};
