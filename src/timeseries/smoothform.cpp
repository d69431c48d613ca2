/*
 * Runs the smoother window: a selected column is copied, smoothed by the chosen filter, then drawn
 * and listed. execute starts from a new selection, while a changed option goes through compute,
 * which reruns the smoothing. The pointer m_vec ties these together: smoothing and showResult
 * compare it with the column in hand to tell a new series, which gets default options, from a
 * rerun, which reads the controls. showResult therefore updates the controls before it stores the
 * new pointer, and the plot and grid work from the stored result.
 */
#include "timeseries/smoothform.h"

#include "base/format.h"
#include "graph/core/builders.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "timeseries/series.h"
#include "ui/controls.h"
#include "ui/fieldgrid.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

namespace smooth = timeseries::smooth;

TsmoothForm::TsmoothForm(QWidget* owner) : Frame(owner, description, QSize(381, 345))
{
    QWidget* p = plot.page;
    plot.add(new QLabel("Smoother", p));
    // The order of the entries must match the values of smooth::Filter, because enableControls
    // casts the combo index straight to that type.
    filtertypeCombo =
        m_options.choice(plot.add(ui::comboBox("filtertypeCombo",
                                               {"Moving average", "Gaussian", "Moving median", "AR1 (exponential)",
                                                "Savitzky-Golay 2", "Savitzky-Golay 4", "Non-local means"},
                                               p)),
                         &smooth::Options::filter);
    ui::FieldGrid fields(plot.add(new QWidget(p)));
    QWidget* f = fields.holder();
    const auto caption = [f](const char* text, const char* name) { return ui::named(new QLabel(text, f), name); };
    avnLabel = caption("Points:", "avnLabel");
    // The range is the single value 3 until a series arrives; showResult then raises the maximum
    // to the one proposed for that series.
    avnSpin = fields.add(avnLabel, ui::spinBox("avnSpin", 3, 3, 3, f));
    // Steps of 2 from 3 stay on odd window widths; a typed even number is raised by one inside
    // smooth::compute, so 4 smooths like 5.
    avnSpin->setSingleStep(2);
    searchLabel = caption("Search:", "searchLabel");
    searchSpin = m_options.whole(fields.add(searchLabel, ui::spinBox("searchSpin", 3, 999999, 7, f)),
                                 &smooth::Options::search, smooth::kSearch);
    searchSpin->setSingleStep(2);
    alphaLabel = caption("Alpha:", "alphaLabel");
    alphaSpin = fields.add(alphaLabel, ui::named(new QDoubleSpinBox(f), "alphaSpin"));
    alphaSpin->setRange(0.0, 0.99);
    alphaSpin->setSingleStep(0.01);
    alphaSpin->setDecimals(2);
    alphaSpin->setValue(0.5);
    lambdaLabel = caption("Lambda:", "lambdaLabel");
    lambdaEdit = m_options.real(fields.add(lambdaLabel, ui::lineEdit("lambdaEdit", f)), &smooth::Options::lambda,
                                smooth::kLambda);
    origCheck = plot.add(ui::checkBox("Plot original values", "origCheck", p));
    flipCheck = plot.add(ui::checkBox("Flip axes", "flipCheck", p));
    addSettingsButton();
    addNumbersPage({.colWidth = 120, .pageName = "ScrollBox1"});
    Grid1->setFixedRow(false);

    for (QWidget* w : std::initializer_list<QWidget*>{filtertypeCombo, avnSpin, searchSpin, alphaSpin, lambdaEdit})
        registerComputeControl(w);
    connect(filtertypeCombo, &QComboBox::currentIndexChanged, this, &TsmoothForm::compute);
    connect(avnSpin, &QSpinBox::valueChanged, this, &TsmoothForm::compute);
    connect(searchSpin, &QSpinBox::valueChanged, this, &TsmoothForm::compute);
    connect(alphaSpin, &QDoubleSpinBox::valueChanged, this, &TsmoothForm::compute);
    // A typed lambda counts once it is committed (Enter, or the focus leaves).
    connect(lambdaEdit, &QLineEdit::editingFinished, this, [this] {
        // Only an edit by the user sets the modified flag. Clearing it before computing keeps one
        // edit from running twice, since Enter and the later loss of focus can both emit
        // editingFinished.
        if (lambdaEdit->isModified()) {
            lambdaEdit->setModified(false);
            compute();
        }
    });
    // These two boxes change only the drawing, so they redraw the stored result without smoothing
    // again.
    connect(origCheck, &QCheckBox::toggled, this, &TsmoothForm::columnsPlot);
    connect(flipCheck, &QCheckBox::toggled, this, &TsmoothForm::columnsPlot);
    enableControls();
}

TsmoothForm::~TsmoothForm() = default;

