#pragma once
// The independent contrasts window: one grid column of contrasts per selected
// column along one tree of the collection. It listens to the document, so a
// collection changed elsewhere is followed at once.

#include "multivariate/contrasts.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/maindocumentlistener.h"

#include <functional>
#include <memory>
#include <string>

class TcontrastsForm : public ui::AnalysisForm, public ui::MainDocumentListener {
    Q_OBJECT
public:
    static constexpr ui::Description description{
        "Phylogenetically Independent Contrasts", "contrasts.html", {533, 379}};
    explicit TcontrastsForm(QWidget* owner);
    ~TcontrastsForm() override;

    void execute();
    // The grid again from the tree numbered by the spin box, on the
    // selection of the grid shown.
    void compute();

    ui::ResultGrid* outGrid = nullptr;
    QSpinBox* treeSpin = nullptr;

private:
    void treesChanged() override;

    // The selection a run works on, with its refusal.
    struct Selected {
        std::shared_ptr<const numlib::Tmyarray> record;
        std::string error;
    };
    // The contrasts of a run's selection along tree `tree` (from 0; none
    // when the collection holds no such tree), and their table shown; a new
    // selection becomes the window's, on the first tree.
    std::function<multivariate::contrasts::Result(const Selected&)> along(int tree) const;
    void showContrasts(const multivariate::contrasts::Result& result, const Selected& s);

    std::shared_ptr<const numlib::Tmyarray> arr;
};
