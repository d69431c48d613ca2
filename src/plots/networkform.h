#pragma once
// The "Network plot" window: rows as nodes joined by edges where similar
// enough. Index, algorithm, cutoff and Redraw recompute (the force-directed
// layout from a new random start); the other options only redraw.

#include "numlib/records.h"
#include "plots/network.h"
#include "plots/plotframe.h"
#include "ui/widgetsfwd.h"

#include <string>

class TnetworkForm : public plots::RecordFrame<numlib::TmyarrayP> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Network plot", "network.html", {646, 490}};
    explicit TnetworkForm(QWidget* owner);

    // Fetches and checks the selection and computes; a refused selection or
    // a failed computation changes nothing.
    void execute();
    plots::network::Options readOptions() const;
    plots::network::Layout layout() const;
    const plots::network::Net& net() const { return m_net; }
    double cutoffValue() const { return cutoff; }

protected:
    void newGraphSettings(graph::GraphHandle& graph) override;
    void build(graph::GraphHandle& graph) override;
    std::optional<int> paintHeight(int /*windowWidth*/, int paintWidth) const override { return paintWidth + 20; }

private:
    // The index, layout and algorithm chosen in the boxes.
    struct Choice {
        int index = 0;
        plots::network::Layout layout = plots::network::Layout::Circular;
        int algo = 0;
    };
    // A network computed: the similarities, degrees and layout with what
    // they were computed for; `error` when the similarities failed.
    struct Computed {
        plots::network::Net net;
        Choice choice;
        double cutoff = 50;
        std::string error;
    };
    Choice chosen() const;
    static ui::RunOptions runOptions(const Choice& choice);
    // The network of `data` (on the GUI thread: the index may ask about mixed columns).
    Computed netOf(const numlib::Tmyarray& data, double newCutoff, const Choice& choice);
    // A computed network becomes the window's.
    void adopt(Computed c);
    // Similarities, degrees and layout of `data` by the chosen index and
    // algorithm, in one operation; on success they replace the held ones.
    bool recompute(const numlib::Tmyarray& data, double newCutoff);
    // recompute on the held data, then redraw; a failure returns `combo` (if
    // any) to `previous` with its signals blocked.
    void recomputeAndPlot(QComboBox* combo = nullptr, int previous = -1);

    QComboBox* corrCombo = nullptr;
    QComboBox* algoCombo = nullptr;
    QLineEdit* cutoffEdit = nullptr;
    QPushButton* redrawButton = nullptr;
    ui::BoundOptions<plots::network::Options> m_options{this};
    QSlider* TrackBar1 = nullptr;
    QLabel* Label4 = nullptr;

    plots::network::Net m_net;
    plots::network::Layout m_layout = plots::network::Layout::Circular;
    double cutoff = 50;
    int corrIndex = 0;
    int algoIndex = 0;
};
