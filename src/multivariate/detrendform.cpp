/*
 * Fetches a table, runs the detrended correspondence analysis on it and shows the eigenvalues, a
 * scatter of row and column scores and two score grids. execute hands run() three steps: check the
 * selection, compute with the options as they stand, and pass the result to showResult. showResult
 * stores record and result as a pair, and the grids and the plot read both from there. A change of
 * detrending or segments computes again, while the plot boxes just redraw from the stored result.
 */
#include "multivariate/detrendform.h"

#include "base/messages.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/pcoplots.h"
#include "multivariate/plotchecks.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>
#include <functional>

namespace dca = multivariate::detrend;

namespace {

// A score as the grids show it: empty for none, "NA" for a failed axis.
std::string scoretext(double v)
{
    return v == MISSING ? std::string() : numlib::num(v, 5);
}

} // namespace

TdetrendForm::TdetrendForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    const ui::SidePage scatter = addPlot({.caption = "Scatter plot",
                                          .bitmap = QSize(392, 364),
                                          .pageName = "TabItemScatter",
                                          .minimum = QSize(200, 200)});
    detrendCheck = scatter.add(ui::checkBox("Detrending", "detrendCheck", scatter.page, dca::kDetrending.initial));
    Label1 = scatter.add(ui::named(new QLabel("Segments", scatter.page), "Label1"));
    MKSpin = scatter.add(ui::named(new QSpinBox(scatter.page), "MKSpin"));
    // Binding lets m_options.current() read both controls for a run. By the rule in detrend.h the
    // initial 26 segments become MK = 30, while 2 to 10 all give 14 and 46 or more all give 50.
    m_options.flag(detrendCheck, &dca::Options::detrending);
    m_options.whole(MKSpin, &dca::Options::segments, dca::kDetrendSegments);
    registerComputeControl(detrendCheck);
    registerComputeControl(MKSpin);
    // Segments apply to detrending only.
    connect(detrendCheck, &QCheckBox::toggled, this, [this](bool detrending) {
        MKSpin->setEnabled(detrending);
        Label1->setEnabled(detrending);
    });
    connect(detrendCheck, &QCheckBox::toggled, this, &TdetrendForm::compute);
    connect(MKSpin, &QSpinBox::valueChanged, this, &TdetrendForm::compute);

    auto* eigen = scatter.add(new QWidget(scatter.page));
    auto* table = new QGridLayout(eigen);
    table->setContentsMargins(0, 4, 0, 4);
    table->addWidget(ui::named(new QLabel("Axis", eigen), "Label2"), 0, 0);
    table->addWidget(ui::named(new QLabel("Eigenvalue", eigen), "Label3"), 0, 1);
    // Axis k sits in layout row k below the headings. eLabels is 0-based, and the axis numbers are
    // named Label4 to Label7, following on from Label1 to Label3.
    for (int k = 1; k <= 4; ++k) {
        table->addWidget(ui::named(new QLabel(QString::number(k), eigen), QString("Label%1").arg(k + 3)), k, 0);
        eLabels[k - 1] = ui::named(new QLabel(eigen), QString("e%1Label").arg(k));
        table->addWidget(eLabels[k - 1], k, 1);
    }
    auto boxes = multivariate::rowColumnBoxes<PlotFlags>();
    boxes.insert(boxes.begin(), {"Axes 2+3", "axisCheck", &PlotFlags::axes23});
    multivariate::addFlagBoxes(scatter, m_plot, boxes, [this] { columnsPlot(); });
    addSettingsButton();

    Grid1 = addGridPage("Row scores", "Grid1");
    Grid1->setDefaultColWidth(120);
    Grid1->setDefaultRowHeight(20);
    Grid1->parentWidget()->setObjectName("TabItemRowScores");
    Grid2 = addGridPage("Column scores", "Grid2");
    Grid2->setDefaultColWidth(120);
    Grid2->setDefaultRowHeight(20);
    Grid2->parentWidget()->setObjectName("TabItemColScores");
    TabControl1()->setCurrentIndex(0);
}

TdetrendForm::~TdetrendForm() = default;

