#include "timeseries/smoothform.h"

#include "base/format.h"
#include "graph/core/builders.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "timeseries/series.h"
#include "ui/controls.h"
#include "ui/fieldgrid.h"
#include "ui/dialogs.h"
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

#include <algorithm>

namespace smooth = timeseries::smooth;

TsmoothForm::TsmoothForm(QWidget* owner) : Frame(owner, description, QSize(381, 345))
{
    QWidget* p = plot.page;
    plot.add(new QLabel("Smoother", p));
    filtertypeCombo = plot.add(ui::comboBox("filtertypeCombo",
                                            {"Moving average", "Gaussian", "Moving median", "AR1 (exponential)",
                                             "Savitzky-Golay 2", "Savitzky-Golay 4", "Non-local means"},
                                            p));
    ui::FieldGrid fields(plot.add(new QWidget(p)));
    QWidget* f = fields.holder();
    const auto caption = [f](const char* text, const char* name) { return ui::named(new QLabel(text, f), name); };
    avnLabel = caption("Points:", "avnLabel");
    avnSpin = fields.add(avnLabel, ui::spinBox("avnSpin", 3, 3, 3, f));
    avnSpin->setSingleStep(2);
    searchLabel = caption("Search:", "searchLabel");
    searchSpin = fields.add(searchLabel, ui::spinBox("searchSpin", 3, 999999, 7, f));
    searchSpin->setSingleStep(2);
    alphaLabel = caption("Alpha:", "alphaLabel");
    alphaSpin = fields.add(alphaLabel, ui::named(new QDoubleSpinBox(f), "alphaSpin"));
    alphaSpin->setRange(0.0, 0.99);
    alphaSpin->setSingleStep(0.01);
    alphaSpin->setDecimals(2);
    alphaSpin->setValue(0.5);
    lambdaLabel = caption("Lambda:", "lambdaLabel");
    lambdaEdit = fields.add(lambdaLabel, ui::lineEdit("lambdaEdit", f, "1"));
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
    connect(lambdaEdit, &QLineEdit::textChanged, this, &TsmoothForm::lambdaEditChange);
    connect(origCheck, &QCheckBox::toggled, this, &TsmoothForm::columnsPlot);
    connect(flipCheck, &QCheckBox::toggled, this, &TsmoothForm::columnsPlot);
    enableControls();
}

TsmoothForm::~TsmoothForm() = default;

void TsmoothForm::execute()
{
    const smooth::Options options = readOptions();
    run(
        ui::selection(ui::fetch::columns,
                      [options](const numlib::Tcolumns& c) {
                          Column read;
                          read.error = timeseries::series::checkOneColumn(c, 3);
                          if (!read.error.empty())
                              return read;
                          const numlib::Tcolumn& column = *c.columnlist[0];
                          read.n = column.nall;
                          auto vec =
                              std::make_shared<const TarrayE>(column.vec.begin(), column.vec.begin() + read.n + 1);
                          double lo = 0.0, hi = 0.0;
                          bool any = false;
                          for (std::int32_t i = 1; i <= read.n; ++i) {
                              const double x = (*vec)[static_cast<std::size_t>(i)];
                              if (x == MISSING)
                                  continue;
                              lo = any ? std::min(lo, x) : x;
                              hi = any ? std::max(hi, x) : x;
                              any = true;
                          }
                          read.vec = std::move(vec);
                          read.proposed = true;
                          // A short column still allows the smallest window.
                          read.maxPoints = std::max(3, read.n <= 1000 ? read.n / 2 : 500);
                          read.lambdaText = base::formatGeneral((hi - lo) / 10.0, 3);
                          read.options = options;
                          read.options.points = 3;
                          read.options.alpha = 0.5;
                          read.options.lambda = base::tryParseReal(read.lambdaText).value_or(0.0);
                          return read;
                      }),
        &TsmoothForm::filtered, [this](smooth::Result result, const Column& c) { showResult(std::move(result), c); },
        ui::RunOptions{.progress = true});
}

smooth::Options TsmoothForm::readOptions() const
{
    smooth::Options o;
    o.filter = static_cast<smooth::Filter>(filtertypeCombo->currentIndex());
    o.points = avnSpin->value();
    o.alpha = alphaSpin->value();
    o.search = searchSpin->value();
    o.lambda = m_lambda;
    return o;
}

void TsmoothForm::enableControls()
{
    const auto f = static_cast<smooth::Filter>(filtertypeCombo->currentIndex());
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

void TsmoothForm::lambdaEditChange()
{
    if (!m_vec)
        return;
    const std::optional<double> value = base::tryParseReal(lambdaEdit->text().toStdString());
    if (!value) {
        ui::Dialogs::error("Illegal value for lambda");
        return;
    }
    m_lambda = *value;
    compute();
}

void TsmoothForm::compute()
{
    enableControls();
    if (!m_vec)
        return;
    run(
        ui::given(Column{m_vec, m_n, readOptions(), false, 3, {}, {}}), &TsmoothForm::filtered,
        [this](smooth::Result result, const Column& c) { showResult(std::move(result), c); },
        ui::RunOptions{.progress = true});
}

smooth::Result TsmoothForm::filtered(const Column& c, const base::ProgressCallback& progress)
{
    return smooth::compute(*c.vec, c.n, c.options, progress);
}

void TsmoothForm::showResult(smooth::Result result, const Column& c)
{
    if (c.proposed) {
        const QSignalBlocker b1(avnSpin), b2(alphaSpin), b3(lambdaEdit);
        avnSpin->setMaximum(c.maxPoints);
        avnSpin->setValue(c.options.points);
        alphaSpin->setValue(c.options.alpha);
        lambdaEdit->setText(QString::fromStdString(c.lambdaText));
        m_lambda = c.options.lambda;
    }
    m_n = c.n;
    m_vec = c.vec;
    m_vecout = std::make_shared<const TarrayE>(std::move(result.vecout));
    columnsPlot();
    fillGrid();
}

void TsmoothForm::columnsPlot()
{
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
    auto out = m_vecout;
    Grid1->setCellSource(1, m_n, [out](int, int r) -> std::string {
        const double v = (*out)[static_cast<std::size_t>(r) + 1];
        return v == MISSING ? std::string("?") : base::formatGeneral(v, 5);
    });
}
