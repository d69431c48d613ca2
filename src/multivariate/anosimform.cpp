/*
 * Runs the test from the window and draws its box plots. A run passes the selection through the
 * refusal check, reads the options, computes, and hands the result to showResult, which stores it
 * before the report and the plot use it. The outlier and quartile controls only redraw from that
 * stored result, without a new test.
 */
#include "multivariate/anosimform.h"

#include "base/colors.h"
#include "base/messages.h"
#include "graph/core/boxhistogram.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/permtestkit.h"
#include "ui/radiogroup.h"
#include "ui/controls.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace anosim = multivariate::anosim;

namespace {

// The sheet's name of group g, or "Group g" where it has none.
std::string groupname(const numlib::Tmyarray& record, int g)
{
    // Names are 0-based while groups count from 1, so group 1 reads entry 0.
    const auto k = static_cast<std::size_t>(g - 1);
    if (k < record.group1names.size() && !record.group1names[k].empty())
        return record.group1names[k];
    return "Group " + std::to_string(g);
}

} // namespace

TanosimForm::TanosimForm(QWidget* owner) : multivariate::PermTestKit(owner, "R values")
{
    describe(description);
    m_options.whole(m_pages.NEdit, &anosim::Options::permutations, multivariate::distperm::kPermutationRange);

    const ui::SidePage box = addPlot({.caption = "Box plot", .bitmap = QSize(381, 346)});
    outlierCheck = box.add(ui::checkBox("Outliers", "outlierCheck", box.page));
    connect(outlierCheck, &QCheckBox::toggled, this, [this] { columnsPlot(); });
    box.add(
        ui::radioGroup("Quartile method", "GroupBox1", box.page,
                       {{"Rounding", "roundingRadio", &roundingRadio}, {"Interpolation", "interpRadio", &interpRadio}},
                       1, this, [this] { columnsPlot(); }));
    addSettingsButton();
    TabControl1()->setCurrentIndex(0);
}

TanosimForm::~TanosimForm() = default;

std::string TanosimForm::refusal(const numlib::Tmyarray& record) const
{
    return anosim::check(multivariate::permTestProbe<anosim::Input>(record));
}

void TanosimForm::execute()
{
    // The options are read through a callback, so the test gets the count as it stands when run
    // asks for it.
    run(
        selection(),
        ui::fresh(testMake(
            &multivariate::permTestInputOf<anosim::Input>, [this] { return m_options.read(); }, &anosim::compute)),
        [this](anosim::Result result, const multivariate::PermTestSelection& selected) {
            showResult(std::move(result), selected.record);
        },
        kRun);
}

void TanosimForm::showResult(anosim::Result result, std::shared_ptr<numlib::Tmyarray> record)
{
    // Stored first, because the report, the pairwise table and the plot all read m_result.
    m_result = std::move(result);
    showReport(anosim::report(m_result), &m_result.pairwise, std::move(record));
    columnsPlot();
}

void TanosimForm::columnsPlot()
{
    // The controls can be toggled before a test has run, when there is no record to plot.
    if (!m_record)
        return;
    if (grc.beginDrawing([this] { columnsPlot(); })) {
        grc->axes = true;
        grc->xlabels = true;
        grc->ylabeltext = "Ranked distance";
    }
    const int k = m_result.pairwise.k;
    const TarrayI labels = multivariate::permTestLabels(*m_record);
    // Each redraw appends the labels again, so the old ones must go first.
    grc->xlabelstringlist.clear();
    // One box for the pairs between groups plus one for each group, at positions 1 to k + 1.
    grc->M = k + 1;
    graph::setscale(*grc);
    const int method = interpRadio->isChecked() ? 1 : 0;
    for (int g = 0; g <= k; ++g) {
        grc->xlabelstringlist.push_back(g == 0 ? std::string("Between") : groupname(*m_record, g));
        TarrayE values = anosim::boxvalues(m_result, labels, m_record->numrows, g);
        graph::addboxplot(*grc, values, g + 1, 1, method, false, outlierCheck->isChecked(), false, base::kTan);
    }
    graph::autoscale(*grc, true, true);
    // Set after autoscale so that it doesn't override the range, which leaves one unit free on
    // either side: k = 3 puts boxes at 1 to 4 on an axis from 0 to 5.
    grc->xscalestart = 0;
    grc->xscaleend = k + 2;
    graph::setscale(*grc);
    graph::drawgraph(*grc);
}
