/*
 * Runs a window that computes coordinates for the rows of a selection and shows them as a table
 * and a scatter. execute takes a new selection into m_fetched and blanks the old results, the
 * Compute button calls recompute, and showResult takes the record of a finished run, fills the
 * table and plots. m_record is the record behind the results, which may differ from m_fetched, and
 * m_computed decides whether columnsPlot draws points or empty axes.
 */
#include "multivariate/embeddingkit.h"

#include "graph/ui/imageplotbox.h"
#include "multivariate/indexcombo.h"
#include "multivariate/plotchecks.h"
#include "numlib/distances.h"
#include "ui/controls.h"
#include "ui/resultgrid.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

namespace multivariate {

EmbeddingKit::EmbeddingKit(QWidget* owner, const ui::Description& description, int maxRows, std::string tooLarge)
    : graph::PlotWindow(owner), m_maxRows(maxRows), m_tooLarge(std::move(tooLarge))
{
    describe(description);
    const IndexScatterPage top = addIndexScatterPage(*this, grc, QSize(461, 429));
    scatter = top.page;
    corrCombo = top.corrCombo;
}

EmbeddingKit::~EmbeddingKit() = default;

// Must run before execute or showResult, since both use the Grid1 created here.
void EmbeddingKit::finish()
{
    recomputeButton = scatter.add(ui::pushButton("Compute", "recomputeButton", scatter.page));
    registerComputeControl(recomputeButton);
    connect(recomputeButton, &QPushButton::clicked, this, [this] { recompute(); });
    addScatterFoot(
        grc, m_plotFlags, [this] { columnsPlot(); }, m_settings);

    Grid1 = addScoresPage(*this);
    TabControl1()->setCurrentIndex(0);
}

void EmbeddingKit::execute()
{
    const auto tooLarge = [this](const numlib::Tmyarray& a) {
        // Exactly m_maxRows rows still pass; an empty string accepts the selection.
        return a.numrows > m_maxRows ? m_tooLarge : std::string();
    };
    run(ui::selection(ui::fetch::arrayTwoByTwo, ui::keeping(tooLarge)), ui::asIs,
        [this](ui::Kept<numlib::TmyarrayP> kept) {
            // propose reads the record before the move below empties kept.record.
            propose(*kept.record);
            m_fetched = std::move(kept.record);
            // A new selection shows no results until it is computed.
            m_computed = false;
            // Comes after m_computed is cleared, because it calls columnsPlot, which would
            // otherwise draw the previous record's points.
            selected();
            showsNoResults();
        });
}

void EmbeddingKit::selected()
{
    Grid1->clearCells();
    Grid1->setSize(0, 0);
    columnsPlot();
}

void EmbeddingKit::showResult(std::shared_ptr<numlib::Tmyarray> record)
{
    // Record and flag are set first: rows are named from m_record, and columnsPlot draws no points
    // unless both are set.
    m_record = std::move(record);
    m_computed = true;
    fillCoordinates(Grid1, m_record->rownames, rows(), [this](int i, int k) { return coordinate(i, k); });
    columnsPlot();
}

// Needs a fetched selection when the index is "Mixed", as the question is built from the column
// types of m_fetched, not of the record on show.
int EmbeddingKit::chosenIndex(ui::RunOptions& runOptions) const
{
    const int index = distanceIndex(corrCombo);
    runOptions.random = index == numlib::kRaupCrick;
    if (index == numlib::kMixed)
        runOptions.mixed = ui::MixedQuestion{m_fetched->datatypes};
    return index;
}

void EmbeddingKit::columnsPlot()
{
    // The scatter has no graph (and no settings) before the first result.
    if (!grc && !m_computed)
        return;
    // The axes are switched on only when beginDrawing returns true; other redraws leave that
    // setting as it is.
    if (grc.beginDrawing([this] { columnsPlot(); }))
        grc->axes = true;
    grc->xlabeltext = "Coordinate 1";
    grc->ylabeltext = "Coordinate 2";
    graph::setscale(*grc);
    if (!m_computed || !m_record) {
        // A new selection's empty axes, not the picture of the one before.
        graph::drawgraph(*grc);
        return;
    }
    const int n = rows();
    // Slot 0 is unused, so point i belongs to row i of the record.
    TarrayE x(static_cast<std::size_t>(n) + 1, 0.0), y(x.size(), 0.0);
    for (int i = 1; i <= n; ++i) {
        x[static_cast<std::size_t>(i)] = plotted(i, 1);
        y[static_cast<std::size_t>(i)] = plotted(i, 2);
    }
    // The flags are read at drawing time, so a changed box needs only another columnsPlot, not a
    // new computation.
    drawRowScatter(*grc, *m_record, x, y, m_plotFlags.current(), distances());
}

} // namespace multivariate
