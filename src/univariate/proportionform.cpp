/*
 * Builds a window with a report beside three input boxes and recomputes the report when Compute is
 * clicked. The boxes are bound to the fields of an options struct, which the click handler reads
 * and passes to the computation before the result is written as text.
 */
#include "univariate/proportionform.h"

#include "ui/controls.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TproportionForm::TproportionForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    // Nothing is shown before the first Compute: a failure then has nothing to mark.
    showsNoResults();

    // The report with the three boxes at its right.
    auto* body = new QWidget(client());
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    p_HTMLText = ui::named(new ui::ReportView(body), "p_HTMLText");
    // The report takes all spare width, as the panel beside it is fixed.
    row->addWidget(p_HTMLText, 1);
    auto* panel = ui::named(new QWidget(body), "parameterPanel");
    panel->setFixedWidth(167);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(6, 0, 0, 0);
    // Adds a caption and its edit box to the panel, so the order of calls sets the order on
    // screen.
    auto addBox = [&](const char* label, const char* name, const QString& text) {
        auto* caption = ui::added(column, new QLabel(label, panel));
        auto* edit = ui::added(column, ui::lineEdit(name, panel, text));
        caption->setBuddy(edit);
        return edit;
    };
    namespace pr = univariate::proportion;
    using O = pr::Options;
    // In the order they are checked: observed, hypothetical, then N.
    obsEdit = m_options.real(addBox("Observed proportion:", "obsEdit", {}), &O::observed, pr::kObserved);
    // Created here to appear second but bound last, after the hypothetical proportion, which keeps
    // the checking order apart from the layout.
    nEdit = addBox("Total sample size N:", "nEdit", {});
    hypEdit = m_options.real(addBox("Hypothetical proportion:", "hypEdit", {}), &O::hypothetical, pr::kHypothetical);
    m_options.whole(nEdit, &O::N, pr::kN);
    column->addSpacing(6);
    tcomputeButton = ui::added(column, ui::pushButton("Compute", "tcomputeButton", panel));
    column->addStretch(1);
    row->addWidget(panel);
    client()->layout()->addWidget(body);
    setPageSource(client(), p_HTMLText);

    connect(tcomputeButton, &QPushButton::clicked, this, &TproportionForm::tcomputeButtonClick);
}

void TproportionForm::execute()
{
    show();
    // Each opening starts with an empty report, so the form is again told that it shows no
    // results.
    p_HTMLText->setText("");
    showsNoResults();
}

void TproportionForm::tcomputeButtonClick()
{
    namespace pr = univariate::proportion;
    // The boxes are read at the click, so edits made earlier change nothing on their own.
    run(ui::asked([this] { return m_options.read(); }), pr::compute,
        [this](const pr::Result& r) { p_HTMLText->setText(pr::report(r)); });
}
