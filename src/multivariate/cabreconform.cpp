/*
 * Applies a saved transfer function to the selected samples and lists one value for each.
 * execute() refuses missing cells, asks for the file, loads and applies it in the computing step,
 * and fills the grid last. Each step hands its error on as text, so the grid is touched only with
 * finished values.
 */
#include "multivariate/cabreconform.h"

#include "base/format.h"
#include "base/refusals.h"
#include "multivariate/cabfac.h"
#include "multivariate/constrainedkit.h"
#include "multivariate/tffile.h"
#include "numlib/cellchecks.h"
#include "numlib/records.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/resultgrid.h"

#include <QLayout>

#include <optional>
#include <string>

TcabreconForm::TcabreconForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    stringGrid1 = ui::named(new ui::ResultGrid(client()), "stringGrid1");
    // The grid has no headings: row 0 is already the first sample and column 0 its name.
    stringGrid1->setFixedColumn(false);
    stringGrid1->setFixedRow(false);
    stringGrid1->setDefaultColWidth(150);
    client()->layout()->addWidget(stringGrid1);
    setPageSource(client(), stringGrid1);
}

void TcabreconForm::execute()
{
    struct Job {
        numlib::TmyarrayP record;
        QString path;
        std::string error;
    };
    struct Reconstruction {
        std::string error;
        TarrayE values;
    };
    // A selection with a missing cell is refused before the file is asked for.
    const auto ask = [](numlib::TmyarrayP& fetched) -> std::optional<Job> {
        const numlib::Tmyarray& a = *fetched;
        // This job has a null record, which the later steps would dereference; its error must
        // therefore end the run first.
        if (numlib::anymissing(a.arr, a.numrows, a.numcolumns))
            return Job{nullptr, {}, base::kMissingNotSupported};
        std::optional<QString> path = ui::Dialogs::openFile("Open transfer function", QString());
        if (!path)
            return std::nullopt;
        return Job{std::move(fetched), std::move(*path), {}};
    };
    run(
        ui::selection(ui::fetch::array, ask),
        [](const Job& j) {
            const numlib::Tmyarray& rec = *j.record;
            // The column count is passed along so that the file can be checked against the
            // selection. The decimal separator is the one saveButtonClick() in the factor analysis
            // window writes with.
            multivariate::tffile::ReadResult file =
                multivariate::tffile::load(j.path.toStdString(), rec.numcolumns, base::decimalSeparator());
            if (!file.error.empty())
                return Reconstruction{std::move(file.error), {}};
            return Reconstruction{{}, multivariate::cabfac::reconstruct(file.tf, rec.arr, rec.numrows)};
        },
        [this](Reconstruction r, Job&& j) {
            const numlib::Tmyarray& rec = *j.record;
            stringGrid1->beginUpdate();
            stringGrid1->clearCells();
            stringGrid1->setSize(2, rec.numrows);
            for (int s = 1; s <= rec.numrows; ++s) {
                stringGrid1->setCell(0, s - 1, multivariate::constrainedkit::entryOf(rec.rownames, s - 1));
                // Values count from 1 and grid rows from 0, so sample 1 goes to row 0.
                stringGrid1->setCell(1, s - 1, numlib::num(r.values[static_cast<std::size_t>(s)], 3));
            }
            stringGrid1->endUpdate();
        });
}
