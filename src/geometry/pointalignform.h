#pragma once
// The point alignments window: the alignments drawn over the points on
// "Plot" and listed on "Numbers"; computed on the GUI thread, at once with
// the default radius and alpha 0.1, then by "Compute" with the edited values.

#include "geometry/pointalign.h"
#include "geometry/plotcolumnkit.h"
#include "numlib/records.h"
#include "ui/options.h"

#include <memory>
#include <optional>
#include <string>

class TpointalignForm : public geometry::PlotColumnKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Point alignments", "pointalign.html", {640, 500}};
    explicit TpointalignForm(QWidget* owner);

    // A new selection is aligned with its default radius and alpha 0.1,
    // written into the boxes.
    void execute();
    // Finds the alignments of the points held with the radius and alpha
    // typed, then fills the table and draws; false after a refusal (the
    // previous alignments stay, with their radius).
    bool compute();
    void computeButtonClick();
    void columnsPlot();
    void fillTable();

    QLineEdit* radiusEdit = nullptr;
    QLineEdit* alphaEdit = nullptr;
    QCheckBox* dispersionCheck = nullptr;
    QPushButton* computeButton = nullptr;

    const std::optional<geometry::pointalign::Result>& result() const { return m_result; }

private:
    // A run's input: the selection, its points and the options.
    struct Job {
        std::shared_ptr<const numlib::Tcolumns> columns;
        geometry::pointalign::Points points;
        geometry::pointalign::Options options;
        std::string error;
    };
    // The points become the window's with the result (a new selection's
    // radius and alpha also into their boxes).
    void showAlignments(geometry::pointalign::Result r, const Job& job);

    ui::BoundOptions<geometry::pointalign::Options> m_options{this};
    std::shared_ptr<const numlib::Tcolumns> m_columns;
    geometry::pointalign::Points m_points;
    std::optional<geometry::pointalign::Result> m_result;
};
