#pragma once
// The hierarchical clustering window: options at the right, the dendrogram
// (or the two-way display) in a scroll box with zoom, the cophenetic
// correlation and the bootstrap with a progress bar.

#include "graph/ui/plotpage.h"
#include "multivariate/cluster.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>
#include <vector>

class TclusterForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TclusterForm(QWidget* owner);
    ~TclusterForm() override;

    // Fetches the selection and runs; a refused selection leaves the window
    // as it was.
    void execute();
    // One run with the current options on the selection held.
    void dendroplot();

    const multivariate::cluster::Result& result() const { return m_result; }
    const std::vector<std::int32_t>& qpermut() const { return m_qpermut; }
    const std::vector<std::int32_t>& rpermut() const { return m_rpermut; }
    graph::GraphHandle* graph() const { return grc.get(); }
    double zoom() const { return m_zoom; }

    // "Save Nexus" and "Save matrix" (two-way only): nothing without a tree;
    // their buttons wait while a run is busy.
    void saveButtonClick();
    void savematButtonClick();

private:
    // The tree of a run, or an empty graph after a failed one.
    void showTree(multivariate::cluster::Result result, multivariate::cluster::Options options, bool firstRun);
    void plotpage();
    void plotpagetwoway();
    void formResize();
    void algoComboChange();
    void groupRadioChange();
    void flipCheckChange();
    void setZoom(double zoom);
    void ensureGraph();

    QComboBox* algoCombo = nullptr;
    QComboBox* corrCombo = nullptr;
    QCheckBox* twowayCheck = nullptr;
    QRadioButton* noneRadio = nullptr;
    QRadioButton* stratRadio = nullptr;
    QRadioButton* groupRadio = nullptr;
    QCheckBox* collapseCheck = nullptr;
    QLineEdit* bootEdit = nullptr;
    QPushButton* recomputeButton = nullptr;
    QCheckBox* flipCheck = nullptr;
    QPushButton* plusButton = nullptr;
    QPushButton* minusButton = nullptr;
    QLabel* cophLabel1 = nullptr;
    QLabel* cophLabel2 = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* savematButton = nullptr;
    QPushButton* graphsetButton = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    graph::ImagePlotBox* PaintBox1 = nullptr;

    std::shared_ptr<numlib::Tmyarray> m_data; // the selection
    multivariate::cluster::Result m_result;
    multivariate::cluster::Options m_options; // of the result shown
    std::vector<std::int32_t> m_qpermut;
    std::vector<std::int32_t> m_rpermut;
    double m_maxqlabelwidth = 0;
    double m_maxrlabelwidth = 0;
    double m_zoom = 1;
    bool m_everShown = false;
    graph::PlotPage grc;
};
