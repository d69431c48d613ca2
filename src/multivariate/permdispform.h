#pragma once
// The test of multivariate dispersion: the report with the permutation count
// and index, the table of pairwise tests, and the box plots of the distances
// to the group centroids.

#include "multivariate/permdisp.h"
#include "multivariate/permtestkit.h"
#include "numlib/records.h"

#include <memory>
#include <string>

class TpermdispForm : public multivariate::PermTestKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Multivariate dispersion", "permdisp.html", {715, 380}};
    explicit TpermdispForm(QWidget* owner);
    ~TpermdispForm() override;

    // Fetches and checks the selection, reads the count and runs the test;
    // either refusal leaves the window as it was.
    void execute();

    // The box plot; also the graph's re-plot routine.
    void columnsPlot();

    const multivariate::permdisp::Result& result() const { return m_result; }

protected:
    std::string refusal(const numlib::Tmyarray& record) const override;
    numlib::pairwise::Cells pairCells(int mode) const override;

private:
    void showResult(multivariate::permdisp::Result result, std::shared_ptr<numlib::Tmyarray> record);

    multivariate::permdisp::Result m_result;
    bool m_hasResult = false;
    ui::BoundOptions<multivariate::permdisp::Options> m_options{this};
};
