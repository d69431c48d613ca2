/*
 * Lets the user pick a data window and its size, computes the spectrogram of one column and shows
 * it as an image and a table. execute reads and prepares the column, while compute asks for a
 * rerun; spectrogram turns the controls into a job or refuses the size. showResult stores the
 * series, the accepted size and the result, from which columnsPlot and fillGrid then draw.
 */
#include "timeseries/stftform.h"

#include "base/format.h"
#include "graph/core/builders.h"
#include "graph/core/matrix.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "timeseries/scalogram.h"
#include "timeseries/series.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <string>

namespace stft = timeseries::stft;

TstftForm::TstftForm(QWidget* owner) : Frame(owner, description, QSize(419, 380))
{
    QWidget* p = plot.page;
    plot.add(new QLabel("Window", p));
    // The positions in both lists are passed on as item numbers to stft::compute and
    // stft::windowSize, so the entries must keep the order those functions expect.
    winCombo = plot.add(ui::comboBox(
        "winCombo",
        {"Rectangle", "Welch", "Hanning", "Hamming", "Blackman-Harris", "Multitaper 3", "Multitaper 4", "Multitaper 5"},
        p));
    plot.add(new QLabel("Window size", p));
    winsizeCombo = plot.add(ui::comboBox("winsizeCombo", {"32", "64", "128", "256", "512", "1024"}, p));
    computeButton = plot.add(ui::pushButton("Recompute", "computeButton", p));
    addSettingsButton();

    addNumbersPage({.colWidth = 90, .pageName = "TabItemNumbers", .fixedColumn = true});
    TabControl1()->setCurrentIndex(0);

    for (QWidget* w : std::initializer_list<QWidget*>{winCombo, winsizeCombo, computeButton})
        registerComputeControl(w);
    connect(computeButton, &QPushButton::clicked, this, &TstftForm::compute);
}

TstftForm::~TstftForm() = default;

namespace {

// The refusal of a window longer than the series, with the series' length.
std::string windowTooLarge(std::int32_t n)
{
    return "Window size must be <= N (N = " + std::to_string(n) + ")";
}

} // namespace

namespace {

} // namespace

void TstftForm::execute()
{
    run(
        ui::selection(ui::fetch::columns,
                      [](const numlib::Tcolumns& c) {
                          Series series;
                          series.error = timeseries::series::checkOneColumn(c);
                          if (!series.error.empty())
                              return series;
                          TarrayE vec;
                          // Runs only after the one-column check has passed, since it reads the
                          // first column of the list.
                          series.error = stft::prepare(*c.columnlist[0], vec);
                          if (!series.error.empty())
                              return series;
                          // Slot 0 of the prepared vector is unused, so the length is one less
                          // than its size.
                          series.n = static_cast<std::int32_t>(vec.size()) - 1;
                          // Held by shared pointer, so the window can keep the series in
                          // showResult without copying the values.
                          series.vec = std::make_shared<const TarrayE>(std::move(vec));
                          return series;
                      }),
        ui::fresh([this](const Series& series) { return spectrogram(series); }),
        [this](stft::Result result, const Series& series) { showResult(std::move(result), series); },
        ui::RunOptions{.progress = true});
}

void TstftForm::compute()
{
    rerun();
}

// Settles the window size before any work starts. A series of 100 values with 256 chosen is
// refused outright if the size last shown was 128; if it was 64, the error is reported and the job
// goes ahead with 64.
std::optional<TstftForm::Spectrogram> TstftForm::spectrogram(const Series& series)
{
    const std::int32_t w = stft::windowSize(winsizeCombo->currentIndex());
    std::int32_t winsize = w;
    if (series.n < w) {
        if (series.n < m_winsize) {
            ui::refused(windowTooLarge(series.n));
            return std::nullopt;
        }
        ui::Dialogs::error(QString::fromStdString(windowTooLarge(series.n)));
        winsize = m_winsize;
    }
    // Tests the size actually to be used, which may be the earlier one rather than the one in the
    // list.
    if (ui::refused(stft::check(series.n, winsize)))
        return std::nullopt;
    // The list position and the size are captured by value, so the job itself reads no controls.
    return [window = winCombo->currentIndex(), winsize](const Series& s, const base::ProgressCallback& progress) {
        return stft::compute(*s.vec, s.n, window, winsize, progress);
    };
}

void TstftForm::showResult(stft::Result result, const Series& series)
{
    m_vec = series.vec;
    m_n = series.n;
    // Updated only when a result arrives, which makes it the size that spectrogram can fall back
    // on.
    m_winsize = result.winsize;
    m_result = std::make_shared<const stft::Result>(std::move(result));
    columnsPlot();
    fillGrid();
}

void TstftForm::columnsPlot()
{
    if (!m_result)
        return;
    // The axis settings are applied only when beginDrawing returns true; the image itself is
    // rebuilt on every call.
    if (grc.beginDrawing()) {
        grc->axes = true;
        // One character by count: GCC 12 reports a false overflow for the literal "i" here.
        grc->xlabeltext.assign(1, 'i');
        grc->ylabeltext = "Frequency";
        grc->negativey = false;
    }
    const stft::Image im = stft::image(*m_result);
    // The picture spans 0..n samples across and 0..0.5 in frequency upwards, matching 2 winsize
    // bins of width 1 / (4 winsize). The frame below takes the same extents and has to stay in
    // step.
    graph::addmatrix(*grc, im.matrix, 0.0, 0.0, m_result->n, 0.5, 0, 0, true);
    timeseries::scalogram::frameImage(*grc, {im.lo, im.hi}, 0.0, 0.0, m_result->n, 0.5);
    grc.draw();
}

void TstftForm::fillGrid()
{
    if (!m_result)
        return;
    // The cell source holds its own reference to this result, so the values it reads stay alive
    // even after m_result is replaced.
    auto r = m_result;
    // One row per sample, one column per bin headed by its frequency.
    Grid1->setCellSource(r->nbins + 1, r->n + 1, [r](int c, int row) -> std::string {
        // Row 0 holds the headings: column c stands for bin c - 1, so with window size 32 column 2
        // is headed by 1/128.
        if (row == 0)
            return c == 0 ? std::string("Frequency") : base::formatGeneral((c - 1) / (4.0 * r->winsize), 5);
        if (c == 0)
            return std::to_string(row);
        // Matrix rows count from 1 like the grid's sample rows, but bins count from 0, hence c -
        // 1.
        return base::formatGeneral(r->powmatrix[static_cast<std::size_t>(row)][static_cast<std::size_t>(c - 1)], 5);
    });
}
