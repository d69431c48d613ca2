#include "multivariate/permdispform.h"

#include "base/messages.h"
#include "graph/core/boxhistogram.h"
#include "graph/core/colormaps.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/permtestpages.h"
#include "numlib/distances.h"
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
    describe("Multivariate dispersion", "permdisp.html", QSize(715, 380));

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
    grc.build(*this, "Box plot", {}, QSize(545, 314));
    grc.addSettingsButton();
    TabControl1()->setCurrentIndex(0);
}

TpermdispForm::~TpermdispForm() = default;

void TpermdispForm::execute()
{
    computeOn([this]() -> std::shared_ptr<numlib::Tmyarray> {
        return select(ui::fetch::array, [](const numlib::Tmyarray& a) {
            permdisp::Input probe;
            probe.M = a.numrows;
            probe.pg = a.numgroups1;
            probe.group = a.group1nums;
            probe.group.resize(static_cast<std::size_t>(probe.M) + 1, 0);
            return permdisp::check(probe);
        });
    });
}

void TpermdispForm::compute()
{
    if (m_record)
        computeOn([this] { return m_record; });
}

void TpermdispForm::computeOn(const std::function<std::shared_ptr<numlib::Tmyarray>()>& source)
{
    struct Job {
        permdisp::Input input;
        permdisp::Options options;
    };
    run(
        ui::asked([this, &source](ui::RunOptions& runOptions) -> std::optional<Job> {
            std::shared_ptr<numlib::Tmyarray> record = source();
            if (!record)
                return std::nullopt;
            const auto count = ui::readCount(NEdit, 0, 2147483647, "Permutation N");
            if (!count)
                return std::nullopt;
            m_record = std::move(record);
            permdisp::Options options;
            options.index =
                std::clamp(corrCombo->currentIndex(), 0, static_cast<int>(numlib::kDistanceNames.size()) - 1);
            options.permutations = *count;
            const numlib::Tmyarray& rec = *m_record;
            permdisp::Input input;
            input.arr = rec.arr;
            input.M = rec.numrows;
            input.N = rec.numcolumns;
            input.group = rec.group1nums;
            input.group.resize(static_cast<std::size_t>(input.M) + 1, 0);
            input.pg = rec.numgroups1;
            input.groupnames = rec.group1names;
            input.datatypes = rec.datatypes;
            input.owner = this;
            runOptions.random = true;
            runOptions.progress = true;
            if (options.index == numlib::kMixed)
                runOptions.mixedTypes = rec.datatypes;
            return Job{std::move(input), options};
        }),
        [](const Job& job, const base::ProgressCallback& progress) {
            return permdisp::compute(job.input, job.options, progress);
        },
        [this](permdisp::Result result) { showResult(std::move(result)); });
}

void TpermdispForm::showResult(permdisp::Result result)
{
    if (result.zeroVariance) {
        HTMLText1->setText(QString::fromStdString(result.report));
        return;
    }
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
