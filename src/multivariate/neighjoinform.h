#pragma once
// The neighbour-joining window: the tree of the selected rows under one of
// the shared distance indices, rooted on the final branch or an outgroup row,
// with bootstrap percentages, drawn as a phylogram upright or rotated; the
// tree saved as a Nexus file or added to the document's tree collection.

#include "graph/ui/plotwindow.h"
#include "multivariate/distancejob.h"
#include "multivariate/neighjoin.h"
#include "numlib/mixeddist.h"
#include "numlib/records.h"
#include "ui/options.h"

#include <memory>
#include <optional>
#include <string>

class TneighjoinForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Neighbour joining clustering", "neighborjoin.html", {570, 420}};
    explicit TneighjoinForm(QWidget* owner);
    ~TneighjoinForm() override;

    // Fetches and checks the selection, reads the options and computes; a
    // refusal leaves the window as it was. Compute runs again on the
    // selection of the tree shown.
    void execute();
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
    using Selected = multivariate::SelectedRecord;
    // A run's computation on the input and options read when it started.
    struct Run {
        multivariate::neighjoin::Input input;
        multivariate::neighjoin::Options options;
        multivariate::neighjoin::Result operator()(const Selected&, const base::ProgressCallback& progress) const;
    };
    // The run on a selection with the options read now (a new selection
    // rooted on the final branch); empty after a refusal of the options (its
    // text shown).
    std::optional<Run> make(const Selected& selected);
    // The run's selection becomes the window's with the tree.
    void showResult(multivariate::neighjoin::Result result, const Selected& selected);
    void replot();
    void formResize();

    std::shared_ptr<numlib::Tmyarray> m_data;
    multivariate::neighjoin::Tree m_tree;
    std::int32_t m_bootn = 0;
    ui::BoundOptions<multivariate::neighjoin::Options> m_options{this};
};
