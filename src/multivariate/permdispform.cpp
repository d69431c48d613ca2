/*
 * The window feeds a selection record to the dispersion test and shows what comes back. execute
 * hands the run three parts: the checked selection, a make that joins input and options, and a
 * receiver that passes the result to showResult. showResult stores the result first, since the
 * pair table and the box plot both read it from the window. The record shown with it supplies the
 * group names, labels and row count for both.
 */
#include "multivariate/permdispform.h"

#include "graph/core/boxhistogram.h"
#include "graph/core/colormaps.h"
#include "graph/ui/imageplotbox.h"
#include "numlib/pairwise.h"

#include <algorithm>
#include <cmath>

namespace permdisp = multivariate::permdisp;
namespace pairwise = numlib::pairwise;

namespace {

// The selection with the distance index, as the computation takes it.
struct DispersionInput {
    permdisp::Input input;
    int index = 0;
};

permdisp::Input dispersionInput(const numlib::Tmyarray& rec)
{
    permdisp::Input input;
    input.arr = rec.arr;
    input.M = rec.numrows;
    input.N = rec.numcolumns;
    input.group = rec.group1nums;
    // A label column shorter than the rows is filled up with 0, which check refuses because it
    // lies below 1.
    input.group.resize(static_cast<std::size_t>(input.M) + 1, 0);
    input.pg = rec.numgroups1;
    input.groupnames = rec.group1names;
    input.datatypes = rec.datatypes;
    return input;
}

} // namespace

TpermdispForm::TpermdispForm(QWidget* owner) : multivariate::PermTestKit(owner, "F values")
{
    describe(description);
    // Only the permutation count is bound to a field here; the distance index reaches the options
    // in execute.
    m_options.whole(m_pages.NEdit, &permdisp::Options::permutations, permdisp::kPermutationRange);

    // Box plot.
    addPlot({.caption = "Box plot", .bitmap = QSize(545, 314)});
    addSettingsButton();
    TabControl1()->setCurrentIndex(0);
}

TpermdispForm::~TpermdispForm() = default;

std::string TpermdispForm::refusal(const numlib::Tmyarray& record) const
{
    // The check looks at the row count, the group count and the labels, so neither the index nor
    // the choices for mixed data are needed yet.
    return permdisp::check(dispersionInput(record));
}

void TpermdispForm::execute()
{
    run(
        selection(),
        ui::fresh(testMake(
            [](const numlib::Tmyarray& record, int index, const numlib::MixedChoices& mixed) {
                DispersionInput in{dispersionInput(record), index};
                in.input.mixed = mixed;
                return in;
            },
            [this] { return m_options.read(); },
            [](const DispersionInput& in, permdisp::Options options, const base::ProgressCallback& progress) {
                // The index was read from the window when the input was made and is carried beside
                // it; the options still hold their default until this line.
                options.index = in.index;
                return permdisp::compute(in.input, options, progress);
            })),
        [this](permdisp::Result result, const multivariate::PermTestSelection& selected) {
            showResult(std::move(result), selected.record);
        },
        kRun);
}

void TpermdispForm::showResult(permdisp::Result result, std::shared_ptr<numlib::Tmyarray> record)
{
    m_result = std::move(result);
    m_hasResult = true;
    // This call sets m_record and fills the pair table through pairCells, so m_result must already
    // be the new one, and the plot has to wait until after it. The null pointer is allowed because
    // pairCells is overridden here and never reads the kit's pairwise data.
    showReport(m_result.report, nullptr, std::move(record));
    columnsPlot();
}

numlib::pairwise::Cells TpermdispForm::pairCells(int mode) const
{
    const int pg = m_record->numgroups1;
    // A combo box without a current item reports -1, which the clamp turns into mode 0.
    pairwise::Cells cells = pairwise::pairwisecells(static_cast<pairwise::Mode>(std::clamp(mode, 0, 3)), m_result.pvals,
                                                    m_result.marks, m_result.fvals, pg, 4);
    // A pair without a test shows "NA" in every mode.
    for (int i = 1; i <= pg; ++i)
        for (int j = 1; j <= pg; ++j)
            if (i != j && std::isnan(m_result.pvals[j][i]))
                cells[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)].text = "NA";
    return cells;
}

void TpermdispForm::columnsPlot()
{
    // The plot can be asked for before a test has run, when there is neither a record nor
    // distances to read.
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
        // The list starts with one unused element because the values are counted from 1.
        TarrayE values(1, 0.0);
        for (int i = 1; i <= rec.numrows; ++i)
            if (rec.group1nums[static_cast<std::size_t>(i)] == g)
                values.push_back(m_result.z[static_cast<std::size_t>(i)]);
        const std::uint32_t colour = colours[static_cast<std::size_t>(g - 1)];
        graph::addboxplot(*grc, values, g, 0.2, 0, false, false, false, colour);
    }
    graph::autoscale(*grc, true, true);
    // Autoscaling fits the axis to the data, but the boxes stand at 1..pg. Three groups get an
    // axis from 0 to 4, a full unit free on either side, and the scale is set again for the new
    // limits.
    grc->xscalestart = 0;
    grc->xscaleend = pg + 1;
    graph::setscale(*grc);
    graph::drawgraph(*grc);
}
