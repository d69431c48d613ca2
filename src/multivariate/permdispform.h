#pragma once
// The test of multivariate dispersion: the report with the permutation count
// and index, the table of pairwise tests, and the box plots of the distances
// to the group centroids.

#include "graph/ui/plotwindow.h"
#include "multivariate/distancejob.h"
#include "multivariate/permdisp.h"
#include "numlib/mixeddist.h"
#include "numlib/records.h"

#include <memory>
#include <optional>
#include <string>

class TpermdispForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Multivariate dispersion", "permdisp.html", {715, 380}};
    explicit TpermdispForm(QWidget* owner);
    ~TpermdispForm() override;

    // Fetches and checks the selection, reads the count and computes; either
    // refusal leaves the window as it was.
    void execute();
    // The whole computation on the selection held; nothing while one runs.
    void compute();
    // The pairwise table by the pairwise option.
    void fillstringgrid();
    // The box plot; also the graph's re-plot routine.
    void columnsPlot();

    const multivariate::permdisp::Result& result() const { return m_result; }

private:
    // A run's selection with its input, options and "Mixed" choices;
    // `error` refuses the selection.
    using Job = multivariate::DistanceJob<multivariate::permdisp::Input, multivariate::permdisp::Options>;
    // The job of `record` with the count and index read now; empty after a
    // refused count (its text shown).
    std::optional<Job> jobOf(std::shared_ptr<numlib::Tmyarray> record);
    // The computation of the job `source` gives; its selection becomes the
    // window's with the result.
    template <typename Source>
    void computeFrom(Source source);
    void showResult(multivariate::permdisp::Result result, std::shared_ptr<numlib::Tmyarray> record);

    QLineEdit* NEdit = nullptr;
    QComboBox* corrCombo = nullptr;
    QPushButton* recomputeButton = nullptr;
    ui::ReportView* HTMLText1 = nullptr;
    QComboBox* pairwiseCombo = nullptr;
    ui::ResultGrid* pairGrid = nullptr;

    std::shared_ptr<numlib::Tmyarray> m_record;
    multivariate::permdisp::Result m_result;
    bool m_hasResult = false;
};
