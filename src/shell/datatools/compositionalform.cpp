/*
 * Runs a log-ratio transform over the selected block from a small tool window. execute reads and
 * checks the block and keeps it with a note of whether it holds zeros. The button computes from
 * that kept block and writes the result only while the sheet still has the revision noted at
 * reading, then closes. The zero threshold comes in separately, each time its edit is committed.
 */
#include "shell/datatools/compositionalform.h"

#include "base/format.h"
#include "ui/controls.h"
#include "ui/radiocolumn.h"
#include "ui/mainservices.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/detachedruns.h"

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
    describe(description);

    auto* body = new QHBoxLayout;
    transformGroup = ui::groupBox("Transform", "transformGroup", this);
    ui::radioColumn(transformGroup, compositional::kTransformNames,
                    {{&alrRadio, "alrRadio"}, {&clrRadio, "clrRadio"}, {&ilrRadio, "ilrRadio"}}, 0);
    body->addWidget(transformGroup);

    auto* zeroColumn = new QVBoxLayout;
    zeroLabel = ui::named(new QLabel("Zero threshold", this), "zeroLabel");
    zeroEdit = m_options.real(ui::lineEdit("zeroEdit", this), &compositional::Options::zero, compositional::kZero,
                              QString::fromStdString(base::formatDefault(compositional::kDefaultZero)));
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
    // The check fills a local, copied to the member only on success, so after a failed read
    // m_haszero still belongs to the block in m_arr.
    bool haszero = false;
    if (!readBlock(m_arr, [&](const numlib::Tmyarray& arr) { return compositional::check(arr, haszero); }))
        return;
    m_haszero = haszero;
    show();
}

void TcompositionalForm::zeroEditChange()
{
    // Text that gives no options leaves the last good threshold in m_zeroval.
    if (const std::optional<compositional::Options> typed = m_options.read())
        m_zeroval = typed->zero;
}

void TcompositionalForm::computeButtonClick()
{
    // When the sheet has changed, execute reads it again and this click ends here; a further click
    // transforms the new data.
    if (!revision().current(m_arr != nullptr, [this] { execute(); }))
        return;
    // The buttons must stand in Transform's order, since the checked position is cast straight to
    // the enum.
    const auto transform = static_cast<Transform>(ui::checkedIndex({alrRadio, clrRadio, ilrRadio}));
    auto result = ui::computeDetached([&] { return compositional::compute(*m_arr, m_haszero, m_zeroval, transform); });
    if (!result || ui::refused(result->error))
        return;
    writeResult(std::move(result->cells));
    close();
}
