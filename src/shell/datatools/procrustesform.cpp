/*
 * Offers two landmark fits on the sheet's selection: a Procrustes fit with an options window, and
 * Bookstein fitting as a direct command. In the window, execute keeps the selected block,
 * computeButtonClick sends a copy of it with the chosen options to a worker task, and writeCells
 * puts the returned texts into the sheet. The sheet revision links these steps: it is consulted
 * before the run and again before the write, so a changed sheet leads back to execute. The
 * Bookstein command reads, computes and writes in one call.
 */
#include "shell/datatools/procrustesform.h"

#include "base/format.h"
#include "shell/datatools/landmarktool.h"
#include "shell/datatools/procrustes.h"
#include "shell/document/document.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/mainservices.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <functional>
#include <string>

using namespace shell::landmarktool;

// --- TprocrustesForm ---------------------------------------------------------------------------

TprocrustesForm::TprocrustesForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setObjectName("procrustesForm");
    hideAnalysisButtons(this);
    auto* layout = new QVBoxLayout;
    client()->layout()->addItem(layout);
    dimGroup = ui::added(layout, ui::groupBox("Dimensionality", "dimGroup", client()));
    auto* dims = new QHBoxLayout(dimGroup);
    Radio2D = ui::added(dims, ui::radioButton("2D", "Radio2D", dimGroup, true));
    Radio3D = ui::added(dims, ui::radioButton("3D", "Radio3D", dimGroup));
    majorCheck = ui::added(layout, ui::checkBox("Rotate to major axis", "majorCheck", client(), true));
    rescaleCheck = ui::added(layout, ui::checkBox("Keep size (only translate+rotate)", "rescaleCheck", client()));
    addsizeCheck = ui::added(layout, ui::checkBox("Add size column", "addsizeCheck", client()));
    mirrorCheck = ui::added(layout, ui::checkBox("Allow mirroring", "mirrorCheck", client(), true));
    layout->addStretch(1);
    computeButton = addOkButton(this, &TprocrustesForm::computeButtonClick);
    registerComputeControl(computeButton);
    connect(Radio3D, &QRadioButton::toggled, this, &TprocrustesForm::Radio3DChange);
    describe(description);
}

TprocrustesForm::~TprocrustesForm() = default;

void TprocrustesForm::execute()
{
    // Any block is taken; the fit tells what it cannot use.
    run(ui::selection(ui::fetch::array, ui::keeping(ui::noRefusal)), ui::asIs,
        [this](ui::Kept<numlib::TmyarrayP> kept) {
            m_revision.keep(std::move(kept.record), arr);
            // The slot otherwise runs only when the 3D button toggles, so the mirror box is
            // brought into line here too.
            Radio3DChange();
        });
}

// Going back to 2D only enables the box again. It stays checked, even if the user had cleared it
// before choosing 3D.
void TprocrustesForm::Radio3DChange()
{
    if (Radio3D->isChecked()) {
        mirrorCheck->setChecked(true);
        mirrorCheck->setEnabled(false);
    } else {
        mirrorCheck->setEnabled(true);
    }
}

void TprocrustesForm::computeButtonClick()
{
    // Must come first: arr is dereferenced below, and execute is handed over as the way to fetch
    // the block again.
    if (!m_revision.current(arr != nullptr, [this] { execute(); }))
        return;
    shell::ProcrustesOptions options;
    options.threeD = Radio3D->isChecked();
    options.majorAxis = majorCheck->isChecked();
    options.keepSize = rescaleCheck->isChecked();
    options.addSize = addsizeCheck->isChecked();
    options.mirror = options.threeD || mirrorCheck->isChecked();
    struct Output {
        std::string error;
        std::vector<shell::CellText> cells;
    };
    // The task reads a copy that nothing else touches; the window writes
    // the cells itself. A sheet changed meanwhile is taken again instead;
    // else the window closes after the fit, as each fit reads afresh.
    const auto finish = [this](const std::function<void()>& write) {
        // Both calls are queued, so a new fetch or the closing starts only after this completion
        // handler has returned.
        if (m_revision.changed()) {
            QMetaObject::invokeMethod(this, &TprocrustesForm::execute, Qt::QueuedConnection);
            return;
        }
        write();
        // The write itself alters the sheet, so the revision is noted after it; otherwise our own
        // change would count as someone else's.
        m_revision.note();
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    };
    // Options are captured by value, so the worker reads no widgets. A refused fit also passes
    // through finish, with an empty write: the window closes and the cells stay as they were.
    run(
        ui::given(numlib::Tmyarray(*arr)),
        [options](const numlib::Tmyarray& input, const base::ProgressCallback&) {
            const shell::ProcrustesFit fit = shell::procrustesFit(input, options);
            return Output{fit.error, shell::procrustesCells(input, fit, options.addSize)};
        },
        ui::onFailure(
            [this, options, finish](Output out) { finish([&] { writeCells(std::move(out.cells), options.addSize); }); },
            [finish](const Output&) { finish([] {}); }));
}

void TprocrustesForm::writeCells(std::vector<shell::CellText> cells, bool addSize)
{
    shell::Document& doc = document();
    bool written = true;
    {
        const shell::SheetUpdate update(doc.sheet);
        if (addSize) {
            // The insertion has to precede the cell texts, which with addSize are already
            // addressed one column to the right. If it is refused nothing is written, since the
            // texts would land in the wrong columns.
            written = doc.insertColumns(4, 1);
            if (written) {
                doc.sheet.setText(4, 1, "-");
                doc.sheet.setText(4, 2, "Size");
            }
        }
        if (written)
            shell::writeCellTexts(doc.sheet, std::move(cells));
    }
    if (written) {
        doc.dirtyflag = true;
        doc.undosave(true);
    } else {
        ui::Dialogs::error("Too many columns");
    }
}

// --- Bookstein --------------------------------------------------------------------------------

void booksteinCommand()
{
    ui::MainServices* main = ui::mainForm();
    if (!main)
        return;
    const numlib::TmyarrayP arr = ui::readSelection(ui::fetch::array);
    if (!arr)
        return;
    shell::LandmarkCells out = shell::bookstein(*arr);
    // A refusal returns before the document is touched, so neither the dirty flag nor the undo
    // history changes.
    if (!out.error.empty()) {
        ui::showError(out.error);
        return;
    }
    shell::Document& doc = main->document();
    // The whole write is one undo step, recorded once it is done.
    doc.doundo = false;
    {
        const shell::SheetUpdate update(doc.sheet);
        shell::writeCellTexts(doc.sheet, std::move(out.cells));
    }
    // An early return added between the two doundo assignments would leave the flag off for later
    // edits.
    doc.doundo = true;
    doc.dirtyflag = true;
    doc.undosave(true);
}
