#pragma once
// The tree collection viewer: the main window's trees one at a time as a
// 45-degree cladogram or a phylogram, with deletion of the shown tree or of
// all. It listens to the document, so a collection changed elsewhere (a file
// opened, trees added or deleted) is shown at once.

#include "graph/ui/plotwindow.h"
#include "ui/analysisform.h"
#include "ui/maindocumentlistener.h"

class TtreecollForm : public graph::PlotWindow, public ui::MainDocumentListener {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Tree collection", "treecoll.html", {631, 409}};
    explicit TtreecollForm(QWidget* owner);
    ~TtreecollForm() override;

    void execute();
    void treePlot();
    void deleteoneButtonClick();
    void deleteallButtonClick();

    QLabel* numtreesLabel = nullptr;
    QSpinBox* treeSpin = nullptr;
    QCheckBox* branchCheck = nullptr;
    QCheckBox* phyloCheck = nullptr;
    QPushButton* deleteoneButton = nullptr;
    QPushButton* deleteallButton = nullptr;

private:
    void treesChanged() override;
    // The count label, the spin box's range (value clamped) and the tree
    // controls' state from the collection.
    void readCollection();
    void buildTree();
    numlib::Forest* forest() const;

    bool m_ownChange = false;
};
