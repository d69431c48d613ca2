/*
 * Runs the red-noise analysis from a window and shows its figures, plot and number table. execute
 * stores a new series and clears the display, compute works on that stored series with the current
 * options, and showResult keeps the outcome, from which the plot and the table are drawn. Ticking
 * a significance line therefore redraws from the stored result without computing again. Either
 * store may still be empty, and the methods that depend on it then return without doing anything.
 */
#include "timeseries/redfitform.h"

#include "base/format.h"
#include "graph/core/builders.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "timeseries/series.h"
#include "ui/controls.h"
#include "ui/fieldgrid.h"
#include "ui/expander.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <span>

namespace redfit = timeseries::redfit;

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF008000u;

QString general(double v, int digits)
{
    return QString::fromStdString(base::formatGeneral(v, digits));
}

} // namespace

TredfitForm::TredfitForm(QWidget* owner) : Frame(owner, description, QSize(419, 380))
{
    QWidget* p = plot.page;

    ui::FieldGrid options(plot.add(new QWidget(p)));
    QWidget* o = options.holder();
    // The position in this list becomes iwin, so the captions must keep the order of kWindowNames
    // and of the window cases in the estimator.
    winCombo = m_options.choice(
        options.add("Window:",
                    ui::comboBox("winCombo", {"Rectangle", "Welch", "Hanning", "Triangle", "Blackman-Harris"}, o)),
        &redfit::Options::iwin);
    // The limits of both spin boxes repeat those of kOversample and kSegments and have to change
    // together with them.
    ofacSpinBox = m_options.whole(options.add("Oversample:", ui::spinBox("ofacSpinBox", 1, 64, 2, o)),
                                  &redfit::Options::ofac, redfit::kOversample);
    segSpinBox = m_options.whole(options.add("Segments:", ui::spinBox("segSpinBox", 1, 10, 2, o)),
                                 &redfit::Options::n50, redfit::kSegments);
    monteCheck = m_options.flag(plot.add(ui::checkBox("Monte Carlo", "monteCheck", p)), &redfit::Options::mctest);
    computeButton = plot.add(ui::pushButton("Compute", "computeButton", p));
    for (QWidget* w : std::initializer_list<QWidget*>{winCombo, ofacSpinBox, segSpinBox, monteCheck, computeButton})
        registerComputeControl(w);
    connect(computeButton, &QPushButton::clicked, this, &TredfitForm::compute);

    Expander1 = plot.add(ui::named(new ui::Expander("Significance lines", p), "Expander1"));
    QWidget* box = Expander1->content();
    // Every significance box is wired to columnsPlot. Before the first result a click has no
    // effect, because columnsPlot returns while nothing is stored.
    const auto check = [this, box](const char* caption, const char* name) {
        QCheckBox* c = ui::checkBox(caption, name, box);
        Expander1->contentLayout()->addWidget(c);
        connect(c, &QCheckBox::toggled, this, [this] { columnsPlot(); });
        return c;
    };
    AR1Check = check("Theoretical AR(1)", "AR1Check");
    // The order has to match the factors array in columnsPlot, which pairs box i with factor i.
    static const char* const chiNames[][2] = {{"80% level chi2", "chi80Check"},
                                              {"90% level chi2", "chi90Check"},
                                              {"95% level chi2", "chi95Check"},
                                              {"99% level chi2", "chi99Check"},
                                              {"Critical level chi2", "chicritCheck"}};
    for (std::size_t i = 0; i < chiChecks.size(); ++i)
        chiChecks[i] = check(chiNames[i][0], chiNames[i][1]);
    // Likewise paired by position, with the levels array in columnsPlot.
    static const char* const mcNames[][2] = {{"80% Monte Carlo", "mc80Check"},
                                             {"90% Monte Carlo", "mc90Check"},
                                             {"95% Monte Carlo", "mc95Check"},
                                             {"99% Monte Carlo", "mc99Check"}};
    for (std::size_t i = 0; i < mcChecks.size(); ++i)
        mcChecks[i] = check(mcNames[i][0], mcNames[i][1]);

    ui::FieldGrid values(plot.add(new QWidget(p)));
    tauLabel = values.value("tau:", "tauLabel");
    bwLabel = values.value("Bandwidth:", "bwLabel");
    alLabel = values.value("False-alarm:", "alLabel");
    Label7 = ui::named(new QLabel("Red-noise test:", values.holder()), "Label7");
    values.span(Label7);
    runsLabel = values.value("Runs:", "runsLabel", &Label8);
    runsintLabel = values.value("5% interval:", "runsintLabel", &Label9);
    registerResultWidgets({tauLabel, bwLabel, alLabel, runsLabel, runsintLabel});
    Label8->setObjectName("Label8");
    Label9->setObjectName("Label9");
    // The runs test starts greyed out and without values; showResult brings it up for results to
    // which it applies.
    for (QLabel* l : {Label7, Label8, Label9})
        l->setEnabled(false);
    runsLabel->setVisible(false);
    runsintLabel->setVisible(false);

    addSettingsButton();
    addNumbersPage({.colWidth = 90});
}

