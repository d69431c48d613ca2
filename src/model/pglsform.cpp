#include "model/pglsform.h"

#include "graph/core/builders.h"
#include "graph/core/colormaps.h"
#include "graph/core/grcontext.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pg = model::pgls;

namespace {

constexpr std::uint32_t kBlue = 0xff0000ffu;
constexpr std::uint32_t kRed = 0xffff0000u;
// The bitmap of both plot pages.
constexpr QSize kPlotBitmap(394, 355);

} // namespace

TPGLSForm::TPGLSForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe("Phylogenetic GLS", "PGLS.html", QSize(554, 421));
    TabControl1()->setObjectName("TabControl1");

    PaintBox1 = grc.build(*this, "Plot", "TabItemPlot", kPlotBitmap, "PaintBox1", QSize(200, 200));
    const ui::SidePage plot = grc.side();
    QGroupBox* method = plot.add(ui::groupBox("Method", "GroupBox1", plot.page));
    auto* methods = new QVBoxLayout(method);
    PGLSButton = ui::added(methods, ui::radioButton("PGLS", "PGLSButton", method, true));
    RMAButton = ui::added(methods, ui::radioButton("PhylRMA", "RMAButton", method));
    RMAButton->setEnabled(false);
    plot.add(new QLabel("Tree no.:", plot.page));
    treeSpin = plot.add(ui::spinBox("treeSpin", 1, 1, 1, plot.page));
    QGroupBox* lambda = plot.add(ui::groupBox("Lambda", "GroupBox2", plot.page));
    auto* lambdas = new QVBoxLayout(lambda);
    lambdazeroRadio = ui::added(lambdas, ui::radioButton("0 (=OLS)", "lambdazeroRadio", lambda));
    lambdaoneRadio = ui::added(lambdas, ui::radioButton("1 (full PGLS)", "lambdaoneRadio", lambda, true));
    lambdaoptimRadio = ui::added(lambdas, ui::radioButton("Max likelihood", "lambdaoptimRadio", lambda));
    labelsCheck = plot.add(ui::checkBox("Labels", "labelsCheck", plot.page));
    plot.add(new QLabel("Slope:", plot.page));
    slopeLabel = plot.add(ui::named(new QLabel(plot.page), "slopeLabel"));
    plot.add(new QLabel("Intercept:", plot.page));
    intLabel = plot.add(ui::named(new QLabel(plot.page), "intLabel"));
    grc.addSettingsButton();

    stat_HTMLText = addReportPage("Statistics", "stat_HTMLText");
    stat_HTMLText->parentWidget()->setObjectName("TabItemStats");

    PaintBox2 = grc2.build(*this, "Lambda", "TabItemProfiles", kPlotBitmap, "PaintBox2", QSize(200, 200));
    const ui::SidePage profiles = grc2.side();
    xCheck = profiles.add(ui::checkBox("x", "xCheck", profiles.page));
    yCheck = profiles.add(ui::checkBox("y", "yCheck", profiles.page));
    bothCheck = profiles.add(ui::checkBox("Both", "bothCheck", profiles.page));
    residCheck = profiles.add(ui::checkBox("Residuals", "residCheck", profiles.page, true));
    grc2.addSettingsButton("graphsetButton2");
    TabControl1()->setCurrentIndex(0);

    for (QWidget* w : std::initializer_list<QWidget*>{treeSpin, lambdazeroRadio, lambdaoneRadio, lambdaoptimRadio})
        registerComputeControl(w);
    connect(treeSpin, &QSpinBox::valueChanged, this, [this] { treeSpinChange(); });
    for (QRadioButton* b : {lambdazeroRadio, lambdaoneRadio, lambdaoptimRadio})
        connect(b, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                compute();
        });
    connect(labelsCheck, &QCheckBox::toggled, this, [this] { columnsPlot(); });
    for (QCheckBox* c : {xCheck, yCheck, bothCheck, residCheck})
        connect(c, &QCheckBox::toggled, this, [this] { lambdaplot(); });
}

TPGLSForm::~TPGLSForm() = default;

