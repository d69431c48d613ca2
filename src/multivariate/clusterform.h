#pragma once
// The hierarchical clustering window: options at the right, the dendrogram
// (or the two-way display) in a scroll box with zoom, the cophenetic
// correlation and the bootstrap with a progress bar.

#include "graph/ui/plotwindow.h"
#include "multivariate/distancejob.h"
#include "multivariate/cluster.h"
#include "numlib/mixeddist.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/options.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TclusterForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Hierarchical clustering", "clustering.html", {591, 500}};
    explicit TclusterForm(QWidget* owner);
    ~TclusterForm() override;

    // Fetches the selection and runs; a refused selection leaves the window
    // as it was. Compute runs again on the selection of the tree shown.
    void execute();

    const multivariate::cluster::Result& result() const { return m_result; }
    const std::vector<std::int32_t>& qpermut() const { return m_qpermut; }
    const std::vector<std::int32_t>& rpermut() const { return m_rpermut; }
    double zoom() const { return m_zoom; }

    // "Save Nexus" and "Save matrix" (two-way only): nothing without a tree;
    // their buttons wait while a run is busy.
    void saveButtonClick();
    void savematButtonClick();

private:
    using Selected = multivariate::SelectedRecord;
    // A run's tree with the options it was grown with.
    struct Grown {
        multivariate::cluster::Result tree;
        multivariate::cluster::Options options;
        std::string error;
    };
    // A run's computation: the input and the options read and checked when
    // it started.
    struct Run {
        multivariate::cluster::Input input;
        multivariate::cluster::Options options;
        Grown operator()(const Selected&, const base::ProgressCallback& progress) const;
    };
    // The options read now and checked on the selection (their messages
    // shown); nothing when a check stops the run.
    std::optional<Run> make(const Selected& selected);
    // The tree of a run with its selection and options, which become the
    // window's.
    void showTree(Grown grown, const Selected& selected);
    void plotPage();
    void plotPageTwoWay();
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
    QScrollArea* ScrollBox1 = nullptr;

    std::shared_ptr<numlib::Tmyarray> m_data; // the selection
    multivariate::cluster::Result m_result;
    multivariate::cluster::Options m_shown; // the options of the tree shown
    ui::BoundOptions<multivariate::cluster::Options> m_options{this};
    std::vector<std::int32_t> m_qpermut;
    std::vector<std::int32_t> m_rpermut;
    double m_maxqlabelwidth = 0;
    double m_maxrlabelwidth = 0;
    double m_zoom = 1;
};
