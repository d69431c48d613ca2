#include "multivariate/isomapform.h"

#include "base/messages.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/pcoplots.h"
#include "multivariate/plotchecks.h"
#include "numlib/distances.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/readcount.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace isomap = multivariate::isomap;

TisomapForm::TisomapForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe("ISOMAP", "isomap.html", QSize(640, 495));

    // Scatter plot with the options of the computation.
    const multivariate::IndexScatterPage top = multivariate::addIndexScatterPage(*this, grc, QSize(461, 429));
    const ui::SidePage& scatter = top.page;
    corrCombo = top.corrCombo;
    scatter.add(new QLabel("Embed neighbors:", scatter.page));
    embednEdit = scatter.add(ui::countBox("embednEdit", "", scatter.page));
    recomputeButton = scatter.add(ui::pushButton("Compute", "recomputeButton", scatter.page));
    registerComputeControl(recomputeButton);
    connect(recomputeButton, &QPushButton::clicked, this, &TisomapForm::recompute);
    m_checks = multivariate::addScatterFoot(grc, [this] { columnsplot(); }, graphsetButton);

    Grid1 = multivariate::addScoresPage(*this);
    TabControl1()->setCurrentIndex(0);
}

TisomapForm::~TisomapForm() = default;

void TisomapForm::execute()
{
    numlib::TmyarrayP fetched = fetchArrayTwoByTwo();
    if (!fetched)
        return;
    if (fetched->numrows > isomap::kMaxRows) {
        ui::Dialogs::error(isomap::kTooLarge);
        return;
    }
    embednEdit->setText(QString::number(isomap::proposek(fetched->numrows)));
    m_fetched = std::shared_ptr<numlib::Tmyarray>(std::move(fetched));
    computed = false;
    QWidget::show();
}

void TisomapForm::recompute()
{
    if (!m_fetched)
        return;
    const auto k = ui::readCount(embednEdit, 1, 1000000, "Embed neighbors");
    if (!k)
        return;
    isomap::Options options;
    options.index = std::clamp(corrCombo->currentIndex(), 0, static_cast<int>(numlib::kDistanceNames.size()) - 1);
    options.k = *k;
    const auto record = m_fetched;
    isomap::Input input;
    input.arr = record->arr;
    input.n = record->numrows;
    input.dims = record->numcolumns;
    input.datatypes = record->datatypes;
    input.owner = this;
    ui::RunOptions run;
    run.random = options.index == numlib::kRaupCrick;
    if (options.index == numlib::kMixed)
        run.mixedTypes = record->datatypes;
    startWith(
        std::move(input),
        [options](const isomap::Input& in, const base::ProgressCallback& progress) {
            return isomap::compute(in, options, progress);
        },
        [this, record](isomap::Result result) { show(std::move(result), record); }, run);
}

void TisomapForm::show(isomap::Result result, std::shared_ptr<numlib::Tmyarray> record)
{
    m_record = std::move(record);
    m_result = std::move(result);
    computed = true;
    fillscores();
    columnsplot();
}

void TisomapForm::fillscores()
{
    multivariate::fillcoordinates(Grid1, m_record->rownames, m_result.n,
                                  [this](int i, int k) { return m_result.ordvecs[i][k]; });
}

void TisomapForm::columnsplot()
{
    // The scatter has no graph (and no settings) before the first result.
    if (!grc && !computed)
        return;
    if (grc.start([this] { columnsplot(); }))
        grc->axes = true;
    grc->xlabeltext = "Coordinate 1";
    grc->ylabeltext = "Coordinate 2";
    graph::setscale(*grc);
    if (!computed || !m_record)
        return;
    const int n = m_result.n;
    TarrayE x(static_cast<std::size_t>(n) + 1, 0.0), y(static_cast<std::size_t>(n) + 1, 0.0);
    for (int i = 1; i <= n; ++i) {
        x[static_cast<std::size_t>(i)] = isomap::plotted(m_result, i, 1);
        y[static_cast<std::size_t>(i)] = isomap::plotted(m_result, i, 2);
    }
    multivariate::drawrowscatter(*grc, *m_record, x, y, *m_checks, m_result.dist);
}
