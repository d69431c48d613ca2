/*
 * Checks a selection, computes its distinctness as a task with the shared generator and progress,
 * and writes the outcome to a grid with one column per sample. The check converts the fetched
 * table into the input of compute; both travel together to the display step, which takes the
 * sample names from the table and the numbers from the result. The grid is sized and labelled
 * before fillGrid adds the values.
 */
#include "diversity/distinctform.h"

#include "diversity/diversity.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/gridfill.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <memory>
#include <optional>

namespace dt = diversity::distinct;

TdistinctForm::TdistinctForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    distinctGrid = addClientGrid("distinctGrid");
    distinctGrid->setDefaultColWidth(90);
    distinctGrid->setSize(2, 7);
}

void TdistinctForm::execute()
{
    // Carries the fetched table and the input built from it past the check. The two early refusals
    // leave both pointers null.
    struct Checked {
        std::shared_ptr<const numlib::Tmyarray> arr;
        std::shared_ptr<const dt::Input> input;
        std::string error;
    };
    const auto check = [](numlib::TmyarrayP& fetched) {
        if (fetched->numrows <= 1)
            return Checked{nullptr, nullptr, base::kTwoRowsSelected};
        if (fetched->numgroups == 0)
            return Checked{nullptr, nullptr, dt::kOneGroup};
        auto input = std::make_shared<dt::Input>();
        input->arr = fetched->arr;
        input->M = fetched->numrows;
        input->N = fetched->numcolumns;
        // The order of the group columns becomes the order of levels, so the first one is the
        // lowest and gives the smallest weight.
        const TarrayI* levels[] = {&fetched->group1nums, &fetched->group2nums, &fetched->group3nums,
                                   &fetched->group4nums, &fetched->group5nums, &fetched->group6nums};
        for (int k = 0; k < fetched->numgroups && k < 6; ++k)
            input->labels.push_back(*levels[k]);
        // Evaluated before the return statement moves input away. The table itself is moved out of
        // fetched, so fetched must not be used after that.
        std::string error = dt::check(*input);
        return Checked{std::shared_ptr<const numlib::Tmyarray>(std::move(fetched)), std::move(input), std::move(error)};
    };
    // The selection becomes the window's with its grid.
    run(
        ui::selection(ui::fetch::array, check),
        [](const Checked& in, const base::ProgressCallback& progress) { return dt::compute(*in.input, progress); },
        [this](const dt::Result& result, const Checked& in) {
            // Replaced first, since the sizes and names below are read from it.
            arr = in.arr;
            ui::refill(*distinctGrid, arr->numcolumns + 1, 7, [&] {
                // These six labels must keep the order of the values array in fillGrid.
                const char* const labels[] = {"Diversity",    "Lower limit", "Upper limit",
                                              "Distinctness", "Lower limit", "Upper limit"};
                for (int r = 1; r <= 6; ++r)
                    distinctGrid->setCell(0, r, labels[r - 1]);
                for (int s = 1; s <= arr->numcolumns; ++s)
                    distinctGrid->setCell(s, 0, arr->colnames[static_cast<std::size_t>(s) - 1]);
            });
            fillGrid(result);
        },
        {.random = true, .progress = true});
}

void TdistinctForm::fillGrid(const dt::Result& r)
{
    distinctGrid->beginUpdate();
    for (std::size_t s = 0; s < r.samples.size(); ++s) {
        const dt::Sample& x = r.samples[s];
        // No values are written for a sample with fewer than two species. compute appends an entry
        // for it too, so s + 1 remains the right grid column for those after it.
        if (!x.valid)
            continue;
        const double values[] = {x.delta, x.deltaLo, x.deltaHi, x.deltaStar, x.starLo, x.starHi};
        for (int row = 1; row <= 6; ++row)
            distinctGrid->setCell(static_cast<int>(s) + 1, row, diversity::alpha::shown(values[row - 1], 4));
    }
    distinctGrid->endUpdate();
}