void TsmoothForm::execute()
{
    run(
        ui::selection(ui::fetch::columns,
                      [](const numlib::Tcolumns& c) {
                          Column read;
                          // The 3 is a minimum of rows, with MISSING cells counted, so fewer valid
                          // values can still pass.
                          read.error = timeseries::series::checkOneColumn(c, 3);
                          if (!read.error.empty())
                              return read;
                          const numlib::Tcolumn& column = *c.columnlist[0];
                          read.n = column.nall;
                          // Copies elements 0 to n, keeping the 1-based layout. Each fetch makes a
                          // new shared vector, so even the same column selected again has a
                          // different pointer and counts as a new series.
                          read.vec =
                              std::make_shared<const TarrayE>(column.vec.begin(), column.vec.begin() + read.n + 1);
                          read.proposal = smooth::propose(*read.vec, read.n);
                          return read;
                      }),
        ui::fresh([this](const Column& c) { return smoothing(c); }),
        [this](smooth::Result result, const Column& c) { showResult(std::move(result), c); },
        ui::RunOptions{.progress = true});
}

smooth::Options TsmoothForm::controls() const
{
    smooth::Options o;
    // Points and alpha are read by hand because, unlike the filter, search and lambda, they were
    // not bound to m_options in the constructor.
    o.points = avnSpin->value();
    o.alpha = alphaSpin->value();
    return m_options.current(o);
}

std::optional<TsmoothForm::Smoothing> TsmoothForm::smoothing(const Column& c)
{
    smooth::Options o = controls();
    // m_vec still points to the series shown before, so a different pointer means a new selection.
    // Its run must not use the points, alpha and lambda left in the controls from the old series;
    // it takes the defaults that showResult later puts there. Filter and search keep their current
    // settings.
    if (c.vec != m_vec) {
        o.points = 3;
        o.alpha = 0.5;
        o.lambda = c.proposal.lambda;
    } else if (const std::optional<smooth::Options> read = m_options.read(o)) {
        o = *read;
    } else {
        // When the options cannot be read, no calculation is handed back.
        return std::nullopt;
    }
    // The options are captured by value, so changing a control during the run does not alter the
    // calculation under way.
    return [o](const Column& column, const base::ProgressCallback& progress) {
        return smooth::compute(*column.vec, column.n, o, progress);
    };
}

void TsmoothForm::enableControls()
{
    const auto f = static_cast<smooth::Filter>(filtertypeCombo->currentIndex());
    // The exponential filter is the one that has no window and the only one that uses alpha, so a
    // single flag switches both pairs of controls in opposite directions.
    const bool points = f != smooth::Filter::Exponential;
    const bool nlm = f == smooth::Filter::NonLocalMeans;
    avnLabel->setEnabled(points);
    avnSpin->setEnabled(points);
    searchLabel->setEnabled(nlm);
    searchSpin->setEnabled(nlm);
    alphaLabel->setEnabled(!points);
    alphaSpin->setEnabled(!points);
    lambdaLabel->setEnabled(nlm);
    lambdaEdit->setEnabled(nlm);
}

void TsmoothForm::compute()
{
    enableControls();
    rerun();
}

void TsmoothForm::showResult(smooth::Result result, const Column& c)
{
    if (c.vec != m_vec) {
        // Without the blockers, setMaximum and setValue could emit valueChanged and start another
        // run through compute while m_vec still names the old series.
        const QSignalBlocker b1(avnSpin), b2(alphaSpin), b3(lambdaEdit);
        avnSpin->setMaximum(c.proposal.maxPoints);
        avnSpin->setValue(3);
        alphaSpin->setValue(0.5);
        // The proposed lambda was already rounded by the same three-digit format, so the text
        // shown matches the number used: a range of 12.3456 gives 1.23 in both places.
        m_options.put(lambdaEdit, QString::fromStdString(base::formatGeneral(c.proposal.lambda, 3)));
    }
    m_n = c.n;
    // Stored only after the comparison above; from here on, reruns of this column count as the
    // same series and read the controls.
    m_vec = c.vec;
    m_vecout = std::make_shared<const TarrayE>(std::move(result.vecout));
    columnsPlot();
    fillGrid();
}

void TsmoothForm::columnsPlot()
{
    // The check boxes can be toggled before a first result exists, and then there is nothing to
    // draw.
    if (!m_vecout)
        return;
    // A new graph each time, axes on.
    grc.free();
    graph::setscale(grc.plot());
    const bool flip = flipCheck->isChecked();
    if (origCheck->isChecked())
        graph::addseriesline(*grc, *m_vec, 1, 0xFF000000u, graph::DashStyle::Solid, flip);
    graph::addseriesline(*grc, *m_vecout, 1, 0xFFFF0000u, graph::DashStyle::Solid, flip);
    graph::autoscale(*grc, false, false);
    graph::drawgraph(*grc);
}

void TsmoothForm::fillGrid()
{
    if (!m_vecout)
        return;
    // The cell callback holds its own reference, so the values it reads stay alive and unchanged
    // even after m_vecout is replaced by a later result.
    auto out = m_vecout;
    Grid1->setCellSource(1, m_n, [out](int, int r) -> std::string {
        // Row r shows element r + 1, because index 0 of the result is filler: row 0 shows the
        // first value.
        const double v = (*out)[static_cast<std::size_t>(r) + 1];
        return v == MISSING ? std::string("?") : base::formatGeneral(v, 5);
    });
}
