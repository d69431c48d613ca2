#pragma once
// The correspondence analysis window: the eigenvalue summary, the scatter of
// rows and columns in either biplot scaling, the two score tables and the
// relay plot of every column along the first axis, which scrolls sideways.

#include "graph/ui/plotwindow.h"
#include "multivariate/correspond.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/options.h"

#include <memory>

class TcorrespondForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Correspondence analysis", "correspondance.html", {760, 640}};
    explicit TcorrespondForm(QWidget* owner);
    ~TcorrespondForm() override;

    // Fetches and checks the selection and computes; a refused selection or a
    // failed computation leaves an earlier analysis as it was.
    void execute();
    void columnsPlot();
    void relayPlot();
    void fillGrid();
    // Sizes the relay bitmap to its scroll box, wider when there are many columns.
    void FormResize();

    const multivariate::correspond::Result& result() const { return m_result; }
    graph::GraphHandle* relayGraph() const { return grc2.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showResult(multivariate::correspond::Result result, std::shared_ptr<numlib::Tmyarray> record);
    void fillSummary();
    multivariate::correspond::Scaling scaling() const;

    ui::ResultGrid* summaryGrid = nullptr;
    QComboBox* pc1Combo = nullptr;
    QComboBox* pc2Combo = nullptr;
    QComboBox* scaleCombo = nullptr;
    ui::BoundOptions<multivariate::correspond::ScatterFlags> m_plot{this};
    ui::ResultGrid* Grid2 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    graph::ImagePlotBox* PaintBox2 = nullptr;
    ui::BoundOptions<multivariate::correspond::RelayOptions> m_relay{this}; // the scaling and relay boxes

    std::shared_ptr<numlib::Tmyarray> m_record;
    multivariate::correspond::Result m_result;
    bool computed = false;
    graph::PlotPage grc2;
};