TredfitForm::~TredfitForm() = default;

void TredfitForm::execute()
{
    namespace series = timeseries::series;
    const auto prepared = [](const numlib::Tcolumns& c) {
        // The callback returns an empty string for any pairs, so it adds no refusal of its own to
        // those of readPairs.
        series::ReadPairs read = series::readPairs(c, [](series::Pairs&) { return std::string(); });
        if (!read.error.empty())
            return redfit::Prepared{{}, std::move(read.error)};
        // Two columns mean that the times came from the user, and then the limit on the number of
        // pairs applies.
        return redfit::prepare(std::move(read.pairs), c.numcolumns == 2);
    };
    // The series is kept for Compute; nothing of the earlier series' spectrum
    // stays on display.
    run(ui::selection(ui::fetch::columns, prepared), ui::asIs, [this](redfit::Prepared read) {
        m_input = std::make_shared<const redfit::Input>(std::move(read.input));
        // Has to go along with the plot and grid: if the old result stayed, the next click on a
        // significance box would draw the earlier spectrum again.
        m_result.reset();
        grc.clear();
        Grid1->clearCells();
        Grid1->setSize(0, 0);
        for (QLabel* l : {tauLabel, bwLabel, alLabel, runsLabel, runsintLabel})
            l->setText("-");
        showsNoResults();
    });
}

void TredfitForm::compute()
{
    if (!m_input)
        return;
    const auto read = [this]() -> std::optional<redfit::Options> {
        // The options are read first, then tested against the stored series, since whether a
        // segment has enough points depends on both. An empty return means that no computation
        // starts.
        const std::optional<redfit::Options> options = m_options.read();
        if (!options || ui::refused(redfit::check(*m_input, *options)))
            return std::nullopt;
        return options;
    };
    run(
        ui::asked(read),
        [input = m_input](const redfit::Options& options, const base::ProgressCallback& progress) {
            return redfit::compute(*input, options, progress);
        },
        [this](redfit::Result result) { showResult(std::move(result)); },
        ui::RunOptions{.random = true, .progress = true});
}

void TredfitForm::showResult(redfit::Result result)
{
    // Stored before any widget is touched: unticking a Monte Carlo box below fires its toggled
    // signal, and columnsPlot then already draws the new result instead of the previous one.
    m_result = std::make_shared<const redfit::Result>(std::move(result));
    const redfit::Result& r = *m_result;
    tauLabel->setText(general(r.tau, 5));
    for (QCheckBox* c : mcChecks) {
        // Without Monte Carlo the level arrays are empty, so their boxes are cleared as well as
        // disabled.
        if (!r.mctest)
            c->setChecked(false);
        c->setEnabled(r.mctest);
    }
    for (QLabel* l : {Label7, Label8, Label9})
        l->setEnabled(r.runsApply);
    runsLabel->setVisible(r.runsApply);
    runsintLabel->setVisible(r.runsApply);
    if (r.runsApply) {
        runsLabel->setText(QString::number(r.runs));
        runsintLabel->setText(QString("%1-%2").arg(r.runsLo).arg(r.runsHi));
    }
    bwLabel->setText(general(r.bandwidth, 4));
    // Shown as a confidence level. Segments of 64 points give alcrit = 0.0156 and the label reads
    // 98.44.
    alLabel->setText(general((1.0 - r.alcrit) * 100.0, 4));
    columnsPlot();
    fillGrid();
}

