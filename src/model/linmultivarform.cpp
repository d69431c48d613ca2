#include "model/linmultivarform.h"

#include "model/linmultivarviews.h"

#include "graph/core/builders.h"
#include "graph/core/grcontext.h"
#include "graph/core/lines.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "numlib/numcore.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace mv = model::linmultivar;
namespace views = model::linmultivarviews;

TlinmultivarForm::TlinmultivarForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe("Multivariate linear regression (1 independent, n dependent)", "linearmod-1indep.html");
    TabControl1()->setObjectName("TabControl1");
    m_page = views::addVariatePage(*this, grc, QSize(376, 345));
    PaintBox1 = grc.box();
    varCombo = m_page.varCombo;
    labelsCheck = m_page.labelsCheck;
    slopeLabel = m_page.slopeLabel;
    intLabel = m_page.intLabel;
    erraLabel = m_page.erraLabel;
    errbLabel = m_page.errbLabel;
    rLabel = m_page.rLabel;
    pLabel = m_page.pLabel;
    stat_HTMLText = addReportPage("Statistics", "stat_HTMLText");
    stat_HTMLText->parentWidget()->setObjectName("TabItemStats");
    std::tie(Grid1, gridCombo) = views::addNumbersPage(this);
    TabControl1()->setCurrentIndex(0);
    resize(547, 409 + 40);

    connect(varCombo, &QComboBox::currentIndexChanged, this, [this] { columnsPlot(); });
    connect(labelsCheck, &QCheckBox::toggled, this, [this] { columnsPlot(); });
    connect(gridCombo, &QComboBox::currentIndexChanged, this, [this] { filltable(); });
}

TlinmultivarForm::~TlinmultivarForm() = default;

void TlinmultivarForm::execute()
{
    numlib::TmyarrayP fetched = select(ui::fetch::array, [](const numlib::Tmyarray& a) { return mv::check(a); });
    if (!fetched)
        return;
    auto shown = std::make_unique<Shown>();
    shown->arr = fetched->arr;
    const int M = fetched->numrows, N = fetched->numcolumns;
    // The fit shows its own error; what the window shows is then the run
    // before's.
    if (!run(ui::held, [&] { shown->result = mv::compute(shown->arr, M, N); }))
        return;
    if (!shown->result.error.empty()) {
        if (isVisible())
            markStale(shown->result.error);
        return;
    }
    shown->orgarr = std::move(fetched);
    m_shown = std::move(shown);
    views::fillVariates(m_page, *m_shown->orgarr);
    stat_HTMLText->setText(mv::report(m_shown->result));
    columnsPlot();
    filltable();
    show();
}

void TlinmultivarForm::columnsPlot()
{
    if (!m_shown || varCombo->currentIndex() < 0)
        return;
    const numlib::Tmyarray& a = *m_shown->orgarr;
    const int k = varCombo->currentIndex() + 1;
    const mv::VarFit& f = m_shown->result.fits[static_cast<std::size_t>(k - 1)];
    grc.plot([this] { columnsPlot(); });
    views::showFit(m_page, f);
    views::plotVariate(*grc, a, m_shown->arr, f, k, labelsCheck->isChecked());
    graph::drawgraph(*grc);
}

void TlinmultivarForm::filltable()
{
    if (!m_shown)
        return;
    Grid1->setCells(
        views::numbersTable(*m_shown->orgarr, m_shown->arr, m_shown->result.fits, gridCombo->currentIndex()));
}