void TdetrendForm::execute()
{
    using Compute = std::function<dca::Result(const Selected&, const base::ProgressCallback&)>;
    run(ui::selection(ui::fetch::array,
                      [](numlib::TmyarrayP& fetched) {
                          // A refused table leaves record null and fetched untouched; an accepted
                          // one moves into Selected, which later carries it to showResult.
                          Selected selected;
                          if (fetched->numrows < 4 || fetched->numcolumns < 2)
                              selected.error = dca::kTooSmall;
                          else
                              selected.record = std::move(fetched);
                          return selected;
                      }),
        ui::fresh([this] {
            // The options are captured by value in the returned function, so the computation
            // itself reads neither the window nor its controls.
            const dca::Options options = m_options.current();
            return Compute([options](const Selected& selected, const base::ProgressCallback& progress) {
                const numlib::Tmyarray& a = *selected.record;
                // A failed axis is said and the analysis shown all the same.
                dca::Result r = dca::compute({a.arr, a.numrows, a.numcolumns}, options, progress);
                if (!r.warning.empty())
                    base::showError(r.warning);
                return r;
            });
        }),
        [this](dca::Result result, const Selected& selected) { showResult(std::move(result), selected.record); });
}

void TdetrendForm::showResult(dca::Result result, std::shared_ptr<numlib::Tmyarray> record)
{
    // Both members are replaced before the refresh below: sizes and names come from the record,
    // scores from the result, and a mixed pair could index past the end of the scores.
    m_record = std::move(record);
    m_result = std::move(result);
    for (int k = 1; k <= 4; ++k)
        eLabels[k - 1]->setText(QString::fromStdString(numlib::num(m_result.eig[k], 4)));
    fillGrid();
    columnsPlot();
}

void TdetrendForm::fillGrid()
{
    if (!m_record)
        return;
    const auto fill = [](ui::ResultGrid* grid, int n, const StringList& names, const TarrayDD& scores) {
        grid->beginUpdate();
        grid->clearCells();
        grid->setSize(4, n + 1);
        for (int k = 1; k <= 3; ++k)
            grid->setCell(k, 0, QString("Axis %1").arg(k));
        for (int i = 1; i <= n; ++i) {
            // names is 0-based and may be shorter than n; rows beyond its end keep an empty title
            // but still show their scores.
            if (static_cast<std::size_t>(i) <= names.size())
                grid->setCell(0, i, std::string_view(names[static_cast<std::size_t>(i - 1)]));
            for (int k = 1; k <= 3; ++k)
                grid->setCell(k, i, scoretext(scores[i][k]));
        }
        grid->endUpdate();
    };
    fill(Grid1, m_record->numrows, m_record->rownames, m_result.rowscores);
    fill(Grid2, m_record->numcolumns, m_record->colnames, m_result.colscores);
}

void TdetrendForm::columnsPlot()
{
    if (!m_record)
        return;
    if (grc.beginDrawing([this] { columnsPlot(); })) {
        grc->axes = true;
    }
    graph::setscale(*grc);
    const PlotFlags plotted = m_plot.current();
    const bool second = plotted.axes23;
    grc->xlabeltext = second ? "Axis 2" : "Axis 1";
    grc->ylabeltext = second ? "Axis 3" : "Axis 2";
    // The score tables hold axes 1 to 3, so the pair is 1 and 2 or, with "Axes 2+3" ticked, 2 and
    // 3.
    const int k1 = second ? 2 : 1, k2 = k1 + 1;
    const int M = m_record->numrows, N = m_record->numcolumns;
    TarrayE rx(static_cast<std::size_t>(M) + 1, 0.0), ry(rx.size(), 0.0);
    TarrayE cx(static_cast<std::size_t>(N) + 1, 0.0), cy(cx.size(), 0.0);
    for (int i = 1; i <= M; ++i) {
        // A score may be MISSING or NaN, so each one goes through plottable before it reaches the
        // plot.
        rx[static_cast<std::size_t>(i)] = multivariate::ordscatter::plottable(m_result.rowscores[i][k1]);
        ry[static_cast<std::size_t>(i)] = multivariate::ordscatter::plottable(m_result.rowscores[i][k2]);
    }
    for (int j = 1; j <= N; ++j) {
        cx[static_cast<std::size_t>(j)] = multivariate::ordscatter::plottable(m_result.colscores[j][k1]);
        cy[static_cast<std::size_t>(j)] = multivariate::ordscatter::plottable(m_result.colscores[j][k2]);
    }
    // The assignment keeps just the ScatterFlags part of the boxes' state; columnsFirst is set on
    // this local copy and leaves m_plot as it was.
    multivariate::correspond::ScatterFlags flags = plotted;
    flags.columnsFirst = true;
    multivariate::correspond::addscatter(*grc, rx, ry, multivariate::pcoplots::rowsOf(*m_record), cx, cy,
                                         m_record->colnames, flags);
    graph::autoscale(*grc, true, true);
    graph::drawgraph(*grc);
}
