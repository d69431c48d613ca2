#include "diversity/betadivform.h"

#include "diversity/diversity.h"
#include "diversity/formkit.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/gridfill.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QComboBox>
#include <QTabWidget>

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
    connect(indexCombo, &QComboBox::currentIndexChanged, this, [this] { pairwise(); });
    TabControl1()->setCurrentIndex(0);
}

void TbetadivForm::execute()
{
    const auto refusal = [](const numlib::Tmyarray& a) {
        return std::string(a.numcolumns <= 1 ? bd::kTwoColumns : "");
    };
    const bool adopted =
        run(ui::selection(ui::fetch::array, ui::keeping(refusal)), ui::asIs, [this](ui::Kept<numlib::TmyarrayP> kept) {
            arr = std::move(kept.record);
            bd::zeroMissing(arr->arr, arr->numrows, arr->numcolumns);
        });
    if (adopted) {
        compute();
        pairwise();
    }
}

void TbetadivForm::compute()
{
    diversity::formkit::whenReady(*this, arr != nullptr, [this] {
        std::vector<std::int32_t> all;
        for (std::int32_t j = 1; j <= arr->numcolumns; ++j)
            all.push_back(j);
        HTMLText1->setText(bd::report(bd::indices(arr->arr, arr->numrows, all)));
    });
}

void TbetadivForm::pairwise()
{
    diversity::formkit::whenReady(*this, arr != nullptr, [this] {
        const std::int32_t M = arr->numcolumns;
        const int index = std::clamp(indexCombo->currentIndex(), 0, bd::kIndices - 1);
        std::vector<std::int32_t> richness(static_cast<std::size_t>(M) + 1, 0);
        for (std::int32_t j = 1; j <= M; ++j)
            for (std::int32_t i = 1; i <= arr->numrows; ++i)
                richness[static_cast<std::size_t>(j)] += arr->arr[i][j] > 0.0;
        ui::refill(*Grid1, M + 1, M + 1, [&] {
            for (std::int32_t i = 1; i <= M; ++i) {
                Grid1->setCell(i, 0, arr->colnames[static_cast<std::size_t>(i) - 1]);
                Grid1->setCell(0, i, arr->colnames[static_cast<std::size_t>(i) - 1]);
                Grid1->setCell(i, i, "0");
                for (std::int32_t j = 1; j < i; ++j) {
                    std::string text = "NA";
                    if (richness[static_cast<std::size_t>(i)] + richness[static_cast<std::size_t>(j)] > 0)
                        text = diversity::alpha::shown(
                            bd::indices(arr->arr, arr->numrows, {i, j})[static_cast<std::size_t>(index)], 5);
                    Grid1->setCell(i, j, text);
                    Grid1->setCell(j, i, text);
                }
            }
        });
    });
}
