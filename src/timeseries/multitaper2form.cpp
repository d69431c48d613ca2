/*
 * Builds a window that turns one column of numbers into a multitaper spectrum, shown as curves and
 * as a table. execute() fetches and checks the column, spectrum() packs the current settings into
 * a job, and showResult() stores the outcome in m_values and m_result before refreshing both
 * views. The taper, weighting, interval and threshold controls lead to compute(), which needs new
 * numbers, while the check boxes go straight to columnsPlot() and reuse m_result. Both views
 * return at once while no result is held. The spectra and confidence factors are read from index 1
 * upwards, so loops and table rows start there.
 */
#include "timeseries/multitaper2form.h"

#include "base/format.h"
#include "graph/core/builders.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "timeseries/series.h"
#include "ui/controls.h"
#include "ui/fieldgrid.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace multitaper2 = timeseries::multitaper2;

// Curve colours: raw, reshaped, harmonic, confidence levels.
namespace spectrumColour {

constexpr std::uint32_t raw = 0xFF0000FFu;
constexpr std::uint32_t reshaped = 0xFFFF0000u;
constexpr std::uint32_t harmonic = 0xFF000000u;
// The three confidence curves share this colour, so colour alone does not tell 90% from 99%.
constexpr std::uint32_t level = 0xFF008000u;

} // namespace spectrumColour

Tmultitaper2Form::Tmultitaper2Form(QWidget* owner) : Frame(owner, description, QSize(419, 414))
{
    QWidget* p = plot.page;

    auto* tapers = plot.add(ui::groupBox("Number of tapers", "taperGroup", p));
    new QVBoxLayout(tapers);
    taper3Radio = ui::added(tapers->layout(), ui::radioButton("3", "taper3Radio", tapers));
    taper5Radio = ui::added(tapers->layout(), ui::radioButton("5", "taper5Radio", tapers, true));
    auto* type = plot.add(ui::groupBox("Spectrum type", "typeGroup", p));
    new QVBoxLayout(type);
    hiresRadio = ui::added(type->layout(), ui::radioButton("High-res", "hiresRadio", type));
    adaptRadio = ui::added(type->layout(), ui::radioButton("Adaptive", "adaptRadio", type, true));
    // Switching a radio button makes two of them emit toggled, one going off and one coming on.
    // Reacting only to the one coming on gives one run per change.
    for (QRadioButton* radio : {taper3Radio, taper5Radio, hiresRadio, adaptRadio})
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                compute();
        });

    ui::FieldGrid options(plot.add(new QWidget(p)));
    QWidget* o = options.holder();
    // The interval is bound to Options::dt here, which is why choices() leaves that field alone
    // and spectrum() has to go through m_options.read().
    intervalEdit = m_options.real(options.add("Sample interval:", ui::lineEdit("intervalEdit", o)),
                                  &multitaper2::Options::dt, multitaper2::kInterval);
    threshCombo =
        options.add("Reshape thresh.:", ui::comboBox("threshCombo", {"50%", "90%", "95%", "99%", "99.5%", "99.9%"}, o));
    // Index 2 is "95%". It is set before the signal is connected, so building the window does not
    // start a run.
    threshCombo->setCurrentIndex(2);
    connect(intervalEdit, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also arrives when the field merely loses focus. The modified flag limits
        // runs to real edits, and it is cleared before compute() so that a further signal for the
        // same edit does nothing.
        if (intervalEdit->isModified()) {
            intervalEdit->setModified(false);
            compute();
        }
    });
    connect(threshCombo, &QComboBox::currentIndexChanged, this, [this] { compute(); });
    for (QWidget* w :
         std::initializer_list<QWidget*>{taper3Radio, taper5Radio, hiresRadio, adaptRadio, intervalEdit, threshCombo})
        registerComputeControl(w);

    auto* shown = plot.add(ui::groupBox("Plot", "plotGroup", p));
    new QVBoxLayout(shown);
    // Each box is created in its initial state and connected afterwards, so a redraw comes only
    // from later toggles. These boxes are not registered as compute controls because they change
    // no number.
    const auto check = [this, shown](const char* caption, const char* name, bool checked) {
        QCheckBox* c = ui::added(shown->layout(), ui::checkBox(caption, name, shown, checked));
        connect(c, &QCheckBox::toggled, this, [this] { columnsPlot(); });
        return c;
    };
    rawCheck = check("Raw spectrum", "rawCheck", true);
    resCheck = check("Reshaped", "resCheck", false);
    harmCheck = check("Harmonic", "harmCheck", false);
    c90Check = check("90% confidence", "c90Check", false);
    c95Check = check("95% confidence", "c95Check", true);
    c99Check = check("99% confidence", "c99Check", false);

    addSettingsButton();
    addNumbersPage({.colWidth = 90});
}

Tmultitaper2Form::~Tmultitaper2Form() = default;

void Tmultitaper2Form::execute()
{
    run(
        ui::selection(ui::fetch::columns,
                      [this](const numlib::Tcolumns& c) {
                          timeseries::series::Values v =
                              timeseries::series::oneColumnValues(c, 2, base::kMoreThanOneValue);
                          // The length check for the chosen tapers runs only on a column that was
                          // accepted, so an earlier message is not overwritten.
                          if (v.error.empty())
                              v.error = multitaper2::check(v.values, choices().tapers);
                          // A refused selection carries a null pointer next to its message.
                          // spectrum() and its job dereference the pointer unchecked, so they must
                          // only be given a series without an error.
                          if (!v.error.empty())
                              return Series{nullptr, std::move(v.error)};
                          // The values are shared and constant, so the run and the window can hold
                          // the same vector without copying it.
                          return Series{std::make_shared<const std::vector<double>>(std::move(v.values)), {}};
                      }),
        ui::fresh([this](const Series& series) { return spectrum(series); }),
        [this](multitaper2::Result result, const Series& series) { showResult(std::move(result), series); },
        ui::RunOptions{.progress = true});
}

