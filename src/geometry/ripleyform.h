#pragma once
// The Ripley's K window: K, L or L - d of the selected points against the
// distances with the envelope of 400 random patterns, and the numbers. A run
// is one worker task holding the random generators; the option controls
// redraw from the last completed run.

#include "geometry/pointpatternkit.h"
#include "geometry/ripley.h"
#include "ui/options.h"
#include "ui/widgetsfwd.h"

class TripleyForm : public geometry::PointPatternKit<geometry::ripley::Pattern, geometry::ripley::Result> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Ripley's K", "ripley.html", {620, 500}};
    explicit TripleyForm(QWidget* owner);

    // A new selection is tested with its rectangle's area, written into the
    // box; Compute tests the points held with the box's area.
    void execute();
    bool compute() override;
    void columnsPlot() override;
    void fillTable() override;

    QComboBox* plotCombo = nullptr;
    QComboBox* curveCombo = nullptr;
    QCheckBox* confCheck = nullptr;
    QLineEdit* areaEdit = nullptr;

private:
    ui::BoundOptions<geometry::ripley::Options> m_options{this};
};
