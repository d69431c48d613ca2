#pragma once
// The "Histogram" window: histograms of the columns (or of the groups of one
// column) over common bins, with the bin table on a "Numbers" tab.

#include "numlib/records.h"
#include "plots/histogram.h"
#include "plots/plotframe.h"
#include "ui/widgetsfwd.h"

class ThistogramForm : public plots::RecordFrame<numlib::TcolumnsP> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Histogram", "histogram.html", {540, 400}};
    explicit ThistogramForm(QWidget* owner);

    // Fetches the columns, sets the default bins and draws once; a refused
    // selection changes nothing.
    void execute();
    plots::histogram::Options readOptions() const;
    const plots::histogram::Bins& bins() const { return m_bins; }
    // Fills the "Numbers" grid from the data and bins held.
    void fillGrid();

protected:
    void newGraphSettings(graph::GraphHandle& graph) override;
    void build(graph::GraphHandle& graph) override;

private:
    void binsChanged();
    // Takes Start and End when both are numbers and Start is below End.
    void edgesChanged();

    QSpinBox* binsSpin = nullptr;
    QLineEdit* startEdit = nullptr;
    QLineEdit* endEdit = nullptr;
    ui::BoundOptions<plots::histogram::Options> m_options{this};
    ui::BoundOptions<plots::histogram::Bins> m_edges{this};
    QCheckBox* bihistogramCheck = nullptr;

    plots::histogram::Bins m_bins;
    bool m_opening = false; // the next drawing is the first of new data
};
