#pragma once
// The spatial autocorrelation window: Moran's I or the pair counts per
// distance class on "Plot", the classes on "Numbers"; computed on the GUI
// thread. A new class count recomputes the classes from the kept points.

#include "geometry/spatautocorr.h"
#include "geometry/plotcolumnkit.h"

#include <optional>

class TspatautocorrForm : public geometry::PlotColumnKit {
    Q_OBJECT
public:
    explicit TspatautocorrForm(QWidget* owner);

    void execute();
    void calcbins();
    void columnsPlot();
    void fillGrid();

    QLineEdit* Edit1 = nullptr;
    QCheckBox* critCheck = nullptr;
    QRadioButton* moranRadio = nullptr;
    QRadioButton* countsRadio = nullptr;

    const std::optional<geometry::spatautocorr::Classes>& classes() const { return m_classes; }
    // How often the classes were computed (a redraw leaves it).
    int computations() const { return m_computations; }

private:
    void edited();

    std::optional<geometry::spatautocorr::Data> m_data;
    std::optional<geometry::spatautocorr::Classes> m_classes;
    int m_computations = 0;
};
