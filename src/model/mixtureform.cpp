/*
 * Runs the mixture window: execute() fits the selected column, and a change of model or group
 * count asks for a refit through compute(). A delivered fit goes to adopt(), which stores it,
 * fills the labels and tables and draws. m_plot holds the bins and edges for the drawing, and
 * columnsPlot() writes the values it used back into the fields. Bins, edges and check boxes
 * therefore redraw without a new fit.
 */
#include "model/mixtureform.h"

#include "base/format.h"
#include "graph/core/boxhistogram.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/fieldgrid.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

namespace mx = model::mixture;

TmixtureForm::TmixtureForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    const ui::SidePage plot = addPlot({.caption = "Plot", .bitmap = QSize(390, 343), .minimum = QSize(200, 200)});
    ui::FieldGrid fields(plot.add(new QWidget(plot.page)));
    QWidget* panel = fields.holder();
    fields.span(new QLabel("Distributions", panel));
    modelCombo = ui::comboBox("modelCombo", mx::kModelNames, panel);
    fields.span(modelCombo);
    groupSpin = fields.add("Groups:", ui::spinBox("groupSpin", 1, 8, 2, panel));
    lhoodLabel = fields.value("Log lk.hood:", "lhoodLabel");
    akaLabel = fields.value("Akaike IC:", "akaLabel");
    registerResultWidgets({lhoodLabel, akaLabel});
    binsSpin = fields.add("Bins:", ui::spinBox("binsSpin", 1, 1000, 1, panel));
    startEdit = fields.add(
        "Start:", m_edges.real(ui::lineEdit("startEdit", panel), &mx::PlotOptions::start, mx::kHistogramStart));
    endEdit =
        fields.add("End:", m_edges.real(ui::lineEdit("endEdit", panel), &mx::PlotOptions::end, mx::kHistogramEnd));
    kdeCheck = plot.add(ui::checkBox("Kernel density", "kdeCheck", plot.page));
    flipCheck = plot.add(ui::checkBox("Flip axes", "flipCheck", plot.page));
    addSettingsButton();

    addNumbersPage();
    Grid2 = addGridPage("Assignments", "Grid2");

    registerComputeControl(modelCombo);
    registerComputeControl(groupSpin);
    connect(modelCombo, &QComboBox::currentIndexChanged, this, [this] { compute(); });
    connect(groupSpin, &QSpinBox::valueChanged, this, [this] { compute(); });
    connect(binsSpin, &QSpinBox::valueChanged, this, whenIdle([this] {
                m_plot.numbins = binsSpin->value();
                columnsPlot();
            }));
    // While an edge is typed the plot follows once both are numbers (a
    // half-typed edge leaves it as it is); leaving an edge refuses a text that
    // is no number.
    const auto typed = [this] {
        // Both boxes are tested, whichever changed, since the two edges are used together.
        for (QLineEdit* box : {startEdit, endEdit})
            if (!m_edges.refusalOf(box, box->text()).empty())
                return;
        edgesChanged();
    };
    for (QLineEdit* box : {startEdit, endEdit}) {
        connect(box, &QLineEdit::textChanged, this, whenIdle(typed));
        connect(box, &QLineEdit::editingFinished, this, whenIdle([this] { edgesChanged(); }));
    }
    for (QCheckBox* box : {kdeCheck, flipCheck})
        connect(box, &QCheckBox::toggled, this, whenIdle([this] { columnsPlot(); }));
}

TmixtureForm::~TmixtureForm() = default;

void TmixtureForm::execute()
{
    const auto values = [](const numlib::Tcolumns& columns) {
        mx::Read read = mx::readcolumn(columns);
        // The values sit behind a shared pointer so that adopt() can tell by its address whether a
        // fit is on new data.
        return Values{std::make_shared<const mx::Data>(std::move(read.data)), std::move(read.error)};
    };
    run(ui::selection(ui::fetch::columns, values), ui::fresh([this] { return fitting(); }),
        [this](mx::Fit f, const Values& in) { adopt(std::move(f), in); }, {.random = true});
}

bool TmixtureForm::compute()
{
    return rerun();
}

TmixtureForm::Fitting TmixtureForm::fitting() const
{
    // The controls are read here, into copies, so the fit works on fixed settings and touches no
    // widget. The combo box counts from 0 and Distribution from 1: index 2 becomes 3, the Poisson.
    return [groups = groupSpin->value(), model = static_cast<mx::Distribution>(modelCombo->currentIndex() + 1)](
               const Values& in, const base::ProgressCallback& progress) {
        return mx::compute(*in.data, groups, model, progress);
    };
}

// New values start with their own bins and range.
void TmixtureForm::adopt(mx::Fit f, const Values& in)
{
    // The pointers are compared, not the numbers: a refit of the same data keeps the user's bins
    // and edges, while a new read resets them even when its values are equal.
    if (in.data != m_data) {
        m_data = in.data;
        m_plot.numbins = std::clamp(graph::scottbins(m_data->vecorg), 1, 1000);
        // MISSING makes the next drawing take the data's extremes and store them here.
        m_plot.start = m_plot.end = MISSING;
    }
    m_fit = std::make_unique<mx::Fit>(std::move(f));
    lhoodLabel->setText(QString::fromStdString(base::formatGeneral(m_fit->best, 4)));
    const auto aic = mx::akaike(*m_fit, m_data->N);
    // Nine values in three normal groups have 8 free parameters; 9 - 8 - 1 = 0, so NA is shown.
    akaLabel->setText(aic ? QString::fromStdString(base::formatGeneral(*aic, 4)) : QString("NA"));
    fillGrid();
    columnsPlot();
}

void TmixtureForm::edgesChanged()
{
    const std::optional<mx::PlotOptions> o = m_edges.read(m_plot);
    // Edges that cannot be read, are not in rising order or equal the current ones leave the plot
    // alone; the last test saves a redraw when a box is left without a change.
    if (!o || !(o->start < o->end) || (o->start == m_plot.start && o->end == m_plot.end))
        return;
    m_plot.start = o->start;
    m_plot.end = o->end;
    columnsPlot();
}

void TmixtureForm::columnsPlot()
{
    // Controls can be changed before the first fit has arrived, when there is nothing to draw.
    if (!m_data || !m_fit)
        return;
    grc.plot([this] { columnsPlot(); });
    grc->xlabels = false;
    m_plot.kde = kdeCheck->isChecked();
    m_plot.flip = flipCheck->isChecked();
    // m_plot is passed to be written as well as read: edges that were MISSING come back as
    // numbers, which the fields below then show.
    mx::columnsPlot(*grc, *m_data, m_fit.get(), m_plot);
    graph::drawgraph(*grc);
    ++m_plots;
    // Filling the fields would raise their change signals and start another drawing from within
    // this one; the blockers hold the signals back until the method returns.
    const QSignalBlocker b1(binsSpin), b2(startEdit), b3(endEdit);
    binsSpin->setValue(m_plot.numbins);
    m_edges.put(startEdit, QString::fromStdString(base::formatGeneral(m_plot.start, 4)));
    m_edges.put(endEdit, QString::fromStdString(base::formatGeneral(m_plot.end, 4)));
}

void TmixtureForm::fillGrid()
{
    if (!m_data || !m_fit)
        return;
    Grid1->setCells(mx::numbers(*m_fit));
    Grid2->setCells(mx::assignments(*m_fit, *m_data));
}
