/*
 * Shows the Walsh power spectrum of one column with its peak, a plot and a table. execute passes
 * the selection through reading and checking, then through compute, and stores the result before
 * refreshing the views. Both views draw from that stored result, so they can be called again
 * without a new computation.
 */
#include "timeseries/walshform.h"

#include "base/format.h"
#include "graph/core/builders.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "timeseries/series.h"
#include "ui/controls.h"
#include "ui/fieldgrid.h"
#include "ui/refusals.h"
#include "ui/tasks.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace walsh = timeseries::walsh;

TwalshForm::TwalshForm(QWidget* owner) : Frame(owner, description, QSize(419, 380))
{
    ui::FieldGrid values(plot.add(new QWidget(plot.page)));
    fLabel = values.value("Peak sequency:", "fLabel");
    powLabel = values.value("Peak power:", "powLabel");
    addSettingsButton();
    addNumbersPage();
}

TwalshForm::~TwalshForm() = default;

void TwalshForm::execute()
{
    run(
        ui::selection(ui::fetch::columns,
                      [](const numlib::Tcolumns& c) {
                          // The magnitude check belongs before compute, whose 64-bit sums rely on
                          // it. It runs only on values read without error, so an earlier message
                          // is not overwritten.
                          auto read = timeseries::series::oneColumnValues(c, 4, "At least four values must be given");
                          if (read.error.empty())
                              read.error = walsh::check(read.values);
                          return read;
                      }),
        [](const timeseries::series::Values& read) { return walsh::compute(read.values); },
        [this](walsh::Result result) {
            m_result = std::move(result);
            // The flag must be set before the two calls below, which return at once while it is
            // false.
            m_hasResult = true;
            fLabel->setText(QString::fromStdString(base::formatGeneral(m_result.peakSequency, 4)));
            powLabel->setText(QString::fromStdString(base::formatGeneral(m_result.peakPower, 4)));
            columnsPlot();
            fillTable();
        });
}

void TwalshForm::columnsPlot()
{
    if (!m_hasResult)
        return;
    graph::setscale(grc.plot("Sequency", "Power"));
    graph::addpolyline(*grc, m_result.xaxis, m_result.sequency, 2, 0xFF0000FFu, graph::DashStyle::Solid, false);
    graph::autoscale(*grc, false, true);
    graph::drawgraph(*grc);
}

void TwalshForm::fillTable()
{
    if (!m_hasResult)
        return;
    static const char* const headers[] = {"Sequency", "Power"};
    // Entry 0 of both arrays is filler, so k has to run from 1 to h + 1.
    fillNumbers(headers, m_result.h + 1, 5,
                [this](int c, std::size_t k) { return (c == 0 ? m_result.xaxis : m_result.sequency)[k]; });
}
