#include "univariate/proportionform.h"

#include "base/format.h"
#include "ui/reportview.h"
#include "ui/tasks.h"
#include "univariate/proportion.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TproportionForm::TproportionForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Single proportion");
    resize(495, 275);
    setHelpPage("proportion.html");

    auto* body = new QWidget(client());
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    p_HTMLText = new ui::ReportView(body);
    p_HTMLText->setObjectName("p_HTMLText");
    row->addWidget(p_HTMLText, 1);

    auto* panel = new QWidget(body);
    panel->setObjectName("parameterPanel");
    panel->setFixedWidth(167);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(6, 0, 0, 0);
    auto addBox = [&](const char* label, const char* name, const char* text) {
        auto* caption = new QLabel(label, panel);
        column->addWidget(caption);
        auto* edit = new QLineEdit(text, panel);
        edit->setObjectName(name);
        caption->setBuddy(edit);
        column->addWidget(edit);
        return edit;
    };
    obsEdit = addBox("Observed proportion:", "obsEdit", "0");
    nEdit = addBox("Total sample size N:", "nEdit", "0");
    hypEdit = addBox("Hypothetical proportion:", "hypEdit", "0.5");
    // Written in the shared format, so it shows that decimal separator.
    hypEdit->setText(QString::fromStdString(base::formatGeneral(0.5, 15)));
    tcomputeButton = new QPushButton("Compute", panel);
    tcomputeButton->setObjectName("tcomputeButton");
    column->addSpacing(6);
    column->addWidget(tcomputeButton);
    column->addStretch(1);
    row->addWidget(panel);
    client()->layout()->addWidget(body);
    setPageSource(client(), p_HTMLText);

    connect(tcomputeButton, &QPushButton::clicked, this, &TproportionForm::tcomputeButtonClick);
}

void TproportionForm::execute()
{
    show();
    p_HTMLText->setText("");
}

void TproportionForm::tcomputeButtonClick()
{
    proportion::ProportionInput input{obsEdit->text().toStdString(), nEdit->text().toStdString(),
                                      hypEdit->text().toStdString()};
    ui::runOperation(this, [this, &input] { p_HTMLText->setText(proportion::compute(input)); });
}
