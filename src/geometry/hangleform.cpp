/*
 * Turns selected rows of x/y values into harmonic coefficients, lists them in a grid and redraws
 * one row from a chosen number of harmonics. outlinesOf checks the selection, a task computes the
 * tables from the outlines and option values handed to it, and a last step stores both and
 * refreshes grid and drawing. A change of normalisation or smoothing reruns the computation, while
 * drawShape works from the stored tables alone. m_outlines and m_tables belong together: row i of
 * one is row i of the other.
 */
#include "geometry/hangleform.h"

#include "geometry/hangle.h"
#include "geometry/hanglematch.h"
#include "geometry/outlines.h"
#include "geometry/shapepcaviews.h"

#include "base/format.h"
#include "graph/core/scaling.h"
#include "graph/ui/imageplotbox.h"
#include "numlib/numcore.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace hg = geometry::hangle;
namespace views = geometry::shapepcaviews;

namespace {

constexpr const char* kTooFewColumns = "At least 8 columns required (four x/y pairs)";
// outlinesOf appends the row's name to this and the next two messages, hence their trailing space.
constexpr const char* kTooFewRow = "At least 8 columns required (four x/y pairs), row ";
constexpr const char* kOddRow = "Even number of columns required (x/y pairs), row ";
constexpr const char* kTooFewDistinct = "At least 3 distinct points required, row ";

} // namespace

ThangleForm::ThangleForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    const ui::SidePage coefficients =
        geometry::shapepcaviews::addGridSidePage(*this, "Coefficients", "coeffGrid", coeffGrid);
    coefficients.add(new QLabel("Starting point normal.:", coefficients.page));
    startCombo = coefficients.add(ui::comboBox(
        "startCombo",
        {"None", "2nd harmonic", "3rd harmonic", "4th harmonic", "Match all (Hmatch)", "Match all (Htree)"},
        coefficients.page));
    // Both presets are made before the boxes are connected below, so they start no computation
    // while the window is being built.
    startCombo->setCurrentIndex(4);
    coefficients.add(new QLabel("Smooth at least N times:", coefficients.page));
    smoothCombo = coefficients.add(ui::comboBox("smoothCombo", {"0", "1", "5", "10", "20", "30"}, coefficients.page));
    // Item 2 stands for 5 passes. The items must stay in step with kPasses in execute, which is
    // read by position.
    smoothCombo->setCurrentIndex(2);
    registerComputeControl(startCombo);
    registerComputeControl(smoothCombo);
    connect(startCombo, &QComboBox::currentIndexChanged, this, [this] { compute(); });
    connect(smoothCombo, &QComboBox::currentIndexChanged, this, [this] { compute(); });

    std::tie(shapeCombo, modeSpin) = views::addShapesPage(*this, grc, "modeSpin", 23, [this] { drawShape(); });
    TabControl1()->setCurrentIndex(0);
}

ThangleForm::Selected ThangleForm::outlinesOf(const numlib::Tmyarray& a)
{
    if (a.numcolumns < 8)
        return Selected{nullptr, kTooFewColumns};
    auto outlines = std::make_shared<Outlines>();
    outlines->rownames = a.rownames;
    // Missing cells are skipped and the remaining values close up, so rows may hold outlines of
    // different lengths. The x/y pairs are formed from what is present, in column order.
    for (int i = 1; i <= a.numrows; ++i) {
        std::vector<double> row;
        for (int j = 1; j <= a.numcolumns; ++j)
            if (numlib::present(a.arr[i][j]))
                row.push_back(a.arr[i][j]);
        const std::string name =
            static_cast<std::size_t>(i) <= a.rownames.size() ? a.rownames[static_cast<std::size_t>(i - 1)] : "";
        // The tests run in this order so that distinctPoints sees only complete pairs, at least
        // four of them. Nine present values are refused as odd; the points A, A, B, B are refused
        // because only two distinct ones remain.
        const char* refusal = row.size() < 8                ? kTooFewRow
                              : row.size() % 2 != 0         ? kOddRow
                              : hg::distinctPoints(row) < 3 ? kTooFewDistinct
                                                            : nullptr;
        // One bad row refuses the whole selection, and the rows collected so far are dropped with
        // it.
        if (refusal)
            return Selected{nullptr, refusal + name};
        outlines->rows.push_back(std::move(row));
    }
    return Selected{std::move(outlines), {}};
}

