#include "shell/datatools/compositionalform.h"

#include "base/format.h"
#include "ui/controls.h"
#include "ui/mainservices.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/tasks.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using compositional::Transform;

TcompositionalForm::TcompositionalForm(QWidget* owner) : DataToolKit(owner)
{
    describe("Compositional data", "compositional.html", QSize(330, 210));

    auto* body = new QHBoxLayout;
    transformGroup = ui::groupBox("Transform", "transformGroup", this);
    auto* radios = new QVBoxLayout(transformGroup);
    auto radio = [&](Transform t, const char* name) {
        return ui::added(radios, ui::radioButton(compositional::kTransformNames[static_cast<std::size_t>(t)], name,
                                                 transformGroup));
    };
    alrRadio = radio(Transform::ALR, "alrRadio");
    clrRadio = radio(Transform::CLR, "clrRadio");
    ilrRadio = radio(Transform::ILR, "ilrRadio");
    alrRadio->setChecked(true);
    body->addWidget(transformGroup);

    auto* zeroColumn = new QVBoxLayout;
    zeroLabel = ui::named(new QLabel("Zero threshold", this), "zeroLabel");
    zeroEdit = ui::lineEdit("zeroEdit", this, QString::fromStdString(base::formatDefault(compositional::kDefaultZero)));
    zeroEdit->setMaximumWidth(90);
    zeroLabel->setBuddy(zeroEdit);
    zeroColumn->addWidget(zeroLabel);
    zeroColumn->addWidget(zeroEdit);
    zeroColumn->addStretch(1);
    body->addLayout(zeroColumn);
    clientLayout()->addLayout(body);
    clientLayout()->addStretch(1);

    computeButton = addActionButton("Transform", "computeButton");

    connect(computeButton, &QPushButton::clicked, this, &TcompositionalForm::computeButtonClick);
    connect(zeroEdit, &QLineEdit::editingFinished, this, &TcompositionalForm::zeroEditChange);
}

void TcompositionalForm::execute()
{
    numlib::TmyarrayP arr;
    if (!ui::mainForm()->getarray(arr, false))
        return;
    bool haszero = false;
    const std::string error = compositional::check(*arr, haszero);
    if (ui::refused(error))
        return;
    m_arr = std::move(arr);
    m_haszero = haszero;
    noteRevision();
    show();
}

void TcompositionalForm::zeroEditChange()
{
    const std::string text = zeroEdit->text().toStdString();
    if (text.empty() || text == "-") {
        m_zeroval = compositional::kDefaultZero;
        return;
    }
    const auto value = base::tryParseReal(text);
    if (!value)
        ui::Dialogs::error(kInvalidNumber);
    else if (*value <= 0.0)
        ui::Dialogs::error(compositional::kThresholdPositive);
    else
        m_zeroval = *value;
}

void TcompositionalForm::computeButtonClick()
{
    if (!m_arr)
        return;
    if (dataChanged()) {
        execute();
        return;
    }
    const Transform transform = ilrRadio->isChecked() ? Transform::ILR
                                : clrRadio->isChecked() ? Transform::CLR
                                                        : Transform::ALR;
    compositional::Result result;
    if (!ui::runOperation(nullptr, [&] { result = compositional::compute(*m_arr, m_haszero, m_zeroval, transform); }))
        return;
    if (ui::refused(result.error))
        return;
    writeResult(std::move(result.cells));
    close();
}
