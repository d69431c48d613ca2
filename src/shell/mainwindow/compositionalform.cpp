/*
 * Applies one of three compositional transforms to an array taken from the main window and writes
 * the result to the sheet. execute() takes the array, has it checked and keeps it together with
 * the flag for zeros; the threshold edit updates m_zeroval separately. The Transform button hands
 * array, flag, threshold and the chosen transform to compositional::compute. The revision noted in
 * execute() guards the stored array: if the sheet has changed since, the button reloads the data
 * instead of computing.
 */
#include "shell/mainwindow/compositionalform.h"

#include "base/format.h"
#include "shell/mainwindow/mainform.h"
#include "ui/dialogs.h"
#include "ui/tasks.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using compositional::Transform;

TcompositionalForm::TcompositionalForm(QWidget* owner) : DataToolForm(owner)
{
    setWindowTitle("Compositional data");
    resize(330, 210);

    auto* outer = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    transformGroup = new QGroupBox("Transform", this);
    transformGroup->setObjectName("transformGroup");
    auto* radios = new QVBoxLayout(transformGroup);
    // The enum value picks the caption, so compositional::kTransformNames must be in the order of
    // Transform. As children of one group box, the buttons exclude each other.
    auto radio = [&](Transform t, const char* name) {
        auto* r = new QRadioButton(compositional::kTransformNames[static_cast<std::size_t>(t)], transformGroup);
        r->setObjectName(name);
        radios->addWidget(r);
        return r;
    };
    alrRadio = radio(Transform::ALR, "alrRadio");
    clrRadio = radio(Transform::CLR, "clrRadio");
    ilrRadio = radio(Transform::ILR, "ilrRadio");
    alrRadio->setChecked(true);
    body->addWidget(transformGroup);

    auto* zeroColumn = new QVBoxLayout;
    zeroLabel = new QLabel("Zero threshold", this);
    zeroLabel->setObjectName("zeroLabel");
    // A text set from code does not emit editingFinished, so zeroEditChange() does not run for
    // this one.
    zeroEdit = new QLineEdit(QString::fromStdString(base::formatDefault(compositional::kDefaultZero)), this);
    zeroEdit->setObjectName("zeroEdit");
    zeroEdit->setMaximumWidth(90);
    zeroLabel->setBuddy(zeroEdit);
    zeroColumn->addWidget(zeroLabel);
    zeroColumn->addWidget(zeroEdit);
    zeroColumn->addStretch(1);
    body->addLayout(zeroColumn);
    outer->addLayout(body);
    outer->addStretch(1);

    bottomPanel = new QWidget(this);
    bottomPanel->setObjectName("bottomPanel");
    auto* bar = new QHBoxLayout(bottomPanel);
    bar->setContentsMargins(0, 0, 0, 0);
    closeButton = new QPushButton("Close", bottomPanel);
    closeButton->setObjectName("closeButton");
    helpButton = new QPushButton("Help", bottomPanel);
    helpButton->setObjectName("helpButton");
    computeButton = new QPushButton("Transform", bottomPanel);
    computeButton->setObjectName("computeButton");
    bar->addWidget(closeButton);
    bar->addWidget(helpButton);
    bar->addStretch(1);
    bar->addWidget(computeButton);
    outer->addWidget(bottomPanel);

    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(helpButton, &QPushButton::clicked, this, &TcompositionalForm::helpButtonClick);
    connect(computeButton, &QPushButton::clicked, this, &TcompositionalForm::computeButtonClick);
    connect(zeroEdit, &QLineEdit::editingFinished, this, &TcompositionalForm::zeroEditChange);
}

void TcompositionalForm::execute()
{
    numlib::TmyarrayP arr;
    if (!::mainForm()->getarray(arr, false))
        return;
    bool haszero = false;
    // Zeros are reported apart from errors: haszero alone does not stop the window from opening,
    // and is kept for compute().
    const std::string error = compositional::check(*arr, haszero);
    if (!error.empty()) {
        ui::Dialogs::error(QString::fromStdString(error));
        return;
    }
    // Stored only after the check, so a refused array leaves an earlier one and its flag in place.
    m_arr = std::move(arr);
    m_haszero = haszero;
    noteRevision();
    show();
}

void TcompositionalForm::zeroEditChange()
{
    const std::string text = zeroEdit->text().toStdString();
    // Clearing the edit, or leaving a lone minus, restores the default threshold without a
    // message.
    if (text.empty() || text == "-") {
        m_zeroval = compositional::kDefaultZero;
        return;
    }
    // The threshold must be greater than zero: 0.001 is taken, while 0 and -1 bring up a message
    // and m_zeroval keeps its former value.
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
    // ALR is the fallback when neither of the other two buttons is checked.
    const Transform transform = ilrRadio->isChecked() ? Transform::ILR
                                : clrRadio->isChecked() ? Transform::CLR
                                                        : Transform::ALR;
    compositional::Result result;
    // When the operation returns false, the window stays open and nothing is written.
    if (!ui::runOperation(nullptr, [&] { result = compositional::compute(*m_arr, m_haszero, m_zeroval, transform); }))
        return;
    if (!result.error.empty()) {
        ui::Dialogs::error(QString::fromStdString(result.error));
        return;
    }
    writeResult(std::move(result.cells));
    close();
}