void TredfitForm::columnsPlot()
{
    if (!m_result)
        return;
    const redfit::Result& r = *m_result;
    // The plot is built anew on every call, so a line whose box was unticked disappears simply by
    // not being added.
    graph::setscale(grc.plot("Frequency", "Power"));
    const auto line = [this, &r](const TarrayE& y, std::uint32_t colour) {
        graph::addpolyline(*grc, r.freq, y, 2, colour, graph::DashStyle::Solid, false);
    };
    // The chi-square levels are the theoretical spectrum times a constant, so they follow its
    // shape. Element 0 stays unused, as in the other arrays.
    const auto scaled = [&r](double factor) {
        TarrayE y(r.gredth.size(), 0.0);
        for (std::size_t k = 1; k < y.size(); ++k)
            y[k] = r.gredth[k] * factor;
        return y;
    };
    // Without Monte Carlo the bias correction rests on a single random surrogate and would add its
    // scatter to the curve, so the raw spectrum is drawn. fillGrid makes the same choice, which
    // keeps table and plot in agreement.
    line(r.mctest ? r.gxxc : r.gxx, kBlack);
    if (AR1Check->isChecked())
        line(r.gredth, kRed);
    const double factors[] = {r.fac80, r.fac90, r.fac95, r.fac99, r.faccrit};
    for (std::size_t i = 0; i < chiChecks.size(); ++i)
        if (chiChecks[i]->isChecked())
            line(scaled(factors[i]), kGreen);
    if (r.mctest) {
        const TarrayE* levels[] = {&r.ci80, &r.ci90, &r.ci95, &r.ci99};
        for (std::size_t i = 0; i < mcChecks.size(); ++i)
            if (mcChecks[i]->isChecked())
                line(*levels[i], kRed);
    }
    // Comes after all the lines, so that the axes can take every visible curve into account.
    graph::autoscale(*grc, false, true);
    graph::drawgraph(*grc);
}

void TredfitForm::fillGrid()
{
    if (!m_result)
        return;
    const redfit::Result& r = *m_result;
    // The order of the headers is tied to the column tests below: 0 to 2 are single arrays, 3 to 7
    // the chi-square levels and 8 to 11 the Monte Carlo levels.
    static const char* const headers[] = {"Freq",     "Power",      "Theor.AR(1)", "chi2 80%", "chi2 90%", "chi2 95%",
                                          "chi2 99%", "chi2 crit.", "MoCa 80%",    "MoCa 90%", "Moca 95%", "Moca 99%"};
    // The Monte Carlo levels only where they were computed.
    const std::span<const char* const> shown(headers, r.mctest ? 12 : 8);
    const double factors[] = {r.fac80, r.fac90, r.fac95, r.fac99, r.faccrit};
    const TarrayE* const levels[] = {&r.ci80, &r.ci90, &r.ci95, &r.ci99};
    // Column 3 maps to factor 0 and column 8 to level 0. With 8 headers the last branch is not
    // reached, which matters because the level arrays are empty then.
    fillNumbers(shown, r.nout, 5, [&](int c, std::size_t k) {
        if (c == 0)
            return r.freq[k];
        if (c == 1)
            return r.mctest ? r.gxxc[k] : r.gxx[k];
        if (c == 2)
            return r.gredth[k];
        if (c < 8)
            return r.gredth[k] * factors[c - 3];
        return (*levels[c - 8])[k];
    });
}
