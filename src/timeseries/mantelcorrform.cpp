/*
 * Shows the Mantel correlogram, its spectrum and its scalogram, with number pages for the first
 * two. execute fetches the data and starts a task that computes one Result; its delivery is stored
 * in m_result, from which the plots and grids are filled. Choosing another similarity index goes
 * through compute and reruns the task, while another plot style redraws the correlogram from
 * m_result alone.
 */
#include "timeseries/mantelcorrform.h"

#include "base/messages.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "numlib/distances.h"
#include "timeseries/correlogramkit.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace mc = timeseries::mantelcorr;
namespace cg = timeseries::correlogram;
namespace cf = timeseries::correlogramkit;

TmantelcorrForm::TmantelcorrForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);
    const cf::LagPage page = cf::addPlotPage(*this, grc, {}, {});
    PaintBox1 = page.box;
    plotCombo = m_plotOptions.choice(page.plotCombo, &cg::PlotOptions::style);
    // addPlotPage has already filled this column, so inserting at 0 and 1 puts the label and the
    // index list above the plot choice.
    page.column->insertWidget(0, new QLabel("Similarity index", page.page));
    corrCombo = ui::named(new QComboBox(page.page), "corrCombo");
    // The position in this list is what similarity receives as its index, so the names must keep
    // the order that it expects.
    for (std::string_view name : numlib::kDistanceNamesNoMixed)
        corrCombo->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    page.column->insertWidget(1, corrCombo);
    addSettingsButton(page.column);
    addNumbersPage({.colWidth = 150, .pageName = "TabItemNumbers"})->setDefaultRowHeight(20);

    PaintBox2 = grc2.build(
        *this,
        {.caption = "Spectrum", .bitmap = QSize(419, 380), .pageName = "TabItemSpectrum", .boxName = "PaintBox2"});
    graphsetbutton2 = grc2.addSettingsButton("graphsetbutton2");
    Grid2 = addNumbersPage({.colWidth = 150, .pageName = "TabItemSpecnum", .name = "Grid2"});
    Grid2->setDefaultRowHeight(20);

    PaintBox3 = grc3.build(
        *this,
        {.caption = "Scalogram", .bitmap = QSize(419, 380), .pageName = "TabItemScalogram", .boxName = "PaintBox3"});
    graphsetbutton3 = grc3.addSettingsButton("graphsetbutton3");
    TabControl1()->setCurrentIndex(0);

    // The signals are connected after the lists are filled: adding the first item to an empty
    // combo box changes its current index and would otherwise start a computation before there is
    // data.
    registerComputeControl(corrCombo);
    connect(corrCombo, &QComboBox::currentIndexChanged, this, &TmantelcorrForm::compute);
    connect(plotCombo, &QComboBox::currentIndexChanged, this, &TmantelcorrForm::redrawCorr);
}

TmantelcorrForm::~TmantelcorrForm() = default;

// 1 is the correlogram and 2 the spectrum; any other number gives the scalogram.
graph::GraphHandle* TmantelcorrForm::graph(int which) const
{
    return which == 1 ? grc.get() : which == 2 ? grc2.get() : grc3.get();
}

void TmantelcorrForm::execute()
{
    // The fetch refuses a selection smaller than 2 x 2; the rest is taken as
    // it is. Another index reruns on the data held; a Raup-Crick run holds
    // the random generators.
    run(ui::selection(ui::fetch::arrayTwoByTwo,
                      [](numlib::Tmyarray& arr) {
                          // The fetched array is moved into one shared, constant object, so reruns
                          // can use it again without a copy and a task cannot alter it.
                          auto data = std::make_shared<Data>();
                          data->values = std::move(arr.arr);
                          data->M = arr.numrows;
                          data->N = arr.numcolumns;
                          return std::shared_ptr<const Data>(std::move(data));
                      }),
        ui::fresh([this](ui::RunOptions& run) {
            // The combo box is read here, outside the task. The returned lambda holds the index by
            // value and so touches no widget while it computes.
            const std::int32_t index = corrCombo->currentIndex();
            run.random = index == mc::kRaupCrickIndex;
            return [index](const std::shared_ptr<const Data>& d, const base::ProgressCallback& progress) {
                // A failed index routine's first error is the run's, shown once by the window.
                mc::Result r;
                std::string error = base::firstError([&] { r = mc::compute(d->values, d->M, d->N, index, progress); },
                                                     base::FirstError::kept);
                // A failed run hands back a null result with a message: the first error raised, or
                // the general text when the routine gave none.
                if (r.failed)
                    return Run{nullptr, error.empty() ? std::string(numlib::kDistanceFailed) : std::move(error)};
                // An error without the failed flag does not cost the result: the message is shown
                // and the computed Result is still returned.
                if (!error.empty())
                    base::showError(error);
                return Run{std::make_shared<const mc::Result>(std::move(r)), {}};
            };
        }),
        [this](Run out) {
            // Has to come first, since the redraws and tables below read m_result.
            m_result = std::move(out.result);
            ++m_deliveries;
            redrawCorr();
            cf::fillGrid(*Grid1, mc::fillTable(*m_result));
            redrawSpectrum();
            cf::fillGrid(*Grid2, mc::spectrumFillTable(*m_result));
            redrawArch();
        });
}

void TmantelcorrForm::compute()
{
    // Works on the data already held, so a new index needs no new selection.
    rerun();
}

void TmantelcorrForm::redrawCorr()
{
    // The plot style can be changed before the first result arrives, and there is nothing to draw
    // then.
    if (!m_result)
        return;
    cf::lagPlot(grc, "Mean similarity");
    mc::redrawCorr(*grc, *m_result, m_plotOptions.current().style);
    // Scaling follows the adding of the series, because it has to take their values into account,
    // and drawing comes last.
    graph::autoscale(*grc, false, true);
    graph::drawgraph(*grc);
}

void TmantelcorrForm::redrawSpectrum()
{
    if (!m_result)
        return;
    graph::setscale(grc2.plot("Frequency", "Power"));
    mc::redrawSpectrum(*grc2, *m_result);
    graph::autoscale(*grc2, false, true);
    graph::drawgraph(*grc2);
}

void TmantelcorrForm::redrawArch()
{
    if (!m_result)
        return;
    // Labels and axis flags are set only when beginDrawing returns true, whereas the matrix below
    // is added on each call. negativey goes with the y range of -M to 0.
    if (grc3.beginDrawing()) {
        grc3->axes = true;
        grc3->negativey = true;
        grc3->xlabeltext = "Position";
        grc3->ylabeltext = "Distance";
    }
    // No autoscale follows here, unlike in the other two plots: this call fixes the ranges itself.
    mc::redrawArch(*grc3, *m_result);
    grc3.draw();
}
