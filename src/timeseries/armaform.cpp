/*
 * Runs the ARMA and intervention analysis on one selected column and shows it as labels, three
 * tables and a plot. execute reads and checks the column, analysing decides whether a run is due
 * and with which options, and adopt stores the outcome and refreshes the display. A changed
 * control goes through compute, which asks for a rerun. adopt sets m_series and m_result together,
 * so the tables, the curves and the options shown belong to the same fit.
 */
#include "timeseries/armaform.h"

#include "base/format.h"
#include "base/messages.h"
#include "graph/core/builders.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/fieldgrid.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace arma = timeseries::arma;

// Ties the controls to the fields of arma::Options through m_options, which the later steps read
// and write. The signals are connected last, so setting the starting values requests no analysis.
TarmaForm::TarmaForm(QWidget* owner) : Frame(owner, description, QSize(448, 416))
{
    QWidget* p = plot.page;
    ui::FieldGrid fields(plot.add(new QWidget(p)));
    pSpin = m_options.whole(fields.add("AR coeffs", ui::spinBox("pSpin", 0, 9, 2, fields.holder())), &arma::Options::p,
                            arma::kAR);
    qSpin = m_options.whole(fields.add("MA coeffs", ui::spinBox("qSpin", 0, 9, 0, fields.holder())), &arma::Options::q,
                            arma::kMA);
    lhoodLabel = fields.value("Log l.hood:", "lhoodLabel");
    akaLabel = fields.value("Akaike IC:", "akaLabel");
    dataCheck = plot.add(ui::checkBox("Data", "dataCheck", p, true));
    residualCheck = plot.add(ui::checkBox("Residual", "residualCheck", p, true));
    plot.add(new QLabel("Intervention analysis", p));
    ui::FieldGrid range(plot.add(new QWidget(p)));
    firstNedit = m_options.whole(range.add("First N", ui::lineEdit("firstNedit", range.holder())),
                                 &arma::Options::first, arma::kFirst);
    lastNEdit = m_options.whole(range.add("Last N", ui::lineEdit("lastNEdit", range.holder())), &arma::Options::last,
                                arma::kLast);
    QGroupBox* box = plot.add(ui::groupBox("Intervention model", "GroupBox1", p));
    auto* boxLayout = new QVBoxLayout(box);
    RadioButton1 = ui::radioButton("Step", "RadioButton1", box, true);
    RadioButton2 = ui::radioButton("Pulse", "RadioButton2", box);
    boxLayout->addWidget(RadioButton1);
    boxLayout->addWidget(RadioButton2);
    // The order of the buttons agrees with showOptions, where the second one stands for pulse =
    // true.
    m_options.choice({RadioButton1, RadioButton2}, &arma::Options::pulse);
    ui::FieldGrid values(plot.add(new QWidget(p)));
    magLabel = values.value("Magnitude:", "magLabel");
    errLabel = values.value("Stand. error:", "errLabel");
    deltaLabel = values.value("Delta:", "deltaLabel");
    registerResultWidgets({lhoodLabel, akaLabel, magLabel, errLabel, deltaLabel});
    for (QLabel* l : {magLabel, errLabel, deltaLabel})
        l->setText("-");
    interventCheck = plot.add(ui::checkBox("Plot intervention", "interventCheck", p));
    addSettingsButton();

    Grid1 = addGridPage("Residuals", "Grid1");
    Grid2 = addGridPage("Coefficients", "Grid2");
    Grid3 = addGridPage("Optimization", "Grid3");
    for (ui::ResultGrid* g : {Grid1, Grid2, Grid3})
        g->setFixedColumn(false);
    TabControl1()->setCurrentIndex(0);

    for (QWidget* w : std::initializer_list<QWidget*>{pSpin, qSpin, firstNedit, lastNEdit, RadioButton1, RadioButton2})
        registerComputeControl(w);
    connect(pSpin, &QSpinBox::valueChanged, this, &TarmaForm::compute);
    connect(qSpin, &QSpinBox::valueChanged, this, &TarmaForm::compute);
    // Only a range that differs from the fit shown starts a new one.
    for (QLineEdit* e : {firstNedit, lastNEdit})
        connect(e, &QLineEdit::editingFinished, this, whenIdle([this] { compute(); }));
    // Changing the choice toggles both buttons; reacting to the one that becomes checked keeps
    // this to a single request.
    for (QRadioButton* b : {RadioButton1, RadioButton2})
        connect(b, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                compute();
        });
    // These boxes choose the curves, so a redraw from the stored result is enough and nothing is
    // fitted again.
    for (QCheckBox* c : {dataCheck, residualCheck, interventCheck})
        connect(c, &QCheckBox::toggled, this, &TarmaForm::columnsPlot);
}

