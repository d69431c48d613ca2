/*
 * Runs the comparison of the selected samples and shows it as a text report and a square grid of
 * pairs. execute hands the selection to compare and keeps the result in m_result; pairwise then
 * draws one index from it. Choosing another index calls pairwise alone, so nothing is recomputed.
 */
#include "diversity/betadivform.h"

#include "diversity/diversity.h"
#include "ui/controls.h"
#include "ui/gridfill.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QComboBox>
#include <QTabWidget>

#include <algorithm>

namespace bd = diversity::betadiv;

TbetadivForm::TbetadivForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    HTMLText1 = addReportPage("Summary", "HTMLText1");
    HTMLText1->parentWidget()->setObjectName("TabItemSummary");
    Grid1 = ui::named(new ui::ResultGrid(this), "Grid1");
    Grid1->setDefaultColWidth(80);
    const ui::SidePage pairs = addSidePage("Pairwise comparisons", Grid1);
    pairs.page->setObjectName("TabItemPairwise");
    indexCombo = pairs.add(
        ui::comboBox("indexCombo", std::vector<const char*>(bd::kNames, bd::kNames + bd::kIndices), pairs.page));
    connect(indexCombo, &QComboBox::currentIndexChanged, this, whenIdle([this] { pairwise(); }));
    TabControl1()->setCurrentIndex(0);
}

void TbetadivForm::execute()
{
    // Pairs and the divisor K - 1 in the indices need two samples.
    const auto refusal = [](const numlib::Tmyarray& a) {
        return std::string(a.numcolumns <= 1 ? bd::kTwoColumns : "");
    };
    run(
        ui::selection(ui::fetch::array, refusal),
        [](const numlib::Tmyarray& a) { return bd::compare(a.arr, a.numrows, a.numcolumns, a.colnames); },
        [this](bd::Comparison c) {
            // The result is stored before pairwise runs, because pairwise reads m_result rather
            // than taking an argument.
            m_result = std::move(c);
            HTMLText1->setText(bd::report(m_result->global));
            pairwise();
        });
}

void TbetadivForm::pairwise()
{
    // The combo box can change before a first result exists; there is nothing to draw then.
    if (!m_result)
        return;
    const auto M = static_cast<std::int32_t>(m_result->pairs.size());
    // Qt reports -1 when no item is selected, which the clamp turns into the first index.
    const auto index = static_cast<std::size_t>(std::clamp(indexCombo->currentIndex(), 0, bd::kIndices - 1));
    ui::refill(*Grid1, M + 1, M + 1, [&] {
        for (std::int32_t i = 1; i <= M; ++i) {
            Grid1->setCell(i, 0, m_result->names[static_cast<std::size_t>(i) - 1]);
            Grid1->setCell(0, i, m_result->names[static_cast<std::size_t>(i) - 1]);
            // The diagonal is a fixed text: pairs holds no entry for a sample with itself.
            Grid1->setCell(i, i, "0");
            for (std::int32_t j = 1; j < i; ++j) {
                // Just the half with j < i is stored, so the value is written to both mirrored
                // cells.
                const auto& pair = m_result->pairs[static_cast<std::size_t>(i) - 1][static_cast<std::size_t>(j) - 1];
                const std::string text = pair ? diversity::alpha::shown((*pair)[index], 5) : std::string("NA");
                Grid1->setCell(i, j, text);
                Grid1->setCell(j, i, text);
            }
        }
    });
}
