/*
 * Takes columns from the main window, pools them into one sample, estimates lambda with its log
 * likelihood, and writes the transformed cells back to the sheet. execute() fills m_columns,
 * m_sample and m_lambdaval and shows the window; committing a new lambda replaces m_lambdaval and
 * the shown likelihood. The Transform button works from these stored values, not from the text of
 * the edit. The sheet revision noted in execute() decides whether the stored columns are still
 * current when the button is pressed.
 */
#include "shell/mainwindow/boxcoxform.h"

#include "base/format.h"
#include "shell/mainwindow/mainform.h"
#include "ui/dialogs.h"
#include "ui/tasks.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TboxcoxForm::TboxcoxForm(QWidget* owner) : DataToolForm(owner)
{
    setWindowTitle("Box-Cox transformation");
    resize(303, 160);

    auto* outer = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    Label1 = new QLabel("Lambda:", this);
    Label1->setObjectName("Label1");
    lambdaEdit = new QLineEdit(this);
    lambdaEdit->setObjectName("lambdaEdit");
    Label1->setBuddy(lambdaEdit);
    Label2 = new QLabel("Log likelihood:", this);
    Label2->setObjectName("Label2");
    loglikeLabel = new QLabel("loglikeLabel", this);
    loglikeLabel->setObjectName("loglikeLabel");
    loglikeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(lambdaEdit, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(loglikeLabel, 1, 1);
    outer->addLayout(fields);
    outer->addStretch(1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(0, 0, 0, 0);
    closeButton = new QPushButton("Close", Panel1);
    closeButton->setObjectName("closeButton");
    helpButton = new QPushButton("Help", Panel1);
    helpButton->setObjectName("helpButton");
    computeButton = new QPushButton("Transform", Panel1);
    computeButton->setObjectName("computeButton");
    bar->addWidget(closeButton);
    bar->addWidget(helpButton);
    bar->addStretch(1);
    bar->addWidget(computeButton);
    outer->addWidget(Panel1);

    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(helpButton, &QPushButton::clicked, this, &TboxcoxForm::helpButtonClick);
    connect(computeButton, &QPushButton::clicked, this, &TboxcoxForm::computeButtonClick);
    connect(lambdaEdit, &QLineEdit::editingFinished, this, &TboxcoxForm::lambdaEditChange);
}

void TboxcoxForm::execute()
{
    numlib::TcolumnsP columns;
    if (!::mainForm()->getcolumns(columns))
        return;
    // Columns and sample stay local until the checks have passed, so a refusal leaves the values
    // of an earlier run in place.
    boxcox::Sample sample = boxcox::pool(*columns);
    if (!sample.error.empty()) {
        ui::Dialogs::error(QString::fromStdString(sample.error));
        return;
    }
    if (!sample.warning.empty())
        ui::Dialogs::warning(QString::fromStdString(sample.warning));
    m_columns = std::move(columns);
    m_sample = std::move(sample);
    noteRevision();
    double loglike = 0.0;
    double lambda = 0.0;
    ui::runOperation(nullptr, [&] { lambda = boxcox::optimizelambda(m_sample.vec, loglike); });
    m_lambdaval = lambda;
    // Set from code: the edit's commit signal does not fire, so lambdaval
    // keeps the full estimate rather than its six shown digits.
    lambdaEdit->setText(QString::fromStdString(boxcox::shortText(m_lambdaval)));
    loglikeLabel->setText(QString::fromStdString(boxcox::shortText(loglike)));
    show();
}

void TboxcoxForm::lambdaEditChange()
{
    const std::string text = lambdaEdit->text().toStdString();
    // An empty text or a lone minus counts as 0 without a message, and the likelihood label is
    // left as it was.
    if (text.empty() || text == "-") {
        m_lambdaval = 0.0;
        return;
    }
    const auto value = base::tryParseReal(text);
    if (!value) {
        ui::Dialogs::error(kInvalidNumber);
        return;
    }
    // Both ends are allowed: 4 is accepted, 4.1 is refused. After a refusal m_lambdaval keeps its
    // former value and the edit keeps the typed text.
    if (*value < -4.0 || *value > 4.0) {
        ui::Dialogs::error(boxcox::kLambdaRange);
        return;
    }
    m_lambdaval = *value;
    if (m_sample.N > 0) {
        const boxcox::Likelihood likelihood(m_sample.vec);
        // The sign is turned for display: a func() value of 12.5 reads as -12.5.
        loglikeLabel->setText(QString::fromStdString(boxcox::shortText(-likelihood.func(m_lambdaval))));
    }
}

void TboxcoxForm::computeButtonClick()
{
    if (!m_columns)
        return;
    // When the sheet has changed, dataChanged() has already shown its message. execute() then
    // reads the columns again and estimates lambda anew, replacing a typed one; nothing is written
    // until the button is pressed again.
    if (dataChanged()) {
        execute();
        return;
    }
    std::string error;
    std::vector<shell::CellText> cells = boxcox::transform(*m_columns, m_lambdaval, m_sample.shift, error);
    if (!error.empty()) {
        ui::Dialogs::error(QString::fromStdString(error));
        return;
    }
    writeResult(std::move(cells));
    // The base class sets WA_DeleteOnClose, so closing also deletes the form, and nothing may use
    // it afterwards.
    close();
}
