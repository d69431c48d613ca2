/*
 * Lets the user resample the selected series by a new count of points or a new spacing, and writes
 * the result over the block. The prepared series is stored by execute and shared by the two Apply
 * handlers; each derives the number that was not typed and passes both to the private compute.
 * That step fetches the selection again if the data changed, and otherwise interpolates, writes
 * and closes the window.
 */
#include "shell/datatools/reginterpolform.h"

#include "base/format.h"
#include "shell/document/document.h"
#include "ui/controls.h"
#include "ui/radiocolumn.h"
#include "ui/mainservices.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/detachedruns.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using reginterpol::Method;

TreginterpolForm::TreginterpolForm(QWidget* owner) : DataToolKit(owner)
{
    describe(description);

    auto* body = new QHBoxLayout;
    auto* left = new QGridLayout;
    auto label = [this](const char* text) { return new QLabel(text, this); };
    auto edit = [this](const char* name) {
        QLineEdit* e = ui::lineEdit(name, this);
        e->setMinimumWidth(80);
        return e;
    };
    left->addWidget(label("N:"), 0, 0);
    nLabel = ui::named(label(""), "nLabel");
    left->addWidget(nLabel, 0, 1);
    left->addWidget(label("Mean spacing:"), 1, 0);
    dtLabel = ui::named(label(""), "dtLabel");
    left->addWidget(dtLabel, 1, 1);
    left->addWidget(label("New N:"), 2, 0);
    nEdit = m_count.whole(edit("nEdit"), &reginterpol::Options::n, reginterpol::kNewN);
    left->addWidget(nEdit, 2, 1);
    nButton = ui::pushButton("Apply", "nButton", this);
    left->addWidget(nButton, 2, 2);
    left->addWidget(label("New spacing:"), 3, 0);
    dtEdit = m_spacing.real(edit("dtEdit"), &reginterpol::Options::dt, reginterpol::kNewSpacing);
    left->addWidget(dtEdit, 3, 1);
    dtButton = ui::pushButton("Apply", "dtButton", this);
    left->addWidget(dtButton, 3, 2);
    left->setRowStretch(4, 1);
    body->addLayout(left);

    methodGroup = ui::groupBox("Interpolation method", "methodGroup", this);
    // The buttons must stay in the order of Method, since compute casts the checked index straight
    // to that enum.
    ui::radioColumn(methodGroup, reginterpol::kMethodNames,
                    {{&nearestRadio, "nearestRadio"},
                     {&linearRadio, "linearRadio"},
                     {&quadRadio, "quadRadio"},
                     {&sincRadio, "sincRadio"}},
                    1);
    body->addWidget(methodGroup);
    clientLayout()->addLayout(body);

    helpButton()->hide();
    connect(nButton, &QPushButton::clicked, this, &TreginterpolForm::nButtonClick);
    connect(dtButton, &QPushButton::clicked, this, &TreginterpolForm::dtButtonClick);
}

void TreginterpolForm::execute()
{
    reginterpol::Series series;
    const auto prepare = [&](const numlib::Tmyarray& arr) {
        series = reginterpol::prepare(arr);
        return series.error;
    };
    if (!readBlock(m_arr, prepare))
        return;
    // Stored only once the block is accepted, so a refused selection leaves the previous series in
    // place.
    m_series = std::move(series);
    const QString m = QString::number(m_series.M);
    nLabel->setText(m);
    // Both boxes start from the present series, its count here and its mean spacing below,
    // replacing whatever was typed.
    m_count.put(nEdit, m);
    const QString dt = QString::fromStdString(base::formatGeneral(m_series.meandt, 4));
    dtLabel->setText(dt);
    m_spacing.put(dtEdit, dt);
    show();
}

void TreginterpolForm::nButtonClick()
{
    // M is 0 until a series has been accepted, and the positions may not be indexed before that.
    if (m_series.M < 2)
        return;
    const std::optional<reginterpol::Options> typed = m_count.read();
    if (!typed)
        return;
    const TarrayE& x = m_series.xvals;
    // The n points run from the first position to the last, with n - 1 gaps: 5 points over 0 to 10
    // are 2.5 apart. The option's minimum of 2 keeps the divisor above zero.
    compute(typed->n, (x[static_cast<std::size_t>(m_series.M)] - x[1]) / static_cast<double>(typed->n - 1));
}

void TreginterpolForm::dtButtonClick()
{
    if (m_series.M < 2)
        return;
    const std::optional<reginterpol::Options> typed = m_spacing.read();
    if (!typed)
        return;
    // The typed spacing is kept as it is, so the last point may fall short of the last position:
    // spacing 3 over 0 to 10 ends at 9.
    compute(reginterpol::pointsForSpacing(m_series, typed->dt), typed->dt);
}

void TreginterpolForm::compute(std::int64_t newM, double newdt)
{
    // Count and spacing were derived from the old series, so they are dropped; the user applies
    // again with the refreshed boxes.
    if (dataChanged()) {
        execute();
        return;
    }
    const auto method = static_cast<Method>(ui::checkedIndex({nearestRadio, linearRadio, quadRadio, sincRadio}, 1));
    // The lambda refers to this call's locals and to m_series, so these must stay unchanged until
    // the result is back.
    auto out =
        ui::computeDetached([&] { return reginterpol::compute(m_series, method, newM, newdt, document().sheet); });
    // Without a usable result the sheet is left alone and the window stays open for another try.
    if (!out || ui::refused(out->error))
        return;
    // The row count goes with the cells because the result may reach below the sheet's present
    // end.
    writeResult(std::move(out->cells), out->rowCount);
    close();
}
