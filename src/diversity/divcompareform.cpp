#include "diversity/divcompareform.h"

#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace dp = diversity::divperm;

TdivcompareForm::TdivcompareForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe("Diversity permutation test", "diversityperm.html", QSize(460, 420));
    divpermGrid = addClientGrid("divpermGrid");
    divpermGrid->setDefaultColWidth(100);
    divpermGrid->setSize(4, 12);
    unbiasCheck = ui::added(client()->layout(), ui::checkBox("Unbiased", "unbiasCheck", client()));
    registerComputeControl(unbiasCheck);
    connect(unbiasCheck, &QCheckBox::toggled, this, [this] { compute(); });
}

void TdivcompareForm::execute()
{
    numlib::TmyarrayP fetched =
        select(ui::fetch::array, [](const numlib::Tmyarray& a) { return dp::check(a.arr, a.numrows, a.numcolumns); });
    if (!fetched)
        return;
    arr = std::move(fetched);
    auto input = std::make_shared<dp::Input>();
    input->m = arr->numrows;
    setlength(input->x1, input->m + 1);
    setlength(input->x2, input->m + 1);
    for (std::int32_t i = 1; i <= input->m; ++i) {
        input->x1[static_cast<std::size_t>(i)] = arr->arr[i][1];
        input->x2[static_cast<std::size_t>(i)] = arr->arr[i][2];
    }
    m_input = input;
    show();
    compute();
}

void TdivcompareForm::compute()
{
    if (!m_input)
        return;
    const dp::Options options{.unbiased = unbiasCheck->isChecked()};
    if (!run(ui::held, [&] { m_result = dp::observe(*m_input, options); }))
        return;
    fillGrid();
    if (m_result.stopped)
        return;
    run(
        ui::given(std::pair{m_input, m_result}),
        [](const auto& observed, const base::ProgressCallback& progress) {
            dp::Result r = observed.second;
            dp::permute(*observed.first, r, progress);
            return r;
        },
        [this](dp::Result r) {
            m_result = std::move(r);
            if (!m_result.error.empty())
                ui::showError(m_result.error);
            fillGrid();
        },
        {.random = true, .progress = true, .partial = true});
}

void TdivcompareForm::fillGrid()
{
    const auto g = dp::cells(m_result, arr->colnames[0], arr->colnames[1]);
    divpermGrid->beginUpdate();
    divpermGrid->clearCells();
    divpermGrid->setSize(4, 12);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 12; ++r)
            divpermGrid->setCell(c, r, g[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)]);
    divpermGrid->endUpdate();
}
