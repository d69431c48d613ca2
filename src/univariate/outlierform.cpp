#include "univariate/outlierform.h"

#include "numlib/windowtext.h"
#include "ui/controls.h"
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
    Label1 = ui::named(new QLabel(univariate::outlier::kMultipleLabel, Grid1->parentWidget()), "Label1");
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
    namespace outlier = univariate::outlier;
    if (fetched->numcolumns != 1) {
        ui::Dialogs::error(outlier::kOneColumn);
        return;
    }
    const outlier::Sample sample = outlier::presentsample(*fetched, *fetched->columnlist.front());
    outlier::Result result;
    if (!ui::runOperation(this, [&] { result = outlier::compute(sample); }, {.random = true}))
        return;
    if (!result.error.empty()) {
        ui::Dialogs::error(QString::fromStdString(result.error));
        return;
    }
    columns = std::move(fetched);
    HTMLText1->setText(outlier::report(result));
    fillmultiple(result);
    show();
}

void ToutlierForm::fillmultiple(const univariate::outlier::Result& result)
{
    const numlib::TextGrid cells = univariate::outlier::esdgrid(result);
    Grid1->beginUpdate();
    Grid1->setCells(cells);
    for (std::size_t r = 1; r < cells.size(); ++r) {
        const bool marked = result.esd[r - 1].significant;
        const QColor colour = QColor::fromRgba(marked ? univariate::outlier::kSignificantColour : univariate::outlier::kWhite);
        for (int c = 0; c < 5; ++c)
            Grid1->setCellColor(c, static_cast<int>(r), colour);
    }
    // Values of up to 15 digits: wider columns rather than cut texts.
    Grid1->widenToText();
    Grid1->endUpdate();
}
