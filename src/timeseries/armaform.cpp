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
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace arma = timeseries::arma;

namespace {

std::int32_t readArmaInteger(const QLineEdit* edit)
{
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    return ok ? v : -1;
}

} // namespace

TarmaForm::TarmaForm(QWidget* owner) : Frame(owner, "ARMA models", "arma.html", QSize(700, 520), QSize(448, 416))
{
    QWidget* p = plot.page;
    ui::FieldGrid fields(plot.add(new QWidget(p)));
    pSpin = fields.add("AR coeffs", ui::spinBox("pSpin", 0, 9, 2, fields.holder()));
    qSpin = fields.add("MA coeffs", ui::spinBox("qSpin", 0, 9, 0, fields.holder()));
    lhoodLabel = fields.value("Log l.hood:", "lhoodLabel");
    akaLabel = fields.value("Akaike IC:", "akaLabel");
    dataCheck = plot.add(ui::checkBox("Data", "dataCheck", p, true));
    residualCheck = plot.add(ui::checkBox("Residual", "residualCheck", p, true));
    plot.add(new QLabel("Intervention analysis", p));
    ui::FieldGrid range(plot.add(new QWidget(p)));
    firstNedit = range.add("First N", ui::lineEdit("firstNedit", range.holder(), "1"));
    lastNEdit = range.add("Last N", ui::lineEdit("lastNEdit", range.holder(), "0"));
    QGroupBox* box = plot.add(ui::groupBox("Intervention model", "GroupBox1", p));
    auto* boxLayout = new QVBoxLayout(box);
    RadioButton1 = ui::radioButton("Step", "RadioButton1", box, true);
    RadioButton2 = ui::radioButton("Pulse", "RadioButton2", box);
    boxLayout->addWidget(RadioButton1);
    boxLayout->addWidget(RadioButton2);
    ui::FieldGrid values(plot.add(new QWidget(p)));
    magLabel = values.value("Magnitude:", "magLabel");
    errLabel = values.value("Stand. error:", "errLabel");
    deltaLabel = values.value("Delta:", "deltaLabel");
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
    // A range of fewer than 4 values is refused as well.
    connect(firstNedit, &QLineEdit::editingFinished, this, whenIdle([this] {
                rangeEdited(firstNedit, m_first, 1,
                            [this](std::int32_t v) { return v >= 1 && v <= m_n - 4 && m_last - v + 1 >= 4; });
            }));
    connect(lastNEdit, &QLineEdit::editingFinished, this, whenIdle([this] {
                rangeEdited(lastNEdit, m_last, m_n,
                            [this](std::int32_t v) { return v >= 4 && v <= m_n && v - m_first + 1 >= 4; });
            }));
    for (QRadioButton* b : {RadioButton1, RadioButton2})
        connect(b, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                compute();
        });
    for (QCheckBox* c : {dataCheck, residualCheck, interventCheck})
        connect(c, &QCheckBox::toggled, this, &TarmaForm::columnsPlot);
}

TarmaForm::~TarmaForm() = default;

void TarmaForm::execute()
{
    struct Checked {
        std::shared_ptr<const TarrayE> series;
        std::string error;
    };
    std::optional<Checked> checked = select(ui::fetch::columns, [](const numlib::Tcolumns& c) {
        if (c.numcolumns != 1 || c.columnlist.size() != 1)
            return Checked{nullptr, base::kOneColumn};
        const numlib::Tcolumn& column = *c.columnlist[0];
        // The series runs to the last valid cell; a gap before it is refused.
        std::int32_t n = column.nall;
        while (n > 0 && column.vec[static_cast<std::size_t>(n)] == MISSING)
            --n;
        for (std::int32_t i = 1; i <= n; ++i)
            if (column.vec[static_cast<std::size_t>(i)] == MISSING)
                return Checked{nullptr, base::kMissingNotSupported};
        return Checked{std::make_shared<const TarrayE>(column.vec.begin(), column.vec.begin() + n + 1), {}};
    });
    if (!checked)
        return;
    m_dat = std::move(checked->series);
    const auto n = static_cast<std::int32_t>(m_dat->size()) - 1;
    m_n = n;
    m_first = 1;
    m_last = n;
    firstNedit->setText("1");
    lastNEdit->setText(QString::number(n));
    show();
    compute();
}

