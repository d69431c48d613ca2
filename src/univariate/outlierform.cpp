#include "univariate/outlierform.h"

#include "numlib/windowtext.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>

ToutlierForm::ToutlierForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Outlier tests");
    setHelpPage("outliers.html");
    resize(520, 420);
    HTMLText1 = addReportPage("Single outlier", "HTMLText1");
    Grid1 = addGridPage("Multiple outliers", "Grid1");
    Grid1->setDefaultColWidth(80);
    Label1 = new QLabel(outlier::kMultipleLabel, Grid1->parentWidget());
    Label1->setObjectName("Label1");
    Grid1->parentWidget()->layout()->addWidget(Label1);
    // Copy takes the report of the first tab, whichever tab is shown.
    setCopyAction([this] {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(QString::fromStdString(numlib::htmltotext(HTMLText1->text().toStdString())));
    });
}

void ToutlierForm::execute()
{
    if (processing())
        return;
    numlib::TcolumnsP fetched;
    if (!ui::mainForm() || !ui::mainForm()->getcolumns(fetched))
        return;
    if (fetched->numcolumns != 1) {
        ui::Dialogs::error(outlier::kOneColumn);
        return;
    }
    const outlier::Sample sample = outlier::presentsample(*fetched, *fetched->columnlist.front());
    if (const std::string message = outlier::check(sample); !message.empty()) {
        ui::Dialogs::error(QString::fromStdString(message));
        return;
    }
    std::string report;
    std::vector<outlier::EsdRow> rows;
    const bool done = ui::runOperation(
        this,
        [&] {
            report = outlier::computeone(sample);
            rows = outlier::computemultiple(sample);
        },
        {.random = true});
    if (!done)
        return;
    columns = std::move(fetched);
    HTMLText1->setText(report);
    fillmultiple(rows);
    show();
}

void ToutlierForm::fillmultiple(const std::vector<outlier::EsdRow>& rows)
{
    static const char* const headers[] = {"Row", "Value", "R", "Rcrit", "Outlier"};
    Grid1->beginUpdate();
    Grid1->clearCells();
    Grid1->setSize(5, static_cast<int>(rows.size()) + 1);
    for (int c = 0; c < 5; ++c)
        Grid1->setCell(c, 0, headers[c]);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int r = static_cast<int>(k) + 1;
        const auto cells = outlier::esdcells(rows[k]);
        const QColor colour = QColor::fromRgba(rows[k].significant ? outlier::kSignificantColour : outlier::kWhite);
        for (int c = 0; c < 5; ++c) {
            Grid1->setCell(c, r, cells[static_cast<std::size_t>(c)]);
            Grid1->setCellColor(c, r, colour);
        }
    }
    // Values of up to 15 digits: wider columns rather than cut texts.
    Grid1->widenToText();
    Grid1->endUpdate();
}
