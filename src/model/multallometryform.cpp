/*
 * Runs the allometry analysis from the window and shows its result. execute hands run three steps:
 * reading and checking the selection, the computation on logarithms, and the delivery back to the
 * window. deliver stores the result and names, then fills the label, the table and the plot from
 * them. columnsPlot draws from those stored members, so it can be repeated without a new
 * computation.
 */
#include "model/multallometryform.h"

#include "graph/core/grcontext.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QLabel>
#include <QTabWidget>

#include <cmath>

namespace ma = model::multallometry;

TmultAllometryForm::TmultAllometryForm(QWidget* owner) : graph::PlotWindow(owner)
{
    TabControl1()->setObjectName("TabControl1");
    const ui::SidePage plot = addPlot({.caption = "Plot", .bitmap = QSize(381, 345), .minimum = QSize(200, 200)});
    plot.page->setObjectName("TabItemPlot");
    plot.add(new QLabel("Var. % on PC1:", plot.page));
    varLabel = plot.add(ui::named(new QLabel(plot.page), "varLabel"));
    addSettingsButton();
    addNumbersPage({.pageName = "TabItemNumbers", .fixedColumn = true});
    TabControl1()->setCurrentIndex(0);
    describe(description);
}

TmultAllometryForm::~TmultAllometryForm() = default;

void TmultAllometryForm::execute()
{
    run(
        ui::selection(ui::fetch::array, ma::check),
        [](const numlib::Tmyarray& a, const base::ProgressCallback& progress) {
            const int M = a.numrows, N = a.numcolumns;
            TarrayDD logs(M + 1, N + 1);
            // check has already refused missing, zero and negative cells, so each logarithm is
            // defined.
            for (int i = 1; i <= M; ++i)
                for (int j = 1; j <= N; ++j)
                    logs[i][j] = std::log(a.arr[i][j]);
            return ma::compute(logs, M, N, progress);
        },
        [this](ma::Result r, const numlib::Tmyarray& a) {
            arr = std::make_unique<numlib::Tmyarray>(a);
            deliver(std::move(r), StringList(a.colnames.begin(), a.colnames.begin() + a.numcolumns));
        },
        {.random = true, .progress = true});
}

void TmultAllometryForm::deliver(ma::Result r, StringList names)
{
    // Result and names are stored before columnsPlot runs, since it reads both. A result with an
    // error has no coefficients, so its table holds only the heading row.
    m_result = std::make_unique<ma::Result>(std::move(r));
    m_names = std::move(names);
    varLabel->setText(QString::fromStdString(numlib::num(m_result->percent, 4)));
    Grid1->setCells(ma::table(*m_result, m_names));
    columnsPlot();
    show();
}

void TmultAllometryForm::columnsPlot()
{
    // Nothing is drawn until a first result has arrived.
    if (!m_result)
        return;
    grc.plot([this] { columnsPlot(); });
    ma::plot(*grc, *m_result, m_names);
    graph::drawgraph(*grc);
}
