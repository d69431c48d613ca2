#pragma once
// The Box-Cox window: the maximum-likelihood lambda of the pooled selected
// columns, a lambda the user may type instead, and "Transform", which writes
// the transformed values over the selected cells.

#include "shell/datatools/boxcox.h"
#include "ui/options.h"
#include "shell/datatools/datatoolkit.h"
#include "ui/widgetsfwd.h"

class TboxcoxForm : public DataToolKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Box-Cox transformation", "boxcox.html", {303, 160}};
    explicit TboxcoxForm(QWidget* owner);

    // Fetches the selected columns, fits lambda and shows the window; on a
    // failed fetch or a sample that cannot be fitted it stays hidden.
    void execute();
    // Reads a typed lambda (on commit of the edit).
    void lambdaEditChange();
    // Writes the transform with lambdaval, then closes.
    void computeButtonClick();

    double lambdaval() const { return m_lambdaval; }

    // The frame's bottom panel is named Panel1 here.
    QPushButton* computeButton = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* lambdaEdit = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* loglikeLabel = nullptr;

private:
    double m_lambdaval = 0.0;
    ui::BoundOptions<boxcox::Options> m_options{this};
    numlib::TcolumnsP m_columns;
    boxcox::Sample m_sample;
};
