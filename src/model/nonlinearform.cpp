/*
 * Builds the window's controls, hands the fit to a run, and puts the finished result into the
 * labels and the plot. The model list and the two option boxes go through compute(), which repeats
 * the run that execute() set up. For that run fitting() packs the options into functions that need
 * no widget. What comes back is kept in m_shown with the data it was fitted to. deliver() and
 * columnsPlot() read only that held result, so m_shown must be set before deliver() is called.
 */
#include "model/nonlinearform.h"

#include "graph/ui/imageplotbox.h"
#include "base/messages.h"
#include "ui/controls.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace cf = model::curvefit;
namespace nl = model::nonlinear;

namespace {

// The picture of an equation: its formula on white, the font made smaller
// until it fits.
QPixmap equationPicture(const QString& formula, QFont font)
{
    QPixmap pixmap(118, 28);
    pixmap.fill(Qt::white);
    // The 6 pixels kept free are the 4 on the left and 2 on the right in the text rectangle below,
    // so a formula may take 112 of the 118. The lower limit of 5 points ends the loop even when
    // the formula is still too wide. A font sized in pixels reports a point size of -1 and is left
    // as it is.
    while (QFontMetrics(font).horizontalAdvance(formula) > pixmap.width() - 6 && font.pointSizeF() > 5.0)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    QPainter painter(&pixmap);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(pixmap.rect().adjusted(4, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, formula);
    return pixmap;
}

} // namespace

TnonlinearForm::TnonlinearForm(QWidget* owner) : model::CurveFitKit(owner, QSize(504, 457))
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    addPlot({.bitmap = m_bitmap, .minimum = QSize(200, 200), .parent = client()});
    row->addWidget(PaintBox1, 1);
    auto* panel = ui::named(new QWidget(client()), "Panel2");
    panel->setFixedWidth(296);
    row->addWidget(panel);
    static_cast<QVBoxLayout*>(client()->layout())->addLayout(row, 1);
    setPageSource(client(), PaintBox1, PaintBox1);

    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 4, 4, 4);
    auto* header = ui::added(column, new QLabel("<b>Function</b>", panel));
    header->setAlignment(Qt::AlignCenter);
    TableView1 = ui::added(column, ui::named(new QListWidget(panel), "TableView1"));
    TableView1->setIconSize(QSize(118, 28));
    TableView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font = TableView1->font();
    for (const nl::ModelInfo& m : nl::kModelInfo) {
        // The font is passed by value, so shrinking it for one long formula does not carry over to
        // the next row.
        const QPixmap picture = equationPicture(QString::fromUtf8(m.formula), font);
        // The same picture serves as the row's icon and as the entry under its name. Rows are
        // added in the order of kModelInfo, because the row number is later used directly as the
        // model number.
        BitmapContainer1.insert(QString::fromLatin1(m.picture), picture);
        auto* item =
            new QListWidgetItem(QIcon(picture), QString::fromUtf8(m.caption) + "\n" + QString::fromUtf8(m.description));
        TableView1->addItem(item);
    }
    auto* footer = ui::added(column, new QLabel("scroll and select on the right", panel));
    footer->setAlignment(Qt::AlignCenter);
    zeroCheck =
        ui::added(column, m_options.flag(ui::checkBox("Zero constant", "zeroCheck", panel), &nl::Options::zero));
    confCheck =
        ui::added(column, m_options.flag(ui::checkBox("95% confidence", "confCheck", panel), &nl::Options::bootstrap));
    labelsCheck = ui::added(column, ui::checkBox("Labels", "labelsCheck", panel));

    auto* values = new QGridLayout;
    // The number r is both the grid row and the index into the three label arrays. It must run a,
    // b, c, d as 0 to 3, because deliver() uses the same index for the values, intervals and shown
    // flags of the result.
    const auto param = [&](int r, const char* caption, const char* captionName, const char* name,
                           const char* confName) {
        auto* c = ui::named(new QLabel(caption, panel), captionName);
        auto* v = ui::named(new QLabel(panel), name);
        auto* i = ui::named(new QLabel(panel), confName);
        // Intervals start hidden; deliver() shows them once a bootstrap has completed.
        i->hide();
        values->addWidget(c, r, 0);
        values->addWidget(v, r, 1);
        values->addWidget(i, r, 2);
        m_captions[static_cast<std::size_t>(r)] = c;
        m_values[static_cast<std::size_t>(r)] = v;
        m_intervals[static_cast<std::size_t>(r)] = i;
        return std::array<QLabel*, 3>{c, v, i};
    };
    auto a = param(0, "a:", "Label1", "aLabel", "aconfLabel");
    auto b = param(1, "b:", "Label2", "bLabel", "bconfLabel");
    auto c = param(2, "c:", "Label3", "cLabel", "cconfLabel");
    auto d = param(3, "d:", "Label5", "dLabel", "dconfLabel");
    // The named members point to the same labels as the arrays, so a label can be reached either
    // way.
    Label1 = a[0], aLabel = a[1], aconfLabel = a[2];
    Label2 = b[0], bLabel = b[1], bconfLabel = b[2];
    Label3 = c[0], cLabel = c[1], cconfLabel = c[2];
    Label5 = d[0], dLabel = d[1], dconfLabel = d[2];
    aicLabel = ui::valueRow(values, 4, "Akaike ICc:", "aicLabel", panel, &Label4);
    R2Label = ui::valueRow(values, 5, "R^2:", "R2Label", panel, &Label6);
    registerResultWidgets(
        {aLabel, aconfLabel, bLabel, bconfLabel, cLabel, cconfLabel, dLabel, dconfLabel, aicLabel, R2Label});
    Label4->setObjectName("Label4");
    Label6->setObjectName("Label6");
    column->addLayout(values);
    addSettingsButton(column);
    describe(description);

    // These three controls change the fit itself and so need a new run. The labels box below
    // changes only the drawing and goes straight to columnsPlot().
    computeOn(TableView1, &QListWidget::currentRowChanged, [this] { compute(); });
    computeOn(zeroCheck, &QCheckBox::toggled, [this] { compute(); });
    computeOn(confCheck, &QCheckBox::toggled, [this] { compute(); });
    connect(labelsCheck, &QCheckBox::toggled, this, [this] { columnsPlot(); });
}