TarmaForm::~TarmaForm() = default;

// The first function turns the selection into a Series or a refusal text, the second picks the
// work to do, and the third takes over its result.
void TarmaForm::execute()
{
    run(
        ui::selection(ui::fetch::columns,
                      [this](const numlib::Tcolumns& c) {
                          Series series;
                          if (c.numcolumns != 1 || c.columnlist.size() != 1) {
                              series.error = base::kOneColumn;
                              return series;
                          }
                          if (series.error = numlib::textcolumnrefusal(c); !series.error.empty())
                              return series;
                          const numlib::Tcolumn& column = *c.columnlist[0];
                          // The series runs to the last valid cell; a gap before it is refused.
                          std::int32_t n = column.nall;
                          // Cells count from 1, so values in cells 1 to 50 of 60 give n = 50. A
                          // column without values ends at n = 0, which check refuses below.
                          while (n > 0 && column.vec[static_cast<std::size_t>(n)] == MISSING)
                              --n;
                          for (std::int32_t i = 1; i <= n; ++i)
                              if (column.vec[static_cast<std::size_t>(i)] == MISSING) {
                                  series.error = base::kMissingNotSupported;
                                  return series;
                              }
                          // Element 0 is copied along so that dat[i] is still cell i. Each reading
                          // makes a new shared array, and analysing tells a new series from the
                          // one shown by that pointer.
                          series.dat = std::make_shared<const TarrayE>(column.vec.begin(), column.vec.begin() + n + 1);
                          series.n = n;
                          // Tests the full range with the current orders, so a column of fewer
                          // than 4 values, or p = q = 0, is refused before a fit starts.
                          arma::Options whole = m_options.current();
                          whole.first = 1;
                          whole.last = n;
                          series.error = arma::check(n, whole);
                          return series;
                      }),
        ui::fresh([this](const Series& series) { return analysing(series); }),
        [this](arma::Analysis analysis, const Series& series) { adopt(std::move(analysis), series); },
        ui::RunOptions{.progress = true});
}

void TarmaForm::compute()
{
    rerun();
}

// An empty return means there is nothing to run: the options can not be read, equal those of the
// fit shown, or are refused by check.
std::optional<TarmaForm::Analysing> TarmaForm::analysing(const Series& series)
{
    arma::Options o = m_options.current();
    // Pointers are compared, not values, so the same data read again count as new. A new series is
    // analysed over its full length, as the old range was chosen for another one.
    if (!m_series || series.dat != m_series->dat) {
        o.first = 1;
        o.last = series.n;
    } else {
        const std::optional<arma::Options> read = m_options.read();
        if (!read)
            return std::nullopt;
        o = *read;
        // Leaving a range box ends up here even when nothing was changed, and this test spares a
        // repeated fit.
        if (o == m_result->options)
            return std::nullopt;
        if (const std::string why = arma::check(series.n, o); !why.empty()) {
            // The controls go back to the fit shown before the message: a
            // box that loses the keyboard to it then asks for nothing new.
            showOptions(m_result->options);
            ui::refused(why);
            return std::nullopt;
        }
    }
    // The options are captured by value, so changes to the controls during the run do not reach
    // it.
    return [o](const Series& s, const base::ProgressCallback& progress) {
        return arma::analyse(*s.dat, s.n, o, progress);
    };
}

// The blockers hold back valueChanged and toggled, which would otherwise call compute while the
// controls are being filled. Both radio buttons need one, because checking either unchecks the
// other.
void TarmaForm::showOptions(const arma::Options& o)
{
    const QSignalBlocker b1(pSpin), b2(qSpin), b3(RadioButton1), b4(RadioButton2);
    pSpin->setValue(o.p);
    qSpin->setValue(o.q);
    (o.pulse ? RadioButton2 : RadioButton1)->setChecked(true);
    m_options.put(firstNedit, QString::number(o.first));
    m_options.put(lastNEdit, QString::number(o.last));
}