void ThangleForm::execute()
{
    static constexpr int kPasses[] = {0, 1, 5, 10, 20, 30};
    run(ui::selection(ui::fetch::array, &outlinesOf), ui::fresh([this] {
            // The controls are read here, before the inner function is made. That function
            // captures plain numbers by value and touches no widget.
            const int passes = kPasses[std::clamp(smoothCombo->currentIndex(), 0, 5)];
            const int start = startCombo->currentIndex();
            // "2nd" to "4th harmonic" normalise on harmonics 2 to 4; the "Match all" items on none.
            const int index = start >= 1 && start <= 3 ? start + 1 : 0;
            return [passes, start, index](const Selected& selected, const base::ProgressCallback& progress) {
                const Outlines& outlines = *selected.outlines;
                const hg::Quadrature q = hg::quadrature();
                // One set of flags serves all rows, so a warning raised by one outline is not
                // repeated for the next.
                hg::Flags flags;
                const auto M = static_cast<std::int32_t>(outlines.rows.size());
                auto tables = std::make_shared<Tables>();
                // Rows and columns count from 1, so index 0 stays unused: columns 1..23 hold
                // harmonics 2..24.
                tables->re = TarrayDD(M + 1, hg::NCOEFF - 1);
                tables->im = TarrayDD(M + 1, hg::NCOEFF - 1);
                for (std::int32_t i = 1; i <= M; ++i) {
                    // The scale is 2 M because the rows take the first half and the matching, if
                    // one is chosen, the second.
                    base::step(progress, i - 1, 2 * M);
                    const std::string name = static_cast<std::size_t>(i) <= outlines.rownames.size()
                                                 ? outlines.rownames[static_cast<std::size_t>(i - 1)]
                                                 : std::string();
                    const hg::Coefficients c =
                        hg::coefficients(outlines.rows[static_cast<std::size_t>(i - 1)], name, passes, index, q, flags);
                    for (std::int32_t k = 1; k <= hg::NCOEFF - 2; ++k) {
                        tables->re[i][k] = c.re[static_cast<std::size_t>(k)];
                        tables->im[i][k] = c.im[static_cast<std::size_t>(k)];
                    }
                }
                // Maps the matching's own count onto the second half: with M = 10, 5 done of 10
                // becomes 15 of 20. The lower bound of 1 avoids a division by zero, and without a
                // callback the answer is true.
                const base::ProgressCallback matching = [&progress, M](std::int64_t done, std::int64_t total) {
                    return progress ? progress(M + done * M / std::max<std::int64_t>(total, 1), 2 * M) : true;
                };
                // Matching compares the outlines with one another, so it has to wait until every
                // row is filled. It replaces the tables' contents in place.
                if (start == 4)
                    geometry::hanglematch::HMATCH(hg::NFFT, hg::NCOEFF, M, tables->re, tables->im, matching);
                if (start == 5)
                    geometry::hanglematch::HTREE(hg::NFFT, hg::NCOEFF, M, tables->re, tables->im, matching);
                return Computed{std::move(tables)};
            };
        }),
        [this](Computed computed, const Selected& selected) {
            // outlinesOf makes a new object for each accepted selection, so comparing the pointers
            // is enough to tell a rerun on the same outlines from a new selection.
            if (selected.outlines != m_outlines) {
                // A new selection: the shape graph is made anew at its next drawing.
                m_outlines = selected.outlines;
                grc.free();
                views::listNames(shapeCombo, m_outlines->rownames);
            }
            m_tables = std::move(computed.tables);
            fillGrid();
            drawShape();
        },
        {.progress = true});
}

void ThangleForm::compute()
{
    rerun();
}

void ThangleForm::fillGrid()
{
    const auto M = static_cast<int>(m_outlines->rows.size());
    numlib::TextGrid cells;
    std::vector<std::string> head(1);
    for (int h = 2; h <= 24; ++h) {
        head.push_back("cos " + std::to_string(h));
        head.push_back("sin " + std::to_string(h));
    }
    cells.push_back(std::move(head));
    for (int i = 1; i <= M; ++i) {
        std::vector<std::string> row;
        row.push_back(static_cast<std::size_t>(i) <= m_outlines->rownames.size()
                          ? m_outlines->rownames[static_cast<std::size_t>(i - 1)]
                          : std::string());
        // Column pair k belongs to the heading of harmonic k + 1, so this loop and the heading
        // loop must cover the same 23 harmonics.
        for (int k = 1; k <= hg::NCOEFF - 2; ++k) {
            row.push_back(base::formatGeneral(m_tables->re[i][k], 6));
            row.push_back(base::formatGeneral(m_tables->im[i][k], 6));
        }
        cells.push_back(std::move(row));
    }
    coeffGrid->setCells(cells);
}

void ThangleForm::drawShape()
{
    // Nothing is drawn before the first result or without a valid row chosen; the index test also
    // protects the table access below.
    if (!m_tables || shapeCombo->currentIndex() < 0 ||
        shapeCombo->currentIndex() >= static_cast<int>(m_outlines->rows.size()))
        return;
    const int r = shapeCombo->currentIndex() + 1;
    TarrayE re(hg::NCOEFF - 1, 0.0), im(hg::NCOEFF - 1, 0.0);
    for (int k = 1; k <= hg::NCOEFF - 2; ++k) {
        re[static_cast<std::size_t>(k)] = m_tables->re[r][k];
        im[static_cast<std::size_t>(k)] = m_tables->im[r][k];
    }
    // Quick enough for the GUI thread, and usable while a computation runs.
    const hg::Shape shape = hg::reconstruct(re, im, modeSpin->value());
    if (!shape.error.empty()) {
        ui::showError(shape.error);
        return; // the page keeps its picture
    }
    if (grc.beginDrawing([this] { drawShape(); })) {
        grc->axes = false;
        grc->filledpoly = true;
    }
    graph::setscale(*grc);
    grc->title = "Shape " + std::to_string(r);
    // The outline has one point more than NFFT because the last point closes it.
    geometry::outlines::addshape(*grc, shape.x, shape.y, hg::NFFT + 1);
    graph::setscale(*grc);
    graph::drawgraph(*grc);
}
