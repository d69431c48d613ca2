/*
 * Shows the regression of several dependent columns on one x as a plot, a report and a grid. A run
 * stores the selection, its filled copy and the result together in m_shown, and the plot and the
 * grid are drawn from that store whenever a control changes. Until a first fit succeeds the store
 * is empty and both drawing methods do nothing.
 */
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
    TabControl1()->setObjectName("TabControl1");
    m_page = views::addVariatePage(*this, grc, QSize(376, 345));
    // These members repeat the widget pointers of m_page, which the shared view functions use;
    // both refer to the same widgets.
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
    describe(description);

    // Variate and labels affect only the plot, and gridCombo only the table, so no change here
    // repeats the fit.
    connect(varCombo, &QComboBox::currentIndexChanged, this, [this] { columnsPlot(); });
    connect(labelsCheck, &QCheckBox::toggled, this, [this] { columnsPlot(); });
    connect(gridCombo, &QComboBox::currentIndexChanged, this, [this] { fillTable(); });
}

TlinmultivarForm::~TlinmultivarForm() = default;

void TlinmultivarForm::execute()
{
    // The fit works on a copy whose missing values it fills; a fit that fails
    // is shown once and leaves the window as it was.
    struct Fitted {
        TarrayDD arr;
        mv::Result result;
        std::string error;
    };
    run(
        ui::selection(ui::fetch::array, [](const numlib::Tmyarray& a) { return mv::check(a); }),
        [](const numlib::Tmyarray& a) {
            // The copy is needed because compute writes column means into missing cells, while the
            // views also need the selection with its gaps.
            Fitted f{a.arr, {}, {}};
            f.result = mv::compute(f.arr, a.numrows, a.numcolumns);
            f.error = f.result.error;
            return f;
        },
        [this](Fitted fitted, numlib::Tmyarray a) {
            // The store is replaced as a whole before any widget is filled, since columnsPlot and
            // fillTable read from it.
            m_shown = std::make_unique<Shown>(Shown{std::make_unique<numlib::Tmyarray>(std::move(a)),
                                                    std::move(fitted.arr), std::move(fitted.result)});
            // Filling the combo sends no signal, so the plot has to be drawn explicitly below.
            views::fillVariates(m_page, *m_shown->orgarr);
            stat_HTMLText->setText(mv::report(m_shown->result));
            columnsPlot();
            fillTable();
        });
}

void TlinmultivarForm::columnsPlot()
{
    // An empty combo has index -1, which would give no valid fit.
    if (!m_shown || varCombo->currentIndex() < 0)
        return;
    const numlib::Tmyarray& a = *m_shown->orgarr;
    // Variates count from 1: combo index 0 is k = 1, which is fits[0] and array column 2.
    const int k = varCombo->currentIndex() + 1;
    const mv::VarFit& f = m_shown->result.fits[static_cast<std::size_t>(k - 1)];
    grc.plot([this] { columnsPlot(); });
    views::showFit(m_page, f);
    views::plotVariate(*grc, a, m_shown->arr, f, k, labelsCheck->isChecked());
    graph::drawgraph(*grc);
}

void TlinmultivarForm::fillTable()
{
    if (!m_shown)
        return;
    // The index of gridCombo is passed directly as the view number, so the order of its entries
    // matters.
    Grid1->setCells(
        views::numbersTable(*m_shown->orgarr, m_shown->arr, m_shown->result.fits, gridCombo->currentIndex()));
}
