#pragma once
// The parsimony window: the selection as a taxa-by-characters matrix, a
// Compute that runs the bootstrap and the search as one worker task holding
// the random generators, and the found trees, their consensus and the
// histogram of tree lengths on three views.

#include "graph/ui/plotwindow.h"
#include "multivariate/parsimony.h"
#include "ui/options.h"

#include <memory>

class TparsimonyForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Parsimony (cladistic)", "parsimony.html", {631, 409}};
    explicit TparsimonyForm(QWidget* owner);
    ~TparsimonyForm() override;

    void execute();
    void computeButtonClick();
    void treePlot();
    void ctreePlot();
    void plotLengths();
    void updateAlgo();
    void addcollectionButtonClick();
    void savenexusButtonClick();

    // The stored trees of the last Compute (none before one).
    std::size_t treeCount() const { return m_engine ? m_engine->forest.size() : 0; }
    graph::GraphHandle* graph(int k) const { return k == 1 ? grc.get() : k == 2 ? grc2.get() : grc3.get(); }

    QRadioButton* exhaustiveRadio = nullptr;
    QRadioButton* branchboundRadio = nullptr;
    QRadioButton* nniRadio = nullptr;
    QRadioButton* sprRadio = nullptr;
    QRadioButton* tbrRadio = nullptr;
    QRadioButton* unorderedRadio = nullptr;
    QRadioButton* orderedRadio = nullptr;
    QLineEdit* bootNumber = nullptr;
    QLineEdit* bremerNumber = nullptr;
    QLineEdit* reorderNumber = nullptr;
    QLineEdit* seedNumber = nullptr;
    QPushButton* computeButton = nullptr;
    QLabel* evaLabel = nullptr;
    QLabel* sLabel = nullptr;
    QLabel* nsLabel = nullptr;
    QLabel* bootLabel = nullptr;
    QLabel* nmptLabel = nullptr;
    QSpinBox* treeSpin = nullptr;
    QLabel* lengthLabel = nullptr;
    QLabel* ensembleCILabel = nullptr;
    QLabel* ensembleRILabel = nullptr;
    QCheckBox* branchCheck = nullptr;
    QCheckBox* phyloCheck = nullptr;
    QComboBox* charCombo = nullptr;
    QLabel* ciLabel = nullptr;
    QLabel* riLabel = nullptr;
    QPushButton* savenexusButton = nullptr;
    QPushButton* addcollectionButton = nullptr;
    QRadioButton* strictRadio = nullptr;
    QRadioButton* majorityRadio = nullptr;
    QPushButton* graphsetButton2 = nullptr;
    QPushButton* graphsetButton3 = nullptr;

private:
    // A search's outcome is the engine it worked on; a search ends with its
    // trees (a cancelled one reaches no show).
    struct Searched {
        static constexpr bool infallible = true;
    };
    multivariate::parsimony::Search search() const;
    // The tree view controls follow whether trees are stored.
    void enableTreeControls();
    // A reconstructed copy of stored tree k (0-based) under the character type selected now.
    numlib::treeP reconstructed(std::size_t k);

    std::shared_ptr<multivariate::parsimony::Engine> m_engine;
    StringList m_rownames;
    TarrayCol m_rowcolors;   // [1..M]
    bool m_computed = false; // a Compute passed its checks
    bool m_boot = false;     // its bootstrap ran
    bool havehisto = false;
    bool m_running = false; // a Compute's task works on the engine
    ui::BoundOptions<multivariate::parsimony::SearchOptions> m_options{this};
    graph::PlotPage grc2, grc3;
};
