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
    describe("Multivariate allometry", "multAllometry.html");
    TabControl1()->setObjectName("TabControl1");
    const ui::SidePage plot = addPlotTab(QSize(381, 345));
    plot.page->setObjectName("TabItemPlot");
    plot.add(new QLabel("Var. % on PC1:", plot.page));
    varLabel = plot.add(ui::named(new QLabel(plot.page), "varLabel"));
    addSettingsButton();
    Grid1 = addGridPage("Numbers", "Grid1");
    Grid1->parentWidget()->setObjectName("TabItemNumbers");
    TabControl1()->setCurrentIndex(0);
    resize(541, 409 + 40);
}

TmultAllometryForm::~TmultAllometryForm() = default;

void TmultAllometryForm::execute()
{
    numlib::TmyarrayP fetched = select(ui::fetch::array, ma::check);
    if (!fetched)
        return;
    const int M = fetched->numrows, N = fetched->numcolumns;
    auto logs = std::make_shared<TarrayDD>(M + 1, N + 1);
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j)
            (*logs)[i][j] = std::log(fetched->arr[i][j]);
    StringList names(fetched->colnames.begin(), fetched->colnames.begin() + N);
    ui::runTask(
        this, [logs, M, N](const base::ProgressCallback& progress) { return ma::compute(*logs, M, N, progress); },
        [this, names, fetched = std::shared_ptr<numlib::Tmyarray>(std::move(fetched))](ma::Result r) mutable {
            if (!r.error.empty())
                return;
            arr = std::make_unique<numlib::Tmyarray>(std::move(*fetched));
            deliver(std::move(r), names);
        },
        {.random = true, .progress = true});
}

void TmultAllometryForm::deliver(ma::Result r, StringList names)
{
    m_result = std::make_unique<ma::Result>(std::move(r));
    m_names = std::move(names);
    varLabel->setText(QString::fromStdString(numlib::num(m_result->percent, 4)));
    Grid1->setCells(ma::table(*m_result, m_names));
    columnsplot();
    show();
}

void TmultAllometryForm::columnsplot()
{
    if (!m_result)
        return;
    grc.plot([this] { columnsplot(); });
    ma::plot(*grc, *m_result, m_names);
    graph::drawgraph(*grc);
}