void TnonlinearForm::execute()
{
    run(selectedPairs(), ui::fresh([this](ui::RunOptions& o) { return fitting(o); }),
        [this](Fitted<nl::Result> fitted, const FitInput& in) {
            // A new selection is fitted with model 0 whatever row was chosen, so the list is
            // brought into line with the model really used. Signals are blocked meanwhile, since
            // the row change would otherwise call compute() and start a second run.
            if (TableView1->currentRow() != fitted.result.fit.eq) {
                const QSignalBlocker block(TableView1);
                TableView1->setCurrentRow(fitted.result.fit.eq);
            }
            // The data is stored beside the result because fitting() compares it with the next
            // input to tell a refit from a new selection.
            m_shown = std::make_unique<Shown>(Shown{in.data, std::move(fitted.result)});
            deliver();
        });
}

bool TnonlinearForm::compute()
{
    return rerun();
}

model::CurveFitKit::Fitting<nl::Result> TnonlinearForm::fitting(ui::RunOptions& run) const
{
    // A new selection is fitted with the first model.
    const nl::Options o = m_options.current({.model = std::max(TableView1->currentRow(), 0)});
    // Only a bootstrap draws random cases and takes long enough to report progress, so a plain fit
    // leaves the run options as they came.
    if (o.bootstrap)
        run = {.random = true, .progress = true};
    return CurveFitKit::fitting(
        o.bootstrap,
        [o, shown = m_shown ? m_shown->data : nullptr](const FitInput& in) {
            // With Logistic (row 6) chosen, the data already on show is refitted with model 6,
            // while newly selected data gets model 0. The zero option is kept in both cases.
            return nl::fit(*in.pairs, in.data == shown ? o.model : 0, o.zero);
        },
        [](const model::curvefit::Pairs& p, const nl::Fit& f, const base::ProgressCallback& progress) {
            return nl::bootstrap(p, f, progress);
        },
        [](const model::curvefit::Pairs&, nl::Fit f, nl::Bootstrap b, bool asked) {
            return nl::finish(std::move(f), std::move(b), asked);
        });
}

void TnonlinearForm::deliver()
{
    const nl::Result& res = m_shown->result;
    for (std::size_t i = 0; i < 4; ++i) {
        m_values[i]->setText(QString::fromStdString(res.values[i]));
        m_values[i]->setVisible(res.shown[i]);
        m_captions[i]->setVisible(res.shown[i]);
        m_intervals[i]->setText(QString::fromStdString(res.intervals[i]));
        // Two conditions are needed: the bootstrap must be complete, and the model must have this
        // parameter. After a failed bootstrap the values stay visible and only the intervals
        // disappear.
        m_intervals[i]->setVisible(res.boot.complete() && res.shown[i]);
    }
    aicLabel->setText(QString::fromStdString(res.aicLabel));
    R2Label->setText(QString::fromStdString(res.R2Label));
    columnsPlot();
}

void TnonlinearForm::columnsPlot()
{
    // The labels box can be toggled before the first fit, when there is nothing to draw.
    if (!m_shown)
        return;
    const nl::Result& r = m_shown->result;
    drawFit(*m_shown->data, r.fit.t, r.fit.curve, r.boot, r.title, labelsCheck->isChecked(), false);
}
