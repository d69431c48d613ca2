#pragma once
// The "Nonlinear fit" window: one of ten models, chosen in a list with a
// picture of each equation, fitted to two selected columns, with its
// parameters, corrected Akaike criterion, R^2 and plot; on request a
// bootstrap (a worker task) adds parameter intervals and a band. Labels only
// redraws the fit last delivered.

#include "model/curvefitkit.h"
#include "model/nonlinear.h"
#include "ui/options.h"
#include "ui/widgetsfwd.h"

#include <QHash>
#include <QPixmap>

#include <array>
#include <memory>

class TnonlinearForm : public model::CurveFitKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Nonlinear fit", "nonlinearfit.html", {800, 537}};
    explicit TnonlinearForm(QWidget* owner);

    void execute();
    // Refits the selected model; with "95% confidence" the bootstrap runs as
    // a task and the results are shown when it ends. False when the fit was
    // refused or failed.
    bool compute();
    void columnsPlot() override;

    // The run last delivered.
    const model::nonlinear::Result* result() const { return m_shown ? &m_shown->result : nullptr; }

    QListWidget* TableView1 = nullptr;
    // The equation pictures under their names, drawn from the formulas.
    QHash<QString, QPixmap> BitmapContainer1;
    QCheckBox* zeroCheck = nullptr;
    QCheckBox* confCheck = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label6 = nullptr;
    QLabel *aLabel = nullptr, *bLabel = nullptr, *cLabel = nullptr, *dLabel = nullptr;
    QLabel *aconfLabel = nullptr, *bconfLabel = nullptr, *cconfLabel = nullptr, *dconfLabel = nullptr;
    QLabel* aicLabel = nullptr;
    QLabel* R2Label = nullptr;

private:
    using Shown = model::ShownFit<model::nonlinear::Result>;
    // The fit of the model chosen in the list (the first for new data), with
    // "95% confidence" as a task holding the generators (its `run` options).
    Fitting<model::nonlinear::Result> fitting(ui::RunOptions& run) const;
    // Shows the fit held.
    void deliver();

    std::unique_ptr<Shown> m_shown;
    std::array<QLabel*, 4> m_captions{}, m_values{}, m_intervals{};
    ui::BoundOptions<model::nonlinear::Options> m_options{this};
};