void TPGLSForm::execute()
{
    struct Checked {
        numlib::TmyarrayP arr;
        std::shared_ptr<pg::Rows> rows;
        std::string error;
    };
    std::optional<Checked> checked = select(ui::fetch::array, [this](numlib::TmyarrayP& fetched) {
        if (std::string error = treesRefusal(); !error.empty())
            return Checked{nullptr, nullptr, std::move(error)};
        auto rows = std::make_shared<pg::Rows>();
        std::string error = pg::selectRows(*fetched, *rows);
        return Checked{std::move(fetched), std::move(rows), std::move(error)};
    });
    if (!checked)
        return;
    arr = std::move(checked->arr);
    m_rows = std::move(checked->rows);
    m_haslambda = false;
    m_profiles.reset();
    {
        const QSignalBlocker b1(lambdaoneRadio), b2(lambdazeroRadio), b3(lambdaoptimRadio), b4(treeSpin);
        lambdaoneRadio->setChecked(true);
        treeSpin->setRange(1, static_cast<int>(m_doc->treeCount()));
        treeSpin->setValue(1);
    }
    treeSpin->setEnabled(true);
    compute();
    show();
}

void TPGLSForm::treeSpinChange()
{
    m_haslambda = false;
    {
        const QSignalBlocker b1(lambdaoneRadio), b2(lambdazeroRadio), b3(lambdaoptimRadio);
        lambdaoneRadio->setChecked(true);
    }
    compute();
}

void TPGLSForm::compute()
{
    if (!arr || !m_rows || !m_doc || m_doc->treeCount() == 0)
        return;
    // The tree shown is switched and the fit made on the GUI thread, both
    // only when a run can start; the first fit then computes the profiles.
    struct Covariance {
        std::shared_ptr<TarrayDD> C;
        double used = 1;
    };
    run(
        ui::asked([this]() -> std::optional<Covariance> {
            const auto k =
                static_cast<std::size_t>(std::clamp(treeSpin->value(), 1, static_cast<int>(m_doc->treeCount())) - 1);
            const numlib::treeT* tree = (*m_doc->mainForest)[k];
            if (!tree || !tree->root)
                return std::nullopt;
            m_shownTree = tree;
            Covariance c{std::make_shared<TarrayDD>()};
            if (ui::refused(pg::covariance(*tree->root, *m_rows, *c.C)))
                return std::nullopt;
            if (m_haslambda && m_profiles)
                c.used = lambdazeroRadio->isChecked()    ? 0.0
                         : lambdaoptimRadio->isChecked() ? m_profiles->lambdamax[3]
                                                         : 1.0;
            return c;
        }),
        [rows = m_rows](const Covariance& c) { return pg::fit(*c.C, *rows, c.used); },
        [this](pg::Fit fit, const Covariance& c) {
            if (m_haslambda) {
                m_fit = fit;
                m_used = c.used;
                m_hasFit = true;
                showResult();
                return;
            }
            // The profiles' messages come before their error.
            run(
                ui::given(std::pair{c.C, m_rows}),
                [](const auto& in, const base::ProgressCallback& progress) {
                    return pg::profiles(*in.first, *in.second, progress);
                },
                [this, fit, used = c.used](pg::Profiles p) {
                    for (const std::string& m : p.messages)
                        ui::showError(m);
                    if (ui::refused(p.error))
                        return;
                    m_profiles = std::make_shared<const pg::Profiles>(std::move(p));
                    m_haslambda = true;
                    m_fit = fit;
                    m_used = used;
                    m_hasFit = true;
                    showResult();
                },
                {.progress = true, .partial = true});
        });
}

void TPGLSForm::showResult()
{
    if (!m_profiles)
        return;
    stat_HTMLText->setText(pg::report(*m_profiles, m_used, m_fit));
    slopeLabel->setText(QString::fromStdString(numlib::num(m_fit.slope, 4)));
    intLabel->setText(QString::fromStdString(numlib::num(m_fit.intercept, 4)));
    columnsPlot();
    lambdaplot();
}

