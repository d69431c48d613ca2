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

namespace {

std::string rangeconfText(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

} // namespace

TrangeconfForm::TrangeconfForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);

    // A tab of labelled edits, its Compute button and its report at the bottom.
    const auto tab = [this](const char* caption, const char* name, QGridLayout*& grid) {
        auto* page = ui::named(new QWidget, name);
        auto* column = new QVBoxLayout(page);
        grid = new QGridLayout;
        column->addLayout(grid);
        TabControl1()->addTab(page, caption);
        return page;
    };
    const auto edit = [](QGridLayout* grid, int row, const char* caption, const char* name, const char* text) {
        return stratigraphy::editRow(grid, row, caption, name, text, 90);
    };
    const auto finish = [this](QWidget* page, QGridLayout* grid, int row, const char* button, ui::ReportView*& report,
                               const char* reportName) {
        QPushButton* b = ui::pushButton("Compute", button, page);
        grid->addWidget(b, row, 1);
        grid->setColumnStretch(2, 1);
        report = ui::named(new ui::ReportView(page), reportName);
        auto* column = static_cast<QVBoxLayout*>(page->layout());
        column->addStretch(1);
        column->addWidget(report, 2);
        setPageSource(page, report);
        return b;
    };

    QGridLayout* grid = nullptr;
    straussTabItem = tab("Strauss-Sadler", "straussTabItem", grid);
    NEdit = edit(grid, 0, "Number of fossiliferous horizons:", "NEdit", "5");
    x1Edit = edit(grid, 1, "Oldest occurrence datum:", "x1Edit", "0");
    x2Edit = edit(grid, 2, "Youngest occurrence datum:", "x2Edit", "1");
    computeButton = finish(straussTabItem, grid, 3, "computeButton", p_HTMLText, "p_HTMLText");

    solowTabItem = tab("Solow", "solowTabItem", grid);
    sx1Edit = edit(grid, 0, "Oldest occurrence datum:", "sx1Edit", "0");
    sx2Edit = edit(grid, 1, "Second oldest datum:", "sx2Edit", "1");
    sxnm1Edit = edit(grid, 2, "Second youngest datum:", "sxnm1Edit", "4");
    sxnEdit = edit(grid, 3, "Youngest occurrence datum:", "sxnEdit", "5");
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

// Each report is short work on the GUI thread from the typed texts; a text
// that is not a valid figure is told in the report.
void TrangeconfForm::computeButtonClick()
{
    using Texts = std::array<std::string, 3>;
    run(
        ui::given(Texts{rangeconfText(NEdit), rangeconfText(x1Edit), rangeconfText(x2Edit)}),
        [](const Texts& t) {
            return stratigraphy::rangeconf::straussReport(t[0], t[1], t[2], base::decimalSeparator());
        },
        [this](const std::string& report) { p_HTMLText->setText(report); });
}

void TrangeconfForm::computeButton2Click()
{
    using Texts = std::array<std::string, 4>;
    run(
        ui::given(
            Texts{rangeconfText(sx1Edit), rangeconfText(sx2Edit), rangeconfText(sxnm1Edit), rangeconfText(sxnEdit)}),
        [](const Texts& t) {
            return stratigraphy::rangeconf::solowReport(t[0], t[1], t[2], t[3], base::decimalSeparator());
        },
        [this](const std::string& report) { p_HTMLText2->setText(report); });
}