void TarmaForm::rangeEdited(QLineEdit* edit, std::int32_t& end, std::int32_t fallback,
                            const std::function<bool(std::int32_t)>& accept)
{
    if (!m_dat)
        return;
    const std::int32_t v = readArmaInteger(edit);
    if (!accept(v)) {
        ui::Dialogs::error("Invalid value");
        end = fallback;
        edit->setText(QString::number(fallback));
    } else {
        end = v;
    }
    compute();
}

void TarmaForm::compute()
{
    if (!m_dat)
        return;
    const auto options = [this]() -> std::optional<arma::Options> {
        arma::Options o;
        o.p = pSpin->value();
        o.q = qSpin->value();
        o.first = m_first;
        o.last = m_last;
        o.pulse = RadioButton2->isChecked();
        if (o.p + o.q == 0) {
            ui::Dialogs::error("p and q can not both be zero");
            lhoodLabel->setText("-");
            akaLabel->setText("-");
            return std::nullopt;
        }
        return o;
    };
    // A fit that failed still clears the labels: the window tells the error itself.
    run(
        ui::asked(options),
        [dat = m_dat, n = m_n](const arma::Options& o, const base::ProgressCallback& progress) {
            return arma::analyse(*dat, n, o, progress);
        },
        [this](arma::Analysis analysis) {
            auto a = std::make_shared<const arma::Analysis>(std::move(analysis));
            if (!a->error.empty())
                ui::showError(a->error);
            if (!a->fitted) {
                // The previous grids and plot stay.
                for (QLabel* l : {lhoodLabel, akaLabel, magLabel, errLabel, deltaLabel})
                    l->setText("-");
                return;
            }
            if (!a->error.empty()) {
                lhoodLabel->setText("-");
                akaLabel->setText("-");
                return;
            }
            m_result = std::move(a);
            const arma::Analysis& r = *m_result;
            if (r.intervention) {
                magLabel->setText(QString::fromStdString(numlib::num(r.magnitude, 4)));
                errLabel->setText(QString::fromStdString(numlib::num(r.stderror, 4)));
                deltaLabel->setText(QString::fromStdString(numlib::num(r.delta, 4)));
            } else {
                for (QLabel* l : {magLabel, errLabel, deltaLabel})
                    l->setText("-");
            }
            lhoodLabel->setText(QString::fromStdString(numlib::num(-0.5 * r.am2ll, 4)));
            akaLabel->setText(QString::fromStdString(numlib::num(r.am2ll + 2.0 * (r.p + r.q), 4)));
            fillTables();
            columnsPlot();
        },
        ui::RunOptions{.progress = true, .partial = true});
}

void TarmaForm::fillTables()
{
    if (!m_result)
        return;
    auto r = m_result;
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
    Grid2->setSize(2, std::max(r->p, r->q) + 1);
    Grid2->setCell(0, 0, "AR");
    Grid2->setCell(1, 0, "MA");
    for (std::int32_t i = 1; i <= r->p; ++i)
        Grid2->setCell(0, i, numlib::num(r->alpha[static_cast<std::size_t>(i)], 6));
    for (std::int32_t i = 1; i <= r->q; ++i)
        Grid2->setCell(1, i, numlib::num(r->beta[static_cast<std::size_t>(i)], 6));
    Grid2->endUpdate();
    Grid3->setCellSource(2, arma::kDecaySteps + 1, [r](int c, int row) -> std::string {
        if (row == 0)
            return c == 0 ? "Delta" : "SE";
        const auto o = static_cast<std::size_t>(row);
        return numlib::num(c == 0 ? r->deltavec[o] : r->sevec[o], 6);
    });
}

void TarmaForm::columnsPlot()
{
    if (!m_result)
        return;
    if (grc.beginDrawing()) {
        grc->axes = true;
        grc->grid = true;
        grc->xlabeltext = "Time";
        grc->ylabeltext = "Signal";
    }
    graph::setscale(*grc);
    if (dataCheck->isChecked())
        graph::addseriesline(*grc, *m_dat, 1, 0xFF0000FFu, graph::DashStyle::Solid, false);
    if (residualCheck->isChecked())
        graph::addseriesline(*grc, m_result->e, 1, 0xFFFF0000u, graph::DashStyle::Solid, false);
    if (interventCheck->isChecked())
        graph::addseriesline(*grc, m_result->indicator, 1, 0xFF008000u, graph::DashStyle::Solid, false);
    graph::autoscale(*grc, false, true);
    graph::drawgraph(*grc);
}
