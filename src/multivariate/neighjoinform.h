#pragma once
// The neighbour-joining window: the tree of the selected rows under one of
// the shared distance indices, rooted on the final branch or an outgroup row,
// with bootstrap percentages, drawn as a phylogram upright or rotated; the
// tree saved as a Nexus file or added to the document's tree collection.

#include "graph/ui/plotwindow.h"
#include "multivariate/neighjoin.h"
#include "numlib/records.h"

#include <functional>
#include <memory>

class TneighjoinForm : public graph::PlotWindow {
    Q_OBJECT
public:
    explicit TneighjoinForm(QWidget* owner);
    ~TneighjoinForm() override;

    // Fetches and checks the selection, reads the options and computes; a
    // refusal leaves the window as it was.
    void execute();
    // One run with the current options on the selection held.
    void rerun();
    void saveButtonClick();
    void addcollectionButtonClick();

    const multivariate::neighjoin::Tree& tree() const { return m_tree; }
    std::int32_t bootn() const { return m_bootn; }

    QComboBox* corrCombo = nullptr;
    QComboBox* rootCombo = nullptr;
    QLineEdit* bootEdit = nullptr;
    QPushButton* recomputeButton = nullptr;
    QCheckBox* flipCheck = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* addcollectionButton = nullptr;
    QScrollArea* ScrollBox1 = nullptr;

private:
    // A run on the selection `source` gives (null: refused) with the options
    // read after it; an accepted new selection becomes the window's, rooted
    // on the final branch.
    void computeOn(const std::function<std::shared_ptr<numlib::Tmyarray>()>& source);
    void showResult(multivariate::neighjoin::Result result);
    void replot();
    void formResize();

    std::shared_ptr<numlib::Tmyarray> m_data;
    multivariate::neighjoin::Tree m_tree;
    std::int32_t m_bootn = 0;
};
