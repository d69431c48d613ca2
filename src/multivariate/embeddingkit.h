#pragma once
// The frame of the two-coordinate embedding windows: the "Scatter plot" page
// with the index list, the window's options, "Compute" and the plot boxes,
// and the coordinate table. execute takes a selection of at least 2 x 2 and
// at most a window's maximum of rows, proposes the window's counts and waits
// for "Compute"; a result shows its coordinates in the table and the scatter.

#include "graph/ui/plotwindow.h"
#include "multivariate/pcoplots.h"
#include "numlib/records.h"
#include "ui/options.h"

#include <memory>
#include <string>

namespace multivariate {

class EmbeddingKit : public graph::PlotWindow {
public:
    ~EmbeddingKit() override;

    void execute();
    // The computation with the window's options read now.
    virtual void recompute() = 0;
    void columnsPlot();

    bool computed() const { return m_computed; }

protected:
    // `maxRows` and its refusal `tooLarge`; the page is open for the window's options.
    EmbeddingKit(QWidget* owner, const ui::Description& description, int maxRows, std::string tooLarge);
    // After the window's options: "Compute", the plot boxes and the table.
    void finish();
    // The window's proposals for a new selection.
    virtual void propose(const numlib::Tmyarray& record) = 0;
    // A new selection empties the table and the scatter until it is computed.
    void selected();
    // A result of `record` is kept: the table and the scatter show it.
    void showResult(std::shared_ptr<numlib::Tmyarray> record);
    // The index the list shows (a position in numlib::kDistanceNames), and
    // what it asks of the run on the selection held: the random generators
    // for "Raup-Crick", the question for "Mixed" (its answer read through
    // ui::mixedAnswer).
    int chosenIndex(ui::RunOptions& runOptions) const;
    // The rows of the result kept, coordinate k (1, 2) of row i in the table
    // and in the scatter, and the distances of its spanning tree.
    virtual int rows() const = 0;
    virtual double coordinate(int i, int k) const = 0;
    virtual double plotted(int i, int k) const { return coordinate(i, k); }
    virtual const TarrayDD& distances() const = 0;

    ui::SidePage scatter;
    QComboBox* corrCombo = nullptr;
    QPushButton* recomputeButton = nullptr;
    std::shared_ptr<numlib::Tmyarray> m_fetched; // the selection of the next computation
    std::shared_ptr<numlib::Tmyarray> m_record;  // the selection of the result shown

private:
    int m_maxRows;
    std::string m_tooLarge;
    QPushButton* m_settings = nullptr;
    ui::BoundOptions<pcoplots::Flags> m_plotFlags{this}; // the plot boxes
    bool m_computed = false;
};

} // namespace multivariate
