/*
 * Runs the two-sample test as a task and shows it in a grid. execute() gives run() three steps:
 * one checks the fetched selection and copies it into samples, one computes the result, and one
 * stores it and fills the grid. Toggling the checkbox goes through compute(), which reruns the
 * test.
 */
#include "diversity/divcompareform.h"

#include "base/messages.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace dp = diversity::divperm;

TdivcompareForm::TdivcompareForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    divpermGrid = addClientGrid("divpermGrid");
    divpermGrid->setDefaultColWidth(100);
    divpermGrid->setSize(4, 12);
    unbiasCheck = ui::added(client()->layout(), ui::checkBox("Unbiased", "unbiasCheck", client()));
    registerComputeControl(unbiasCheck);
    connect(unbiasCheck, &QCheckBox::toggled, this, [this] { compute(); });
}

void TdivcompareForm::execute()
{
    const auto samples = [](numlib::TmyarrayP& fetched) {
        std::string error = dp::check(fetched->arr, fetched->numrows, fetched->numcolumns);
        if (!error.empty())
            return Samples{nullptr, nullptr, std::move(error)};
        auto input = std::make_shared<dp::Input>();
        input->m = fetched->numrows;
        // One extra element keeps the 1-based indexing that the test functions expect.
        setlength(input->x1, input->m + 1);
        setlength(input->x2, input->m + 1);
        for (std::int32_t i = 1; i <= input->m; ++i) {
            input->x1[static_cast<std::size_t>(i)] = fetched->arr[i][1];
            input->x2[static_cast<std::size_t>(i)] = fetched->arr[i][2];
        }
        // The selection is moved only now, because the checks and the copying loop still read it.
        return Samples{std::shared_ptr<const numlib::Tmyarray>(std::move(fetched)), std::move(input), {}};
    };
    // The observed statistics, then the random tables unless a total was 0.
    // A failed permutation is told and the statistics are still shown.
    const auto test = [this] {
        // The checkbox is read before the inner function is built, and that function carries a
        // copy of the options, so the computation never touches the widget.
        const dp::Options options{.unbiased = unbiasCheck->isChecked()};
        return [options](const Samples& s, const base::ProgressCallback& progress) {
            Tested t{dp::observe(*s.input, options)};
            if (!t.result.stopped)
                dp::permute(*s.input, t.result, progress);
            if (!t.result.error.empty())
                base::showError(t.result.error);
            return t;
        };
    };
    run(ui::selection(ui::fetch::array, samples), ui::fresh(test),
        [this](Tested t, const Samples& s) {
            // The selection is stored together with the result, since fillGrid() takes the column
            // names from it.
            arr = s.arr;
            m_result = std::move(t.result);
            fillGrid();
        },
        {.random = true, .progress = true});
}

void TdivcompareForm::compute()
{
    rerun();
}

void TdivcompareForm::fillGrid()
{
    // Names count from 0 while data columns count from 1, so colnames[0] belongs to the values in
    // x1.
    const auto g = dp::cells(m_result, arr->colnames[0], arr->colnames[1]);
    divpermGrid->beginUpdate();
    divpermGrid->clearCells();
    divpermGrid->setSize(4, 12);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 12; ++r)
            divpermGrid->setCell(c, r, g[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)]);
    divpermGrid->endUpdate();
}