// The series and the result are stored before anything is shown, since fillTables and columnsPlot
// read them from the members.
void TarmaForm::adopt(arma::Analysis analysis, const Series& series)
{
    m_series = std::make_shared<const Series>(series);
    m_result = std::make_shared<const arma::Analysis>(std::move(analysis));
    // Shows the options the fit really used: for a new series the range is 1 to n, whatever the
    // boxes held before.
    showOptions(m_result->options);
    const arma::Analysis& r = *m_result;
    if (r.intervention) {
        magLabel->setText(QString::fromStdString(numlib::num(r.magnitude, 4)));
        errLabel->setText(QString::fromStdString(numlib::num(r.stderror, 4)));
        deltaLabel->setText(QString::fromStdString(numlib::num(r.delta, 4)));
    } else {
        for (QLabel* l : {magLabel, errLabel, deltaLabel})
            l->setText("-");
    }
    // am2ll is -2 ln L, so 200 with p = 2 and q = 0 shows a log likelihood of -100 and an Akaike
    // value of 204. The penalty counts the p + q coefficients, not the mean or the variance.
    lhoodLabel->setText(QString::fromStdString(numlib::num(-0.5 * r.am2ll, 4)));
    akaLabel->setText(QString::fromStdString(numlib::num(r.am2ll + 2.0 * (r.p + r.q), 4)));
    fillTables();
    columnsPlot();
}

void TarmaForm::fillTables()
{
    if (!m_result)
        return;
    // The cell functions below capture this shared pointer, so the analysis they read stays alive
    // even after m_result has been replaced.
    auto r = m_result;
    // Row 0 is the heading, so row i is observation i and the 1-based vectors need no shift.
    Grid1->setCellSource(3, r->n + 1, [r](int c, int row) -> std::string {
        static const char* const heads[] = {"i", "Residual", "Intervention"};
        if (row == 0)
            return heads[c];
        if (c == 0)
            return std::to_string(row);
        return numlib::num(c == 1 ? r->e[static_cast<std::size_t>(row)] : r->indicator[static_cast<std::size_t>(row)],
                           6);
    });
    Grid2->beginUpdate();
    Grid2->clearCells();
    // The larger order sets the height: p = 2 and q = 1 give 3 rows, and the last MA cell stays
    // empty.
    Grid2->setSize(2, std::max(r->p, r->q) + 1);
    Grid2->setCell(0, 0, "AR");
    Grid2->setCell(1, 0, "MA");
    for (std::int32_t i = 1; i <= r->p; ++i)
        Grid2->setCell(0, i, numlib::num(r->alpha[static_cast<std::size_t>(i)], 6));
    for (std::int32_t i = 1; i <= r->q; ++i)
        Grid2->setCell(1, i, numlib::num(r->beta[static_cast<std::size_t>(i)], 6));
    Grid2->endUpdate();
    // Row 1 is decay 0 and row 1001 decay 1. Where the regression was not possible the row keeps
    // the 0 and the NaN that analyse started with.
    Grid3->setCellSource(2, arma::kDecaySteps + 1, [r](int c, int row) -> std::string {
        if (row == 0)
            return c == 0 ? "Delta" : "SE";
        const auto o = static_cast<std::size_t>(row);
        return numlib::num(c == 0 ? r->deltavec[o] : r->sevec[o], 6);
    });
}

// Rebuilds the curves from the stored series and result. The scaling follows the adding of the
// curves so that it can take them into account, and the drawing comes last.
void TarmaForm::columnsPlot()
{
    if (!m_result)
        return;
    // Axes and titles are set when beginDrawing returns true; other redraws leave them as they
    // are.
    if (grc.beginDrawing()) {
        grc->axes = true;
        grc->grid = true;
        grc->xlabeltext = "Time";
        grc->ylabeltext = "Signal";
    }
    graph::setscale(*grc);
    if (dataCheck->isChecked())
        graph::addseriesline(*grc, *m_series->dat, 1, 0xFF0000FFu, graph::DashStyle::Solid, false);
    if (residualCheck->isChecked())
        graph::addseriesline(*grc, m_result->e, 1, 0xFFFF0000u, graph::DashStyle::Solid, false);
    // The indicator is already multiplied by the magnitude, so the curve is the estimated effect;
    // without an estimate it is unscaled.
    if (interventCheck->isChecked())
        graph::addseriesline(*grc, m_result->indicator, 1, 0xFF008000u, graph::DashStyle::Solid, false);
    graph::autoscale(*grc, false, true);
    graph::drawgraph(*grc);
}