void TPGLSForm::columnsPlot()
{
    if (!arr || !m_rows || !m_hasFit)
        return;
    grc.plot([this] { columnsPlot(); });
    auto& g = *grc;
    const pg::Rows& rows = *m_rows;
    const int n = rows.n();
    g.xlabeltext = arr->colnames.size() > 0 ? arr->colnames[0] : std::string();
    g.ylabeltext = arr->colnames.size() > 1 ? arr->colnames[1] : std::string();
    graph::setscale(g);
    TarrayE x(static_cast<std::size_t>(n) + 1), y(static_cast<std::size_t>(n) + 1);
    StringList symbols, names;
    TarrayCol colours(static_cast<std::size_t>(n) + 1);
    for (int k = 1; k <= n; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        const auto r = static_cast<std::size_t>(rows.index[kk - 1]);
        x[kk] = rows.x[kk - 1];
        y[kk] = rows.y[kk - 1];
        symbols.push_back(r - 1 < arr->rowsymbols.size() ? arr->rowsymbols[r - 1] : std::string());
        names.push_back(r - 1 < arr->rownames.size() ? arr->rownames[r - 1] : std::string());
        colours[kk] = r < arr->rowcolors.size() ? arr->rowcolors[r] : 0xff000000u;
    }
    graph::addpoints(g, x, y, 1, symbols, names, colours, false);
    if (labelsCheck->isChecked())
        graph::addlabels(g, x, y, kBlue, names, true, false);
    const auto [lo, hi] = std::minmax_element(rows.x.begin(), rows.x.end());
    graph::addline(g, *lo, m_fit.intercept + m_fit.slope * *lo, *hi, m_fit.intercept + m_fit.slope * *hi, 1, kRed,
                   graph::DashStyle::Solid, -1);
    graph::autoscale(g, true, true);
    graph::drawgraph(g);
}

void TPGLSForm::lambdaplot()
{
    if (!m_profiles)
        return;
    grc2.plot([this] { lambdaplot(); });
    auto& g = *grc2;
    std::vector<std::uint32_t> colours;
    graph::makecolors(colours, 4, g.discretecolorscheme);
    g.xlabeltext = "Lambda";
    g.ylabeltext = "Log likelihood";
    graph::setscale(g);
    TarrayE lambda(static_cast<std::size_t>(pg::kGrid) + 1);
    for (int i = 1; i <= pg::kGrid; ++i)
        lambda[static_cast<std::size_t>(i)] = (i - 1) / 1000.0;
    g.legendstringlist.clear();
    g.legendcolors.assign(5, 0);
    const std::array<QCheckBox*, 4> boxes{xCheck, yCheck, bothCheck, residCheck};
    int drawn = 0;
    for (std::size_t m = 0; m < 4; ++m) {
        if (!boxes[m]->isChecked())
            continue;
        const std::vector<double>& prof = m_profiles->profile[m];
        double top = -HUGE_VAL;
        for (double v : prof)
            if (!std::isnan(v))
                top = std::max(top, v);
        TarrayE y(static_cast<std::size_t>(pg::kGrid) + 1, MISSING);
        TarrayE x = lambda;
        for (int i = 1; i <= pg::kGrid; ++i) {
            const double v = prof[static_cast<std::size_t>(i - 1)];
            if (std::isnan(v))
                x[static_cast<std::size_t>(i)] = MISSING;
            else
                y[static_cast<std::size_t>(i)] = v - top;
        }
        if (top == -HUGE_VAL)
            continue;
        graph::addpolyline(g, x, y, 1, colours[m], graph::DashStyle::Solid, false);
        g.legendstringlist.push_back(boxes[m]->text().toStdString());
        g.legendcolors[g.legendstringlist.size()] = colours[m];
        ++drawn;
    }
    g.legend = drawn >= 2;
    graph::autoscale(g, false, false);
    g.xscalestart = 0;
    g.xscaleend = 1;
    graph::setscale(g);
    graph::drawgraph(g);
}

void TPGLSForm::treesChanged()
{
    if (!arr || !m_doc)
        return;
    const int n = static_cast<int>(m_doc->treeCount());
    if (n == 0) {
        treeSpin->setEnabled(false);
        return;
    }
    // A compute control: it stays disabled while a run is busy.
    treeSpin->setEnabled(!processing());
    {
        const QSignalBlocker block(treeSpin);
        treeSpin->setRange(1, n);
    }
    // the shown tree still in its place: nothing to recompute
    if ((*m_doc->mainForest)[static_cast<std::size_t>(treeSpin->value() - 1)] != m_shownTree)
        treeSpinChange();
}
