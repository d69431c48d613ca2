#include "multivariate/cabreconform.h"

#include "base/format.h"
#include "base/messages.h"
#include "multivariate/cabfac.h"
#include "multivariate/constrainedkit.h"
#include "multivariate/tffile.h"
#include "numlib/records.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QLayout>

TcabreconForm::TcabreconForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Reconstruction from CABFAC");
    setHelpPage("cabfac.html#reconstruction");
    resize(340, 420);
    stringGrid1 = ui::named(new ui::ResultGrid(client()), "stringGrid1");
    stringGrid1->setFixedColumn(false);
    stringGrid1->setFixedRow(false);
    stringGrid1->setDefaultColWidth(150);
    client()->layout()->addWidget(stringGrid1);
    setPageSource(client(), stringGrid1);
}

void TcabreconForm::execute()
{
    numlib::TmyarrayP fetched = select(ui::fetch::array);
    if (!fetched)
        return;
    for (int i = 1; i <= fetched->numrows; ++i)
        for (int j = 1; j <= fetched->numcolumns; ++j)
            if (fetched->arr[i][j] == MISSING) {
                ui::Dialogs::error(base::kMissingNotSupported);
                return;
            }
    const std::optional<QString> path = ui::Dialogs::openFile("Open transfer function", QString());
    if (!path)
        return;
    const numlib::Tmyarray& rec = *fetched;
    bool done = false;
    ui::runOperation(this, [&] {
        const multivariate::tffile::ReadResult file =
            multivariate::tffile::load(path->toStdString(), rec.numcolumns, base::decimalSeparator());
        if (ui::refused(file.error))
            return;
        const TarrayE values = multivariate::cabfac::reconstruct(file.tf, rec.arr, rec.numrows);
        stringGrid1->beginUpdate();
        stringGrid1->clearCells();
        stringGrid1->setSize(2, rec.numrows);
        for (int s = 1; s <= rec.numrows; ++s) {
            stringGrid1->setCell(0, s - 1, multivariate::constrainedkit::entryOf(rec.rownames, s - 1));
            stringGrid1->setCell(1, s - 1, numlib::num(values[static_cast<std::size_t>(s)], 3));
        }
        stringGrid1->endUpdate();
        done = true;
    });
    if (done)
        show();
}
