#pragma once
// The seriation window: the seriated presence/absence table drawn as black
// and white squares, the criterion, the Monte Carlo comparison of a
// constrained seriation, and the table saved as an SVG drawing.

#include "multivariate/seriation.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <functional>
#include <memory>
#include <optional>

class TseriationForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Seriation", "seriation.html", {541, 409}};
    explicit TseriationForm(QWidget* owner);
    ~TseriationForm() override;

    // Fetches and checks the selection, shows the window and seriates; a
    // refused selection leaves the window as it was.
    void execute();
    // The seriation of the selection held under the constraint chosen now,
    // as a task (a 1,000 x 1,000 constrained seriation takes about a second).
    void compute();
    // Asks for a file name and writes the seriated table as SVG.
    void saveButtonClick();

    const multivariate::seriation::Result& result() const { return m_result; }

private:
    // The seriation under the constraint chosen now; nothing while a task
    // holds the generator a constrained one draws from (the kit says so).
    using Seriate = std::function<multivariate::seriation::Result(const std::shared_ptr<const numlib::Tmyarray>&,
                                                                  const base::ProgressCallback&)>;
    std::optional<Seriate> seriation(ui::RunOptions& options) const;
    // The selection becomes the window's with the table.
    void showResult(multivariate::seriation::Result result, std::shared_ptr<const numlib::Tmyarray> record);

    QRadioButton* constrainedRadio = nullptr;
    QRadioButton* unconstrainedRadio = nullptr;
    QLabel* critLabel = nullptr;
    QLabel* monteCarlo[9] = {}; // Label2 .. Label6, meanLabel, stdLabel, zLabel, pLabel
    QPushButton* saveButton = nullptr;
    ui::ResultGrid* seriGrid = nullptr;

    std::shared_ptr<const numlib::Tmyarray> m_record;
    multivariate::seriation::Result m_result;
};
