#pragma once
// The Ripley's K window: K, L or L - d of the selected points against the
// distances with the envelope of 400 random patterns, and the numbers. A run
// is one worker task holding the random generators; the option controls
// redraw from the last completed run.

#include "geometry/ripley.h"
#include "graph/ui/plotpage.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace graph {
class ImagePlotBox;
}
namespace ui {
class ResultGrid;
}

class TripleyForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TripleyForm(QWidget* owner);

    void execute();
    // Starts a run; false when it did not start.
    bool compute();
    void columnsplot();
    void filltable();

    graph::ImagePlotBox* PaintBox1 = nullptr;
    QComboBox* plotCombo = nullptr;
    QComboBox* curveCombo = nullptr;
    QCheckBox* confCheck = nullptr;
    QLineEdit* areaEdit = nullptr;
    QPushButton* computeButton = nullptr;
    QPushButton* graphsetButton = nullptr;
    ui::ResultGrid* Grid1 = nullptr;

    graph::GraphHandle* graph() const { return grc.get(); }
    const geometry::ripley::Pattern& pattern() const { return m_pattern; }
    // The last completed run (none before the first).
    const std::optional<geometry::ripley::Result>& result() const { return m_result; }

private:
    graph::PlotPage grc;
    numlib::TcolumnsP m_columns;
    geometry::ripley::Pattern m_pattern;
    std::optional<geometry::ripley::Result> m_result;
};
