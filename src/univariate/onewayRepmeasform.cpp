/*
 * Shows a repeated-measures analysis in four tabs: the ANOVA report, Tukey's grid, the Friedman
 * report and the Wilcoxon grid. execute reads the table and computes one Result, and deliver
 * stores it in m_result and fills the tabs. A change in the combo box only calls fillWilcox, which
 * rewrites the Wilcoxon grid from the stored result without computing again.
 */
#include "univariate/onewayRepmeasform.h"

#include "base/messages.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"
#include "univariate/pairgrid.h"
#include "univariate/posthoc.h"

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace owr = univariate::onewayrepmeas;
namespace pgrid = univariate::pairgrid;

namespace {

void gridLook(ui::ResultGrid* grid)
{
    grid->setDefaultRowHeight(20);
    grid->setDefaultColWidth(100);
}

} // namespace

TonewayrepmeasForm::TonewayrepmeasForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    TabControl1()->setObjectName("TabControl1");
    anova_HTMLText = addReportPage("Repeated-measures ANOVA", "anova_HTMLText");
    // The parent of the view is its tab page, and that is the widget named here.
    anova_HTMLText->parentWidget()->setObjectName("TabItemANOVA");
    Grid1 = addGridPage("Tukey's pairwise", "Grid1");
    Grid1->parentWidget()->setObjectName("TabItemTukey");
    Label8 = ui::named(new QLabel("Tukey's Q below the diagonal, p(same) above the diagonal. Significant comparisons "
                                  "are pink.",
                                  Grid1->parentWidget()),
                       "Label8");
    // The cast holds only while the page's layout is a QVBoxLayout.
    static_cast<QVBoxLayout*>(Grid1->parentWidget()->layout())->addWidget(Label8);
    friedman_HTMLText = addReportPage("Friedman test", "friedman_HTMLText");
    friedman_HTMLText->parentWidget()->setObjectName("TabItemFriedman");
    Grid2 = addGridPage("Wilcoxon pairwise", "Grid2");
    Grid2->parentWidget()->setObjectName("TabItemWilcoxon");
    // The order of the entries must match pairwise::Mode, since fillWilcox casts the current index
    // to it.
    mannwhitCombo = pgrid::pairCombo("mannwhitCombo", "Wilcoxon W", Grid2->parentWidget());
    pgrid::rowAbove(Grid2)->addWidget(mannwhitCombo, 0, Qt::AlignLeft);
    gridLook(Grid1);
    gridLook(Grid2);
    TabControl1()->setCurrentIndex(0);
    connect(mannwhitCombo, &QComboBox::currentIndexChanged, this, [this] { fillWilcox(); });
}

void TonewayrepmeasForm::execute()
{
    run(
        ui::selection(ui::fetch::array,
                      [](const numlib::Tmyarray& a) {
                          // The table needs at least three rows and two columns, as the text of
                          // kSize says.
                          return univariate::twowaynorep::readTable(a, 3, 2, owr::kSize, owr::kMissing);
                      }),
        [](const univariate::twowaynorep::TableRead& read, const base::ProgressCallback& progress) {
            // The run is marked random because the permutation test inside compute draws from the
            // shared generator.
            owr::Result r = owr::compute(read.table, owr::Options{}, progress);
            // The message does not end the run: the result is still returned, so the Friedman and
            // Wilcoxon tabs get filled.
            if (!r.anovaError.empty())
                base::showError(r.anovaError);
            return r;
        },
        [this](owr::Result r) { deliver(std::move(r)); }, {.random = true});
}

// The Friedman and Wilcoxon parts stand without the ANOVA; an ANOVA that
// failed says so where its report was, and its Tukey grid is emptied.
void TonewayrepmeasForm::deliver(owr::Result r)
{
    // The result must be stored first, because fillWilcox at the end reads m_result and not the
    // parameter.
    m_result = std::move(r);
    const owr::Result& res = *m_result;
    if (res.anovaError.empty()) {
        anova_HTMLText->setText(owr::anovaReport(res));
        pgrid::shapeGrid(Grid1, res.names);
        pgrid::writeCells(Grid1, univariate::posthoc::tukeycells(res.anova.tukeyQ, res.anova.tukeyP, res.k));
    } else {
        anova_HTMLText->setText(QString::fromStdString("No ANOVA: " + res.anovaError));
        // Clearing and shrinking the grid removes the previous table's comparisons, which would
        // otherwise stay beside the new failure text.
        Grid1->clearCells();
        Grid1->setSize(0, 0);
    }
    friedman_HTMLText->setText(owr::friedmanReport(res));
    // The grid takes its size and names from the new result before any cells are written.
    pgrid::shapeGrid(Grid2, res.names);
    fillWilcox();
}

void TonewayrepmeasForm::fillWilcox()
{
    // The combo box can change before the first result has arrived, and then there is nothing to
    // show.
    if (!m_result)
        return;
    pgrid::writeCells(Grid2, owr::wilcoxonCells(m_result->wilcoxon, m_result->k,
                                                static_cast<numlib::pairwise::Mode>(mannwhitCombo->currentIndex())));
}
