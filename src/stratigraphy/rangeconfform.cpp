/*
 * Lays out two tabs of edits and turns the numbers typed in them into reports. The constructor
 * binds each edit to a member of the Strauss or Solow structure through m_strauss or m_solow, so
 * the click handlers parse no text themselves. A click on a tab's Compute button goes through run:
 * the bound values are read, the report function works from them, and its HTML goes to that tab's
 * view. The two tabs share no values.
 */
#include "stratigraphy/rangeconfform.h"

#include "base/format.h"
#include "stratigraphy/plotpanel.h"
#include "stratigraphy/rangeconf.h"
#include "ui/controls.h"
#include "ui/reportview.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>
#include <string>

namespace rcf = stratigraphy::rangeconf;

TrangeconfForm::TrangeconfForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    // Nothing is shown before the first Compute: a failure then has nothing to mark.
    showsNoResults();

    // A tab of labelled edits, its Compute button and its report at the bottom.
    const auto tab = [this](const char* caption, const char* name, QGridLayout*& grid) {
        auto* page = ui::named(new QWidget, name);
        auto* column = new QVBoxLayout(page);
        // The new grid goes back through the reference, so one local variable serves both tabs. A
        // tab must be finished before the next is started, or its button would land in the wrong
        // grid.
        grid = new QGridLayout;
        column->addLayout(grid);
        TabControl1()->addTab(page, caption);
        return page;
    };
    const auto edit = [](QGridLayout* grid, int row, const char* caption, const char* name) {
        return stratigraphy::editRow(grid, row, caption, name, {}, 90);
    };
    const auto finish = [this](QWidget* page, QGridLayout* grid, int row, const char* button, ui::ReportView*& report,
                               const char* reportName) {
        QPushButton* b = ui::pushButton("Compute", button, page);
        grid->addWidget(b, row, 1);
        // Column 2 takes the spare width, so the button's column does not stretch with the window.
        grid->setColumnStretch(2, 1);
        report = ui::named(new ui::ReportView(page), reportName);
        // The cast holds because tab gives each page a QVBoxLayout; a page with another layout
        // must not be passed here.
        auto* column = static_cast<QVBoxLayout*>(page->layout());
        // Spare height is shared out as one part to this gap and two to the report.
        column->addStretch(1);
        column->addWidget(report, 2);
        setPageSource(page, report);
        return b;
    };

    QGridLayout* grid = nullptr;
    straussTabItem = tab("Strauss-Sadler", "straussTabItem", grid);
    NEdit = m_strauss.whole(edit(grid, 0, "Number of fossiliferous horizons:", "NEdit"), &rcf::Strauss::horizons,
                            rcf::kHorizons);
    x1Edit = m_strauss.real(edit(grid, 1, "Oldest occurrence datum:", "x1Edit"), &rcf::Strauss::oldest, rcf::kOldest);
    x2Edit =
        m_strauss.real(edit(grid, 2, "Youngest occurrence datum:", "x2Edit"), &rcf::Strauss::youngest, rcf::kYoungest);
    // Row 3 is the first free row below the edits in rows 0 to 2; another edit in this tab would
    // move it down.
    computeButton = finish(straussTabItem, grid, 3, "computeButton", p_HTMLText, "p_HTMLText");

    solowTabItem = tab("Solow", "solowTabItem", grid);
    sx1Edit =
        m_solow.real(edit(grid, 0, "Oldest occurrence datum:", "sx1Edit"), &rcf::Solow::oldest, rcf::kSolowOldest);
    sx2Edit =
        m_solow.real(edit(grid, 1, "Second oldest datum:", "sx2Edit"), &rcf::Solow::secondOldest, rcf::kSecondOldest);
    sxnm1Edit = m_solow.real(edit(grid, 2, "Second youngest datum:", "sxnm1Edit"), &rcf::Solow::secondYoungest,
                             rcf::kSecondYoungest);
    sxnEdit = m_solow.real(edit(grid, 3, "Youngest occurrence datum:", "sxnEdit"), &rcf::Solow::youngest,
                           rcf::kSolowYoungest);
    computeButton2 = finish(solowTabItem, grid, 4, "computeButton2", p_HTMLText2, "p_HTMLText2");

    connect(computeButton, &QPushButton::clicked, this, &TrangeconfForm::computeButtonClick);
    connect(computeButton2, &QPushButton::clicked, this, &TrangeconfForm::computeButton2Click);
    TabControl1()->setCurrentIndex(0);
}

TrangeconfForm::~TrangeconfForm() = default;

void TrangeconfForm::execute()
{
    show();
}

// Each report is short work on the GUI thread from the values typed; a
// value its box refuses is named with its range and put back.
void TrangeconfForm::computeButtonClick()
{
    // The middle function captures nothing, so the report depends on the values read alone; the
    // window is touched in the last one.
    run(
        ui::asked([this] { return m_strauss.read(); }), [](const rcf::Strauss& s) { return rcf::straussReport(s); },
        [this](const rcf::Report& report) { p_HTMLText->setText(report.html); });
}

void TrangeconfForm::computeButton2Click()
{
    run(
        ui::asked([this] { return m_solow.read(); }), [](const rcf::Solow& s) { return rcf::solowReport(s); },
        [this](const rcf::Report& report) { p_HTMLText2->setText(report.html); });
}
