#include "plots/histogramform.h"

#include "base/format.h"
#include "plots/plotdata.h"
#include "shell/document/selection.h"
#include "ui/controls.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

namespace histogram = plots::histogram;

ThistogramForm::ThistogramForm(QWidget* owner)
    : plots::PlotFrame(owner, {"Histogram", QSize(540, 400), 148, QSize(392, 360), "histogram.html", true, "Histogram"})
{
    addOption(new QLabel("Bins:"));
    binsSpin = addOption(ui::spinBox("binsSpin", 1, histogram::kMaxBins, 1, nullptr));
    addOption(new QLabel("Start:"));
    startEdit = addOption(ui::lineEdit("startEdit", nullptr));
    addOption(new QLabel("End:"));
    endEdit = addOption(ui::lineEdit("endEdit", nullptr));
    using O = histogram::Options;
    checks = addChecks<O>({{"95% confidence", "confidenceCheck", &O::confidence},
                           {"Fit normal", "normalCheck", &O::normal},
                           {"Kernel density", "kernelCheck", &O::kernel},
                           {"Flip axes", "flipCheck", &O::flip},
                           {"Bihistogram", "bihistogramCheck", &O::bihistogram}});
    checks.box(&O::bihistogram)->setEnabled(false);

    Grid1 = addGridPage("Numbers", "Grid1");
    Grid1->parentWidget()->setObjectName("TabItem2");
    Grid1->setFixedColumn(false);
    Grid1->setDefaultColWidth(100);

    connect(binsSpin, &QSpinBox::valueChanged, this, [this](int value) {
        m_bins.count = value;
        binsChanged();
    });
    const auto edge = [this](QLineEdit* edit, double plots::histogram::Bins::*field) {
        connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) {
            const std::optional<double> value = base::tryParseReal(text.toStdString());
            if (!value)
                return;
            m_bins.*field = *value;
            binsChanged();
        });
    };
    edge(startEdit, &histogram::Bins::start);
    edge(endEdit, &histogram::Bins::end);
}

histogram::Options ThistogramForm::readOptions() const
{
    histogram::Options options;
    checks.read(options);
    options.bihistogram = options.bihistogram && checks.box(&histogram::Options::bihistogram)->isEnabled();
    return options;
}

void ThistogramForm::execute()
{
    // One data column with a group column is checked as one column per group.
    numlib::TcolumnsP fetched =
        select([this] { return shell::samplesAsColumns(select(ui::fetch::columns, plots::plotdata::requireData)); },
               histogram::check);
    if (!fetched)
        return;
    columns = std::move(fetched);
    m_bins = histogram::defaultBins(*columns);
    {
        const QSignalBlocker blockBins(binsSpin), blockStart(startEdit), blockEnd(endEdit);
        binsSpin->setValue(m_bins.count);
        m_bins.count = binsSpin->value();
        startEdit->setText(QString::fromStdString(base::formatDefault(m_bins.start)));
        endEdit->setText(QString::fromStdString(base::formatDefault(m_bins.end)));
    }
    plots::allowCheck(checks.box(&histogram::Options::bihistogram), columns->numcolumns == 2);
    acceptRun();
    fillGrid();
}

void ThistogramForm::binsChanged()
{
    if (!hasData())
        return;
    columnsPlot();
    fillGrid();
}

void ThistogramForm::fillGrid()
{
    if (columns)
        Grid1->setCells(histogram::table(*columns, m_bins));
}

void ThistogramForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = true;
    graph.plotcallback = [this] { columnsPlot(); };
}

void ThistogramForm::build(graph::GraphHandle& graph)
{
    histogram::build(graph, *columns, m_bins, readOptions());
}
