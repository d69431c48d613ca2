/*
 * Shows the outlier tests of one selected column on two pages, a text report and a grid. execute
 * hands run a selection step that extracts the sample, the computation, and a delivery step that
 * fills both pages. The Checked value carries the fetched columns along with the sample, so the
 * form can keep them once results arrive.
 */
#include "univariate/outlierform.h"

#include "numlib/windowtext.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>

ToutlierForm::ToutlierForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    HTMLText1 = addReportPage("Single outlier", "HTMLText1");
    Grid1 = addGridPage("Multiple outliers", "Grid1");
    Grid1->setDefaultColWidth(80);
    Label1 = ui::named(new QLabel(univariate::outlier::kMultipleLabel, Grid1->parentWidget()), "Label1");
    Grid1->parentWidget()->layout()->addWidget(Label1);
    // Copy takes the report of the first tab, whichever tab is shown.
    setCopyAction([this] {
        // Qt's clipboard pointer is tested before use; the report's markup is converted to plain
        // text first.
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(QString::fromStdString(numlib::htmltotext(HTMLText1->text().toStdString())));
    });
}

void ToutlierForm::execute()
{
    namespace outlier = univariate::outlier;
    struct Checked {
        numlib::TcolumnsP columns;
        outlier::Sample sample;
        std::string error;
    };
    run(
        ui::selection(ui::fetch::columns,
                      [](numlib::TcolumnsP& fetched) {
                          if (fetched->numcolumns != 1)
                              return Checked{nullptr, {}, base::kOneColumn};
                          // The sample is built before the fetched columns are moved into Checked,
                          // because it reads from them.
                          outlier::Sample sample = outlier::presentsample(*fetched, *fetched->columnlist.front());
                          return Checked{std::move(fetched), std::move(sample), {}};
                      }),
        [](const Checked& checked) { return outlier::compute(checked.sample); },
        [this](const outlier::Result& result, Checked&& checked) {
            // Takes ownership, so tested() refers to the columns behind the results shown.
            columns = std::move(checked.columns);
            HTMLText1->setText(outlier::report(result));
            fillMultiple(result);
        },
        {.random = true});
}

void ToutlierForm::fillMultiple(const univariate::outlier::Result& result)
{
    const numlib::TextGrid cells = univariate::outlier::esdGrid(result);
    Grid1->beginUpdate();
    Grid1->setCells(cells);
    for (std::size_t r = 1; r < cells.size(); ++r) {
        // Grid row 0 is the header, so row r shows step r - 1. The colour follows the step's own
        // significance, not the outlier flag: an early step can read "Yes" and stay white.
        const bool marked = result.esd[r - 1].significant;
        const QColor colour =
            QColor::fromRgba(marked ? univariate::outlier::kSignificantColour : univariate::outlier::kWhite);
        for (int c = 0; c < 5; ++c)
            Grid1->setCellColor(c, static_cast<int>(r), colour);
    }
    // Values of up to 15 digits: wider columns rather than cut texts.
    Grid1->widenToText();
    Grid1->endUpdate();
}
