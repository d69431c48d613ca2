#include "multivariate/permdispform.h"

#include "base/messages.h"
#include "graph/core/boxhistogram.h"
#include "graph/core/colormaps.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/indexcombo.h"
#include "multivariate/permtestpages.h"
#include "numlib/distances.h"
#include "numlib/mixeddist.h"
#include "numlib/pairwise.h"
#include "ui/controls.h"
#include "ui/readcount.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace permdisp = multivariate::permdisp;
namespace pairwise = numlib::pairwise;

TpermdispForm::TpermdispForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    const multivariate::PermTestPages pages = multivariate::addPermTestPages(*this, "F values");
    NEdit = pages.NEdit;
    corrCombo = pages.corrCombo;
    recomputeButton = pages.recomputeButton;
    HTMLText1 = pages.HTMLText1;
    pairGrid = pages.pairGrid;
    pairwiseCombo = pages.pairwiseCombo;
    connect(recomputeButton, &QPushButton::clicked, this, &TpermdispForm::compute);
    connect(pairwiseCombo, &QComboBox::currentIndexChanged, this, [this] { fillstringgrid(); });

    // Box plot.
    addPlot({.caption = "Box plot", .bitmap = QSize(545, 314)});
    addSettingsButton();
    TabControl1()->setCurrentIndex(0);
}

TpermdispForm::~TpermdispForm() = default;

void TpermdispForm::execute()
{
    computeFrom(ui::selection(ui::fetch::array, [this](numlib::TmyarrayP& fetched) -> std::optional<Job> {
        permdisp::Input probe;
        probe.M = fetched->numrows;
        probe.pg = fetched->numgroups1;
        probe.group = fetched->group1nums;
        probe.group.resize(static_cast<std::size_t>(probe.M) + 1, 0);
        std::string error = permdisp::check(probe);
        if (!error.empty()) {
            Job refused;
            refused.error = std::move(error);
            return refused;
        }
        return jobOf(std::shared_ptr<numlib::Tmyarray>(std::move(fetched)));
    }));
}

void TpermdispForm::compute()
{
    if (m_record)
        computeFrom(ui::asked([this] { return jobOf(m_record); }));
}

std::optional<TpermdispForm::Job> TpermdispForm::jobOf(std::shared_ptr<numlib::Tmyarray> record)
{
    const auto count = ui::readCount(NEdit, 0, 2147483647, "Permutation N");
    if (!count)
        return std::nullopt;
    Job job;
    job.options.index = multivariate::distanceIndex(corrCombo);
    job.options.permutations = *count;
    const numlib::Tmyarray& rec = *record;
    permdisp::Input& input = job.input;
    input.arr = rec.arr;
    input.M = rec.numrows;
    input.N = rec.numcolumns;
    input.group = rec.group1nums;
    input.group.resize(static_cast<std::size_t>(input.M) + 1, 0);
    input.pg = rec.numgroups1;
    input.groupnames = rec.group1names;
    input.datatypes = rec.datatypes;
    input.owner = this;
    // "Mixed" asks here, on the GUI thread; the task uses the answer.
    if (job.options.index == numlib::kMixed)
        job.mixed = numlib::askmixedchoices(rec.datatypes, this);
    job.record = std::move(record);
    return job;
}

template <typename Source>
void TpermdispForm::computeFrom(Source source)
{
    run(
        std::move(source),
        [](const Job& job, const base::ProgressCallback& progress) {
            const numlib::MixedChoiceScope choices(job.mixed);
            return permdisp::compute(job.input, job.options, progress);
        },
        [this](permdisp::Result result, const Job& job) { showResult(std::move(result), job.record); },
        {.random = true, .progress = true});
}

void TpermdispForm::showResult(permdisp::Result result, std::shared_ptr<numlib::Tmyarray> record)
{
    if (result.zeroVariance) {
        // A failed test: the figures shown before stay, marked as the run
        // before's; without any the report says why.
        if (m_hasResult) {
            markStale(result.report);
        } else {
            m_record = std::move(record);
            HTMLText1->setText(QString::fromStdString(result.report));
        }
        return;
    }
    m_record = std::move(record);
    m_result = std::move(result);
    m_hasResult = true;
    HTMLText1->setText(QString::fromStdString(m_result.report));
    pairwiseCombo->setEnabled(true);
    fillstringgrid();
    columnsPlot();
}

void TpermdispForm::fillstringgrid()
{
    if (!m_hasResult)
        return;
    const int pg = m_record->numgroups1;
    const auto mode = static_cast<pairwise::Mode>(std::clamp(pairwiseCombo->currentIndex(), 0, 3));
    const pairwise::Cells cells = pairwise::pairwisecells(mode, m_result.pvals, m_result.marks, m_result.fvals, pg, 4);
    pairwise::Cells shown = cells;
    // A pair without a test shows "NA" in every mode.
    for (int i = 1; i <= pg; ++i)
        for (int j = 1; j <= pg; ++j)
            if (i != j && std::isnan(m_result.pvals[j][i]))
                shown[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)].text = "NA";
    multivariate::fillPairGrid(pairGrid, shown, pg, m_record->group1names);
}

void TpermdispForm::columnsPlot()
{
    if (!m_hasResult)
        return;
    if (grc.beginDrawing([this] { columnsPlot(); })) {
        grc->axes = true;
        grc->xlabels = true;
        grc->filledpoly = true;
        grc->ylabeltext = "Dist. to centroid";
        grc->discretecolorscheme = 1;
    }
    const numlib::Tmyarray& rec = *m_record;
    const int pg = rec.numgroups1;
    grc->xlabelstringlist = rec.group1names;
    grc->M = pg;
    std::vector<std::uint32_t> colours;
    graph::makecolors(colours, pg, grc->discretecolorscheme);
    graph::setscale(*grc);
    for (int g = 1; g <= pg; ++g) {
        TarrayE values(1, 0.0);
        for (int i = 1; i <= rec.numrows; ++i)
            if (rec.group1nums[static_cast<std::size_t>(i)] == g)
                values.push_back(m_result.z[static_cast<std::size_t>(i)]);
        const std::uint32_t colour = colours[static_cast<std::size_t>(g - 1)];
        graph::addboxplot(*grc, values, g, 0.2, 0, false, false, false, colour);
    }
    graph::autoscale(*grc, true, true);
    grc->xscalestart = 0;
    grc->xscaleend = pg + 1;
    graph::setscale(*grc);
    graph::drawgraph(*grc);
}
