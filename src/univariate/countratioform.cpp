#include "univariate/countratioform.h"

#include "ui/reportview.h"
#include "ui/tasks.h"
#include "univariate/countratio.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TcountratioForm::TcountratioForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Confidence interval on count ratio");
    resize(456, 335);
    setHelpPage("countratio.html");

    auto* boxes = new QWidget(client());
    boxes->setObjectName("parameterPanel");
    auto* grid = new QGridLayout(boxes);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel("Confidence interval for ratio (a+c)/(b+c)", boxes);
    title->setObjectName("Label1");
    grid->addWidget(title, 0, 0, 1, 4);
    const char* labels[] = {"a:", "b:", "c:"};
    const char* names[] = {"aEdit", "bEdit", "cEdit"};
    QLineEdit** edits[] = {&aEdit, &bEdit, &cEdit};
    for (int k = 0; k < 3; ++k) {
        auto* label = new QLabel(labels[k], boxes);
        grid->addWidget(label, 1, k);
        auto* edit = new QLineEdit("50", boxes);
        edit->setObjectName(names[k]);
        label->setBuddy(edit);
        grid->addWidget(edit, 2, k);
        *edits[k] = edit;
    }
    computeButton = new QPushButton("Compute", boxes);
    computeButton->setObjectName("computeButton");
    grid->addWidget(computeButton, 2, 3);
    client()->layout()->addWidget(boxes);

    p_HTMLText = new ui::ReportView(client());
    p_HTMLText->setObjectName("p_HTMLText");
    client()->layout()->addWidget(p_HTMLText);
    setPageSource(client(), p_HTMLText);
    registerComputeControl(computeButton);

    connect(computeButton, &QPushButton::clicked, this, &TcountratioForm::compute);
}

void TcountratioForm::execute()
{
    show();
}

void TcountratioForm::compute()
{
    const std::string a = aEdit->text().toStdString();
    const std::string b = bEdit->text().toStdString();
    const std::string c = cEdit->text().toStdString();
    std::string report;
    // Two passes of 99,999 replicates take a small fraction of a second: no progress display.
    if (ui::runOperation(this, [&] { report = countratio::compute(a, b, c); }, {.random = true}))
        p_HTMLText->setText(report);
}
