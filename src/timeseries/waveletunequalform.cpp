/*
 * Computes the Z map of a time column and a value column and shows it as an image and a table.
 * execute prepares the series, runs the computation and stores series and result together;
 * columnsPlot and fillGrid then read them and return early while there is no result. There are no
 * options to the transform, so a new run comes only from execute.
 */
#include "timeseries/waveletunequalform.h"

#include "base/format.h"
#include "graph/core/builders.h"
#include "graph/core/matrix.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "timeseries/scalogram.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>

namespace wwz = timeseries::waveletunequal;

TwaveletUnequalForm::TwaveletUnequalForm(QWidget* owner) : Frame(owner, description, QSize(419, 380))
{
    coiCheck = plot.add(ui::checkBox("Cone of influence", "coiCheck", plot.page, true));
    // The cone is an overlay, so the toggle redraws the stored map without computing it again.
    connect(coiCheck, &QCheckBox::toggled, this, [this] { columnsPlot(); });
    addSettingsButton();
    addNumbersPage({.colWidth = 100, .pageName = "TabItemNumbers"});
}

TwaveletUnequalForm::~TwaveletUnequalForm() = default;

void TwaveletUnequalForm::execute()
{
    struct Read {
        std::shared_ptr<const wwz::Series> series;
        std::string timeName;
        std::string error;
    };
    run(
        ui::selection(ui::fetch::columns,
                      [](const numlib::Tcolumns& c) {
                          auto series = std::make_shared<wwz::Series>();
                          std::string error = wwz::prepare(c, *series);
                          // The name is read only after prepare has accepted the selection, since
                          // a refused one may hold no column at all.
                          std::string name = error.empty() ? c.columnlist[0]->name : std::string();
                          return Read{std::move(series), std::move(name), std::move(error)};
                      }),
        [](const Read& read, const base::ProgressCallback& progress) { return wwz::compute(*read.series, progress); },
        [this](wwz::Result result, const Read& read) {
            // Set together and before drawing: the plot takes its time range from the series and
            // its values from the result.
            m_series = read.series;
            m_timeName = read.timeName;
            m_result = std::make_shared<const wwz::Result>(std::move(result));
            columnsPlot();
            fillGrid();
        },
        ui::RunOptions{.progress = true});
}

void TwaveletUnequalForm::columnsPlot()
{
    if (!m_result || !m_series)
        return;
    const wwz::Result& r = *m_result;
    const wwz::Series& s = *m_series;
    grc.plot();
    grc->xlabeltext = m_timeName;
    grc->ylabeltext = "Frequency";
    // Highest frequency in row 1.
    TarrayDD m(r.nfreq + 1, r.ntau + 1);
    // With 1001 frequencies, number 1 goes to row 1001 and number 1001 to row 1. The copy keeps
    // the log2 step away from the shared map.
    for (std::int32_t j = 1; j <= r.nfreq; ++j)
        for (std::int32_t t = 1; t <= r.ntau; ++t)
            m[r.nfreq - j + 1][t] = r.all[t][j];
    const timeseries::scalogram::Range range = timeseries::scalogram::toLog2(m, r.nfreq, r.ntau);
    // The time axis ends at the series' last time, not the last grid step, which rounding may
    // leave short of it.
    const double t0 = s.t[1], t1 = s.t[static_cast<std::size_t>(s.n)];
    graph::addmatrix(*grc, m, t0, r.freq[1], t1, r.freq[static_cast<std::size_t>(r.nfreq)], 0, 0, false);
    // The cone is already a frequency per time step and the axis is linear, so it is drawn without
    // conversion.
    if (coiCheck->isChecked())
        graph::addpolyline(*grc, r.tau, r.coi, 0, 0xFF000000u, graph::DashStyle::Solid, false);
    timeseries::scalogram::frameImage(*grc, range, t0, r.freq[1], t1, r.freq[static_cast<std::size_t>(r.nfreq)]);
    grc.draw();
}

void TwaveletUnequalForm::fillGrid()
{
    if (!m_result)
        return;
    auto r = m_result;
    // Row and column 0 are labels, so the other cells use the map's own indices. Frequencies
    // ascend downwards here, unlike in the image, and the values are Z itself, not its logarithm.
    // Capturing r keeps the map alive for the grid.
    Grid1->setCellSource(r->ntau + 1, r->nfreq + 1, [r](int c, int row) -> std::string {
        if (c == 0 && row == 0)
            return "Freq\\time";
        if (row == 0)
            return base::formatDefault(r->tau[static_cast<std::size_t>(c)]);
        if (c == 0)
            return base::formatGeneral(r->freq[static_cast<std::size_t>(row)], 6);
        return base::formatGeneral(r->all[c][row], 5);
    });
}
