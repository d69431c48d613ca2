#include "diversity/distinctform.h"

#include "diversity/diversity.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/gridfill.h"
#include "ui/heldruns.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <memory>

namespace dt = diversity::distinct;

TdistinctForm::TdistinctForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe("Taxonomic distinctness with pooled 95% conf.", "distinctness.html", QSize(560, 300));
    distinctGrid = addClientGrid("distinctGrid");
    distinctGrid->setDefaultColWidth(90);
    distinctGrid->setSize(2, 7);
}

void TdistinctForm::execute()
{
    numlib::TmyarrayP fetched = select(ui::fetch::array, [](const numlib::Tmyarray& a) {
        return std::string(a.numrows <= 1 ? base::kTwoRowsSelected : "");
    });
    if (!fetched)
        return;
    if (fetched->numgroups == 0) {
        ui::Dialogs::error(dt::kOneGroup);
        return;
    }
    auto input = std::make_shared<dt::Input>();
    input->arr = fetched->arr;
    input->M = fetched->numrows;
    input->N = fetched->numcolumns;
    const TarrayI* levels[] = {&fetched->group1nums, &fetched->group2nums, &fetched->group3nums,
                               &fetched->group4nums, &fetched->group5nums, &fetched->group6nums};
    for (int k = 0; k < fetched->numgroups && k < 6; ++k)
        input->labels.push_back(*levels[k]);
    const std::string error = dt::check(*input);
    if (ui::refused(error))
        return;
    arr = std::move(fetched);
    ui::refill(*distinctGrid, arr->numcolumns + 1, 7, [&] {
        const char* const labels[] = {"Diversity",    "Lower limit", "Upper limit",
                                      "Distinctness", "Lower limit", "Upper limit"};
        for (int r = 1; r <= 6; ++r)
            distinctGrid->setCell(0, r, labels[r - 1]);
        for (int s = 1; s <= arr->numcolumns; ++s)
            distinctGrid->setCell(s, 0, arr->colnames[static_cast<std::size_t>(s) - 1]);
    });
    ui::startWithPartial(
        *this, input, [](const auto& in, const base::ProgressCallback& progress) { return dt::compute(*in, progress); },
        [this](dt::Result r) { fillgrid(r); }, {.random = true, .progress = true});
}

void TdistinctForm::fillgrid(const dt::Result& r)
{
    distinctGrid->beginUpdate();
    for (std::size_t s = 0; s < r.samples.size(); ++s) {
        const dt::Sample& x = r.samples[s];
        if (!x.valid)
            continue;
        const double values[] = {x.delta, x.deltaLo, x.deltaHi, x.deltaStar, x.starLo, x.starHi};
        for (int row = 1; row <= 6; ++row)
            distinctGrid->setCell(static_cast<int>(s) + 1, row, diversity::alpha::shown(values[row - 1], 4));
    }
    distinctGrid->endUpdate();
}
