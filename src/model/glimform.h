#pragma once
// The "Generalized linear model" window: y on x (with an optional column of
// binomial trials) for the chosen family and link, its report and the plot
// of the points with the fitted mean. Family and link refit; Labels and
// Flip axes only redraw the fit last delivered.

#include "model/curvefitkit.h"
#include "model/glim.h"
#include "ui/widgetsfwd.h"

#include <memory>
#include <string>

class TglimForm : public model::CurveFitKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Generalized linear model", "glm-model.html", {541, 449}};
    explicit TglimForm(QWidget* owner);

    void execute();
    // Fits the pairs of the fit shown with the chosen family and link
    // (Binomial always with Logit); false without a fit shown or when the
    // fit failed.
    bool compute();
    void columnsPlot() override;

    // The fit last delivered.
    const model::glim::Fit* fit() const { return m_shown ? &m_shown->fit : nullptr; }

    QComboBox* distribCombo = nullptr;
    QComboBox* linkCombo = nullptr;
    ui::ReportView* stats_HTMLText = nullptr;

private:
    // A fit with the data it belongs to.
    struct Shown {
        std::shared_ptr<const model::curvefit::Columns> plot;
        std::shared_ptr<const model::glim::Data> data;
        model::glim::Fit fit;
    };

    // What a fit runs on: the selection's pairs.
    struct Input {
        std::shared_ptr<const model::curvefit::Columns> plot;
        std::shared_ptr<const model::glim::Data> data;
        std::string error;
    };
    std::unique_ptr<Shown> m_shown;
};
