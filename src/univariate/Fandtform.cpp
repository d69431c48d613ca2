#include "univariate/Fandtform.h"

#include "ui/reportview.h"
#include "ui/tasks.h"
#include "univariate/Fandt.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFandtForm::TFandtForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("F and t tests from entered parameters");
    resize(388, 363);
    setHelpPage("fandttest.html");

    auto* boxes = new QWidget(client());
    boxes->setObjectName("parameterPanel");
    auto* grid = new QGridLayout(boxes);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel("Sample 1", boxes), 0, 1);
    grid->addWidget(new QLabel("Sample 2", boxes), 0, 2);
    const char* labels[] = {"Mean:", "Variance:", "N:"};
    QLineEdit** edits[2][3] = {{&mean1Edit, &var1Edit, &N1Edit}, {&mean2Edit, &var2Edit, &N2Edit}};
    const char* names[2][3] = {{"mean1Edit", "var1Edit", "N1Edit"}, {"mean2Edit", "var2Edit", "N2Edit"}};
    for (int r = 0; r < 3; ++r) {
        auto* label = new QLabel(labels[r], boxes);
        grid->addWidget(label, r + 1, 0);
        for (int s = 0; s < 2; ++s) {
            auto* edit = new QLineEdit(boxes);
            edit->setObjectName(names[s][r]);
            grid->addWidget(edit, r + 1, s + 1);
            *edits[s][r] = edit;
        }
    }
    computeButton = new QPushButton("Compute", boxes);
    computeButton->setObjectName("computeButton");
    grid->addWidget(computeButton, 4, 2);
    client()->layout()->addWidget(boxes);

    p_HTMLText = new ui::ReportView(client());
    p_HTMLText->setObjectName("p_HTMLText");
    client()->layout()->addWidget(p_HTMLText);
    setPageSource(client(), p_HTMLText);

    // Down the first sample's boxes, then the second's.
    QWidget::setTabOrder(mean1Edit, var1Edit);
    QWidget::setTabOrder(var1Edit, N1Edit);
    QWidget::setTabOrder(N1Edit, mean2Edit);
    QWidget::setTabOrder(mean2Edit, var2Edit);
    QWidget::setTabOrder(var2Edit, N2Edit);
    QWidget::setTabOrder(N2Edit, computeButton);

    connect(computeButton, &QPushButton::clicked, this, &TFandtForm::computeButtonClick);
}

void TFandtForm::execute()
{
    show();
}

void TFandtForm::computeButtonClick()
{
    fandt::FandtInput input{mean1Edit->text().toStdString(), var1Edit->text().toStdString(),
                            N1Edit->text().toStdString(),    mean2Edit->text().toStdString(),
                            var2Edit->text().toStdString(),  N2Edit->text().toStdString()};
    ui::runOperation(this, [this, &input] { p_HTMLText->setText(fandt::compute(input)); });
}
