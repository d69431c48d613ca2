#include "shell/datatools/landtransform.h"

#include "base/format.h"
#include "shell/datatools/landmarktool.h"
#include "shell/datatools/procrustes.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace shell::landmarktool;

TlandtransForm::TlandtransForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setObjectName("landtransForm");
    setWindowTitle("Transform landmarks");
    hideAnalysisButtons(this);
    auto* layout = new QHBoxLayout;
    client()->layout()->addItem(layout);
    auto* rotGroup = ui::groupBox("Rotation (degrees)", "rotGroup", client());
    auto* rl = new QVBoxLayout(rotGroup);
    rot0Radio = ui::added(rl, ui::radioButton("0", "rot0Radio", rotGroup, true));
    rotm90Radio = ui::added(rl, ui::radioButton("-90", "rotm90Radio", rotGroup));
    rot90Radio = ui::added(rl, ui::radioButton("90", "rot90Radio", rotGroup));
    rot180Radio = ui::added(rl, ui::radioButton("180", "rot180Radio", rotGroup));
    rotarbRadio = ui::added(rl, ui::radioButton("Arbitrary", "rotarbRadio", rotGroup));
    rotEdit = ui::added(rl, ui::lineEdit("rotEdit", rotGroup, "0"));
    auto* flipGroup = ui::groupBox("Flip", "flipGroup", client());
    auto* fl = new QVBoxLayout(flipGroup);
    flipnoneRadio = ui::added(fl, ui::radioButton("None", "flipnoneRadio", flipGroup, true));
    fliptopRadio = ui::added(fl, ui::radioButton("Top-bottom", "fliptopRadio", flipGroup));
    flipleftRadio = ui::added(fl, ui::radioButton("Left-right", "flipleftRadio", flipGroup));
    fl->addStretch(1);
    layout->addWidget(rotGroup);
    layout->addWidget(flipGroup);
    computeButton = addOkButton(this);
    connect(rotarbRadio, &QRadioButton::toggled, this, &TlandtransForm::rotarbRadioChange);
    connect(rotEdit, &QLineEdit::editingFinished, this, &TlandtransForm::rotEditChange);
    connect(computeButton, &QPushButton::clicked, this, &TlandtransForm::computeButtonClick);
    rotarbRadioChange();
    resize(320, 260);
}

TlandtransForm::~TlandtransForm() = default;

void TlandtransForm::execute()
{
    numlib::TmyarrayP fetched = fetchArray();
    if (!fetched)
        return;
    arr = std::move(fetched);
    m_revision.note();
    show();
}

void TlandtransForm::rotarbRadioChange()
{
    rotEdit->setEnabled(rotarbRadio->isChecked());
}

void TlandtransForm::rotEditChange()
{
    const std::string text = rotEdit->text().toStdString();
    if (text.empty() || text == "-") {
        rotval = 0.0;
        return;
    }
    if (const auto v = base::tryParseReal(text))
        rotval = *v;
    else
        ui::Dialogs::error("Invalid numerical value");
}

void TlandtransForm::computeButtonClick()
{
    if (!arr)
        return;
    if (m_revision.changed()) {
        execute();
        return;
    }
    // A typed angle not yet committed counts.
    if (rotEdit->isModified()) {
        rotEdit->setModified(false);
        rotEditChange();
    }
    shell::LandRotation rotation = shell::LandRotation::None;
    if (rotm90Radio->isChecked())
        rotation = shell::LandRotation::Minus90;
    else if (rot90Radio->isChecked())
        rotation = shell::LandRotation::Plus90;
    else if (rot180Radio->isChecked())
        rotation = shell::LandRotation::Half;
    else if (rotarbRadio->isChecked())
        rotation = shell::LandRotation::Arbitrary;
    shell::LandFlip flip = shell::LandFlip::None;
    if (fliptopRadio->isChecked())
        flip = shell::LandFlip::TopBottom;
    else if (flipleftRadio->isChecked())
        flip = shell::LandFlip::LeftRight;
    shell::LandmarkCells out = shell::landtrans(*arr, rotation, rotval, flip);
    if (!out.error.empty()) {
        ui::showError(out.error);
        return;
    }
    shell::commitCellTexts(document(), std::move(out.cells));
    m_revision.note();
    close();
}
