/*
 * Runs the histogram window around one shared state, the columns in held and the bins in m_bins.
 * execute fills both from a new selection and writes the bins into the controls; afterwards the
 * spin box and the edge boxes change m_bins and call binsChanged, which renews graph and table
 * together. Redraws read the same two members, so m_bins has to be up to date before any of them
 * starts.
 */
#include "plots/histogramform.h"

#include "base/format.h"
#include "base/messages.h"
#include "graph/core/boxhistogram.h"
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

#include <utility>

namespace histogram = plots::histogram;

ThistogramForm::ThistogramForm(QWidget* owner)
    : RecordFrame(owner, description,
                  {.optionWidth = 148, .bitmap = QSize(392, 360), .settingsOnOptions = true, .plotTab = "Histogram"})
{
    side.add(new QLabel("Bins:"));
    // The range of the box also limits the bins: execute reads its clipped value back.
    binsSpin = side.add(ui::spinBox("binsSpin", 1, histogram::kMaxBins, 1, nullptr));
    side.add(new QLabel("Start:"));
    startEdit = side.add(ui::lineEdit("startEdit", nullptr));
    side.add(new QLabel("End:"));
    endEdit = side.add(ui::lineEdit("endEdit", nullptr));
    m_edges.real(startEdit, &histogram::Bins::start, histogram::kStart);
    m_edges.real(endEdit, &histogram::Bins::end, histogram::kEnd);
    using O = histogram::Options;
    addChecks(m_options, {{"95% confidence", "confidenceCheck", &O::confidence},
                          {"Fit normal", "normalCheck", &O::normal},
                          {"Kernel density", "kernelCheck", &O::kernel},
                          {"Flip axes", "flipCheck", &O::flip},
                          {"Bihistogram", "bihistogramCheck", &O::bihistogram, false, &bihistogramCheck}});
    // Stays disabled until execute has seen a selection that gives two columns.
    bihistogramCheck->setEnabled(false);

    addNumbersPage({.colWidth = 100, .pageName = "TabItem2"});

    connect(binsSpin, &QSpinBox::valueChanged, this, [this](int value) {
        m_bins.count = value;
        binsChanged();
    });
    connect(startEdit, &QLineEdit::textChanged, this, [this] { edgesChanged(); });
    connect(endEdit, &QLineEdit::textChanged, this, [this] { edgesChanged(); });
    // Enter in a box that holds no number refuses it and gives the box back
    // its last edge.
    for (QLineEdit* box : {startEdit, endEdit})
        connect(box, &QLineEdit::returnPressed, this, [this] {
            if (hasData())
                m_edges.accept();
        });
}

void ThistogramForm::edgesChanged()
{
    // Half-typed edges (a text that is no number yet, or a start not below
    // the end) leave the histogram and table as they are, without a word.
    for (const QLineEdit* box : {startEdit, endEdit})
        if (!m_edges.refusalOf(box, box->text()).empty())
            return;
    // Accepting comes before reading, as current takes the edges from the boxes and the bin count
    // from m_bins. If Start is 5 and the user types 12 into End, the first key gives 1, which is
    // not above 5 and leaves m_bins alone; the second gives 12 and redraws.
    m_edges.accept();
    const histogram::Bins typed = m_edges.current(m_bins);
    if (!(typed.start < typed.end))
        return;
    m_bins = typed;
    binsChanged();
}

histogram::Options ThistogramForm::readOptions() const
{
    histogram::Options options = m_options.current();
    // A tick may remain in the box while it is disabled, and must not count then.
    options.bihistogram = options.bihistogram && bihistogramCheck->isEnabled();
    return options;
}

void ThistogramForm::execute()
{
    // One data column with a group column is checked as one column per group.
    struct Samples {
        numlib::TcolumnsP columns;
        std::string error;
    };
    // Empty selections are refused before the split into groups, and histogram::check sees the
    // split columns, so one group that is too small refuses the whole selection. The error travels
    // beside the columns and is empty on success.
    const auto samples = [](numlib::TcolumnsP& fetched) {
        if (std::string error = plots::plotdata::requireData(*fetched); !error.empty())
            return Samples{nullptr, std::move(error)};
        numlib::TcolumnsP split = shell::samplesAsColumns(std::move(fetched));
        std::string error = histogram::check(*split);
        return Samples{std::move(split), std::move(error)};
    };
    run(ui::selection(ui::fetch::columns, samples), ui::asIs, [this](Samples taken) {
        held = std::move(taken.columns);
        m_bins = histogram::defaultBins(*held);
        {
            // Filling the controls would otherwise fire their change signals, redrawing up to
            // three times with half-updated bins and reading the edges back from their text. The
            // blockers end with this scope, before the window is shown.
            const QSignalBlocker blockBins(binsSpin), blockStart(startEdit), blockEnd(endEdit);
            binsSpin->setValue(m_bins.count);
            // The blocked signal cannot update the count, so it is copied by hand. The box holds
            // at most kMaxBins: a default of 1500 bins becomes 1000 here, and graph and table
            // follow what the box shows.
            m_bins.count = binsSpin->value();
            m_edges.put(startEdit, QString::fromStdString(base::formatDefault(m_bins.start)));
            m_edges.put(endEdit, QString::fromStdString(base::formatDefault(m_bins.end)));
        }
        plots::allowCheck(bihistogramCheck, held->numcolumns == 2);
        // Set before show and acceptRun, so that the first drawing of the new data finds it
        // whichever call brings it about.
        m_opening = true;
        show();
        acceptRun();
        // The blocked signals did not run binsChanged, so the table needs its own call.
        fillGrid();
    });
}

void ThistogramForm::binsChanged()
{
    // The controls can change before any data has been fetched; the new count is then kept in
    // m_bins without a drawing.
    if (!hasData())
        return;
    columnsPlot();
    fillGrid();
}

void ThistogramForm::fillGrid()
{
    if (held)
        Grid1->setCells(histogram::table(*held, m_bins));
}

void ThistogramForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = true;
    graph.plotcallback = [this] { columnsPlot(); };
}

void ThistogramForm::build(graph::GraphHandle& graph)
{
    // Values all equal leave no range to bin: the drawing that opens them
    // says so once; later drawings show the axes alone.
    if (std::exchange(m_opening, false) && !(m_bins.start < m_bins.end))
        base::showError(graph::kNoSpread);
    histogram::build(graph, *held, m_bins, readOptions());
}
