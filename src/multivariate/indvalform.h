#pragma once
// The indicator species window: the table of indicator values, p values,
// specificities and fidelities per group and species, and the chart of
// circles with the significance marks.

#include "graph/ui/plotwindow.h"
#include "multivariate/indval.h"
#include "numlib/records.h"

#include <memory>

namespace multivariate {
// How the chart marks significance.
enum class IndvalMarks { None, Crossed, Blank, Boxed };
// The chart of g groups (rows, group 1 at the top) by N species: top and y
// labels, the colour scale 0 to 100, and per cell its marks and the circle
// of its IndVal; q the p values, or their Bonferroni values.
void indvalchart(graph::grcontext& g, const indval::Result& r, const StringList& groups, const StringList& species,
                 IndvalMarks marks, bool bonferroni);
} // namespace multivariate

class TindvalForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Indicator species", "indval.html", {700, 500}};
    explicit TindvalForm(QWidget* owner);
    ~TindvalForm() override;

    // Fetches and checks the selection, shows the window and computes.
    void execute();
    void fillGrid();
    // The chart from the stored values; also the graph's re-plot routine.
    void columnsPlot();

    const multivariate::indval::Result& result() const { return m_result; }
    QComboBox* ComboBox1 = nullptr;
    QRadioButton* pcrossRadio = nullptr;
    QRadioButton* pblankRadio = nullptr;
    QRadioButton* ppinkRadio = nullptr;
    QRadioButton* pnoneRadio = nullptr;
    QCheckBox* bonfCheck = nullptr;

private:
    multivariate::indval::Result m_result;
    std::shared_ptr<const numlib::Tmyarray> m_record;
};