void Tmultitaper2Form::compute()
{
    rerun();
}

multitaper2::Options Tmultitaper2Form::choices() const
{
    multitaper2::Options options;
    // Anything other than the "3" button counts as 5 tapers.
    options.tapers = taper3Radio->isChecked() ? 3 : 5;
    options.adaptive = adaptRadio->isChecked();
    // The list counts from 0 and iper from 1, so the default "95%" at index 2 gives 3.
    options.iper = threshCombo->currentIndex() + 1;
    return options;
}

std::optional<Tmultitaper2Form::Spectrum> Tmultitaper2Form::spectrum(const Series& series)
{
    // The values held are refused by their check for the tapers chosen now.
    const std::optional<multitaper2::Options> options = m_options.read(choices());
    // The length is checked again because the tapers may have changed since the fetch: a column
    // accepted for 3 may be too short for 5. A refused interval ends the test first, so options is
    // not dereferenced when empty.
    if (!options || ui::refused(multitaper2::check(*series.values, options->tapers)))
        return std::nullopt;
    // The options are copied into the job, which reads no control, so changes made while it runs
    // cannot mix into its result.
    return [o = *options](const Series& s, const base::ProgressCallback& progress) {
        return multitaper2::compute(*s.values, o, progress);
    };
}

void Tmultitaper2Form::showResult(multitaper2::Result result, const Series& series)
{
    m_values = series.values;
    // The result is held as a shared constant because the table's cell source keeps its own
    // reference to it.
    m_result = std::make_shared<const multitaper2::Result>(std::move(result));
    columnsPlot();
    fillTable();
}

void Tmultitaper2Form::columnsPlot()
{
    // A check box can be toggled before the first run has delivered anything.
    if (!m_result)
        return;
    const multitaper2::Result& r = *m_result;
    grc.plot("Frequency", {});
    grc->ylabeltext = "Power";
    graph::setscale(*grc);
    // Slot 0 is only padding and the first frequency, 0, sits at index 1. With nf0 = 3 and df =
    // 0.01, x holds 0, 0, 0.01, 0.02.
    TarrayE x(static_cast<std::size_t>(r.nf0) + 1, 0.0);
    for (std::int32_t i = 1; i <= r.nf0; ++i)
        x[static_cast<std::size_t>(i)] = (i - 1) * r.df;
    const auto line = [this, &x](const TarrayE& y, std::uint32_t colour) {
        graph::addpolyline(*grc, x, y, 2, colour, graph::DashStyle::Solid, false);
    };
    // A confidence curve is the background spectrum times one factor: a background of 4 with a
    // factor of 2 is drawn at 8.
    const auto level = [&r](double factor) {
        TarrayE y(r.specback0.size(), 0.0);
        for (std::size_t j = 1; j < y.size(); ++j)
            y[j] = factor * r.specback0[j];
        return y;
    };
    if (rawCheck->isChecked())
        line(r.specraw0, spectrumColour::raw);
    if (resCheck->isChecked())
        line(r.specresh0, spectrumColour::reshaped);
    if (harmCheck->isChecked())
        line(r.harmonic0, spectrumColour::harmonic);
    // The numbers are positions in r.conf and must agree with the c - 2 used for the table columns
    // in fillTable().
    const std::pair<QCheckBox*, int> levels[] = {{c90Check, 2}, {c95Check, 3}, {c99Check, 4}};
    for (const auto& [box, k] : levels)
        if (box->isChecked())
            line(level(r.conf[static_cast<std::size_t>(k)]), spectrumColour::level);
    graph::autoscale(*grc, false, true);
    // This follows autoscale() so that the axis begins at frequency 0 whatever start the scaling
    // chose.
    grc->xscalestart = 0.0;
    grc.draw();
}

void Tmultitaper2Form::fillTable()
{
    if (!m_result)
        return;
    // The cell source captures this copy, which keeps the result it reads alive even after a later
    // run replaces m_result.
    auto r = m_result;
    static const char* const headers[] = {"Frequency", "Raw spectrum", "Reshaped", "Harmonic",
                                          "90% sig",   "95% sig",      "99% sig"};
    Grid1->setCellSource(7, r->nf0 + 1, [r](int c, int row) -> std::string {
        if (row == 0)
            return headers[c];
        // Row 0 is the header, so the row number serves directly as the index into arrays used
        // from 1.
        const auto j = static_cast<std::size_t>(row);
        const TarrayE* const spectra[] = {&r->specraw0, &r->specresh0, &r->harmonic0};
        // Column 0 is the frequency, 1 to 3 pick a spectrum, and 4 to 6 scale the background by
        // conf[2] to conf[4]; column 5, for example, uses conf[3], the 95% factor.
        double v = 0.0;
        if (c == 0)
            v = (row - 1) * r->df;
        else if (c <= 3)
            v = (*spectra[c - 1])[j];
        else
            v = r->conf[static_cast<std::size_t>(c - 2)] * r->specback0[j];
        return base::formatGeneral(v, 5);
    });
}
