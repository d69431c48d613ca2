/*
 * Lets the user fit, inspect and apply a Box-Cox power. execute reads and pools the columns, fits
 * lambda and shows the window; a committed edit replaces lambda and refreshes the likelihood; the
 * button transforms the columns and closes. All three share m_lambdaval and m_sample, so execute
 * has to succeed before the others have data to work on.
 */
#include "shell/datatools/boxcoxform.h"

#include "base/format.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/detachedruns.h"
#include "ui/refusals.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TboxcoxForm::TboxcoxForm(QWidget* owner) : DataToolKit(owner)
{
    describe(description);

    auto* fields = new QGridLayout;
    Label1 = ui::named(new QLabel("Lambda:", this), "Label1");
    lambdaEdit = m_options.real(ui::lineEdit("lambdaEdit", this), &boxcox::Options::lambda, boxcox::kLambda);
    Label1->setBuddy(lambdaEdit);
    Label2 = ui::named(new QLabel("Log likelihood:", this), "Label2");
    loglikeLabel = ui::named(new QLabel("loglikeLabel", this), "loglikeLabel");
    loglikeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(lambdaEdit, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(loglikeLabel, 1, 1);
    clientLayout()->addLayout(fields);
    clientLayout()->addStretch(1);

    bottomPanel()->setObjectName("Panel1");
    computeButton = addActionButton("Transform", "computeButton");

    connect(computeButton, &QPushButton::clicked, this, &TboxcoxForm::computeButtonClick);
    connect(lambdaEdit, &QLineEdit::editingFinished, this, &TboxcoxForm::lambdaEditChange);
}

void TboxcoxForm::execute()
{
    // Pooled into a local first, so a refused selection leaves the m_sample of an earlier run in
    // place.
    boxcox::Sample sample;
    const auto pool = [&](const numlib::Tcolumns& columns) {
        sample = boxcox::pool(columns);
        return sample.error;
    };
    if (!readColumns(m_columns, pool))
        return;
    if (!sample.warning.empty())
        ui::Dialogs::warning(QString::fromStdString(sample.warning));
    m_sample = std::move(sample);
    struct Fit {
        double lambda = 0.0;
        double loglike = 0.0;
    };
    // Reads m_sample, which must therefore be filled before the fit starts.
    const auto fitLambda = [this] {
        Fit f;
        f.lambda = boxcox::optimizelambda(m_sample.vec, f.loglike);
        return f;
    };
    // A fit that failed (its text shown) shows lambda 0.
    const Fit fit = ui::computeDetached(fitLambda).value_or(Fit{});
    m_lambdaval = fit.lambda;
    // Set from code: the edit's commit signal does not fire, so lambdaval
    // keeps the full estimate rather than its six shown digits.
    m_options.put(lambdaEdit, QString::fromStdString(boxcox::shortText(m_lambdaval)));
    loglikeLabel->setText(QString::fromStdString(boxcox::shortText(fit.loglike)));
    show();
}

void TboxcoxForm::lambdaEditChange()
{
    const std::optional<boxcox::Options> typed = m_options.read();
    if (!typed)
        return;
    m_lambdaval = typed->lambda;
    // N is 0 until a sample has been accepted; lambda is then stored without a likelihood to show.
    if (m_sample.N > 0) {
        const boxcox::Likelihood likelihood(m_sample.vec);
        loglikeLabel->setText(QString::fromStdString(boxcox::shortText(likelihood.loglike(m_lambdaval))));
    }
}

void TboxcoxForm::computeButtonClick()
{
    if (!revision().current(m_columns != nullptr, [this] { execute(); }))
        return;
    std::string error;
    // Uses the stored lambda rather than the shown text, so an untouched estimate goes in at full
    // precision, together with the shift its sample was fitted with.
    std::vector<shell::CellText> cells = boxcox::transform(*m_columns, m_lambdaval, m_sample.shift, error);
    if (ui::refused(error))
        return;
    writeResult(std::move(cells));
    close();
}
