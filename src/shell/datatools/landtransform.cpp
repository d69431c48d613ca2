/*
 * Builds the dialog that rotates and flips a selected block of two-dimensional landmarks.
 * execute() fetches the selection into arr and records it with m_revision. OK checks that record,
 * reads the angle, turns the checked buttons into enum values and passes them all to landtrans,
 * whose cells then go into the document.
 */
#include "shell/datatools/landtransform.h"

#include "base/format.h"
#include "shell/datatools/landmarktool.h"
#include "shell/datatools/procrustes.h"
#include "ui/controls.h"
#include "ui/radiocolumn.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
#include <string>

using namespace shell::landmarktool;

TlandtransForm::TlandtransForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setObjectName("landtransForm");
    hideAnalysisButtons(this);
    auto* layout = new QHBoxLayout;
    client()->layout()->addItem(layout);
    auto* rotGroup = ui::groupBox("Rotation (degrees)", "rotGroup", client());
    // The captions, the buttons below and the list in computeButtonClick share one order, because
    // the checked index is cast straight to LandRotation. Moving an entry means moving it in all
    // of them.
    static constexpr std::array<const char*, 5> kRotations = {"0", "-90", "90", "180", "Arbitrary"};
    QVBoxLayout* rotations = ui::radioColumn(rotGroup, kRotations,
                                             {{&rot0Radio, "rot0Radio"},
                                              {&rotm90Radio, "rotm90Radio"},
                                              {&rot90Radio, "rot90Radio"},
                                              {&rot180Radio, "rot180Radio"},
                                              {&rotarbRadio, "rotarbRadio"}},
                                             0);
    rotEdit = ui::added(rotations, m_options.real(ui::lineEdit("rotEdit", rotGroup), &shell::LandtransOptions::degrees,
                                                  shell::kRotationDegrees));
    auto* flipGroup = ui::groupBox("Flip", "flipGroup", client());
    static constexpr std::array<const char*, 3> kFlips = {"None", "Top-bottom", "Left-right"};
    ui::radioColumn(
        flipGroup, kFlips,
        {{&flipnoneRadio, "flipnoneRadio"}, {&fliptopRadio, "fliptopRadio"}, {&flipleftRadio, "flipleftRadio"}}, 0)
        ->addStretch(1);
    layout->addWidget(rotGroup);
    layout->addWidget(flipGroup);
    computeButton = addOkButton(this, &TlandtransForm::computeButtonClick);
    connect(rotarbRadio, &QRadioButton::toggled, this, &TlandtransForm::rotarbRadioChange);
    connect(rotEdit, &QLineEdit::editingFinished, this, &TlandtransForm::rotEditChange);
    // toggled fires on a change, so the first call is made by hand to bring the edit's enabled
    // state in line with the radio button.
    rotarbRadioChange();
    describe(description);
}

TlandtransForm::~TlandtransForm() = default;

void TlandtransForm::execute()
{
    // Any block is taken; the transform tells what it cannot use.
    run(ui::selection(ui::fetch::array, ui::keeping(ui::noRefusal)), ui::asIs,
        [this](ui::Kept<numlib::TmyarrayP> kept) { m_revision.keep(std::move(kept.record), arr); });
}

void TlandtransForm::rotarbRadioChange()
{
    rotEdit->setEnabled(rotarbRadio->isChecked());
}

void TlandtransForm::rotEditChange()
{
    // When the read gives no value, rotval keeps the last accepted angle.
    if (const std::optional<shell::LandtransOptions> typed = m_options.read())
        rotval = typed->degrees;
}

void TlandtransForm::computeButtonClick()
{
    // The callback lets the check fetch the selection again through execute(). If it returns
    // false, nothing is transformed or written.
    if (!m_revision.current(arr != nullptr, [this] { execute(); }))
        return;
    // A typed angle not yet committed counts; a refused one stops here.
    const std::optional<shell::LandtransOptions> typed = m_options.read();
    if (!typed)
        return;
    rotval = typed->degrees;
    // The index becomes the enum value: with "180" checked it is 3, the fourth LandRotation.
    const auto rotation = static_cast<shell::LandRotation>(
        ui::checkedIndex({rot0Radio, rotm90Radio, rot90Radio, rot180Radio, rotarbRadio}));
    const auto flip = static_cast<shell::LandFlip>(ui::checkedIndex({flipnoneRadio, fliptopRadio, flipleftRadio}));
    run(
        ui::held, [&] { return shell::landtrans(*arr, rotation, rotval, flip); },
        [this](shell::LandmarkCells out) {
            // The write comes before note(), so that what is noted is the state after this
            // window's own change; closing comes last.
            shell::commitCellTexts(document(), std::move(out.cells));
            m_revision.note();
            close();
        });
}
