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
    startEdit = fields.add("Start:", ui::lineEdit("startEdit", panel));
    endEdit = fields.add("End:", ui::lineEdit("endEdit", panel));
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
    // Half-typed edges (a text that is no number yet, or a start not below
    // the end) leave the plot as it is.
    auto edgesChanged = [this] {
        const auto start = base::tryParseReal(startEdit->text().toStdString(), base::decimalSeparator());
        const auto end = base::tryParseReal(endEdit->text().toStdString(), base::decimalSeparator());
        if (!start || !end || !(*start < *end))
            return;
        m_plot.start = *start;
        m_plot.end = *end;
        columnsPlot();
    };
    connect(startEdit, &QLineEdit::textChanged, this, whenIdle(edgesChanged));
    connect(endEdit, &QLineEdit::textChanged, this, whenIdle(edgesChanged));
    for (QCheckBox* box : {kdeCheck, flipCheck})
        connect(box, &QCheckBox::toggled, this, whenIdle([this] { columnsPlot(); }));
}

TmixtureForm::~TmixtureForm() = default;

void TmixtureForm::execute()
{
    run(ui::selection(ui::fetch::columns,
                      [this](const numlib::Tcolumns& columns) {
                          mx::Read read = mx::readcolumn(columns);
                          return job(std::make_shared<const mx::Data>(std::move(read.data)), std::move(read.error));
                      }),
        fitting(), adopting(), {.random = true});
}

bool TmixtureForm::compute()
{
    return m_data && run(ui::given(job(m_data, {})), fitting(), adopting(), {.random = true});
}

TmixtureForm::Job TmixtureForm::job(std::shared_ptr<const mx::Data> data, std::string error) const
{
    return {std::move(data), groupSpin->value(), static_cast<mx::Distribution>(modelCombo->currentIndex() + 1),
            std::move(error)};
}

std::function<mx::Fit(const TmixtureForm::Job&, const base::ProgressCallback&)> TmixtureForm::fitting()
{
    return [](const Job& j, const base::ProgressCallback& progress) {
        return mx::compute(*j.data, j.groups, j.model, progress);
    };
}

// The values and their fit become the window's together; new values start
// with their own bins and range.
std::function<void(mx::Fit, const TmixtureForm::Job&)> TmixtureForm::adopting()
{
    return [this](mx::Fit f, const Job& j) {
        if (j.data != m_data) {
            m_data = j.data;
            m_plot.numbins = std::clamp(graph::scottbins(m_data->vecorg), 1, 1000);
            m_plot.start = m_plot.end = MISSING;
        }
        m_fit = std::make_unique<mx::Fit>(std::move(f));
        lhoodLabel->setText(QString::fromStdString(base::formatGeneral(m_fit->best, 4)));
        const auto aic = mx::akaike(*m_fit, m_data->N);
        akaLabel->setText(aic ? QString::fromStdString(base::formatGeneral(*aic, 4)) : QString("NA"));
        fillGrid();
        columnsPlot();
    };
}

void TmixtureForm::columnsPlot()
{
    if (!m_data || !m_fit)
        return;
    grc.plot([this] { columnsPlot(); });
    grc->xlabels = false;
    m_plot.kde = kdeCheck->isChecked();
    m_plot.flip = flipCheck->isChecked();
    mx::columnsPlot(*grc, *m_data, m_fit.get(), m_plot);
    graph::drawgraph(*grc);
    ++m_plots;
    const QSignalBlocker b1(binsSpin), b2(startEdit), b3(endEdit);
    binsSpin->setValue(m_plot.numbins);
    startEdit->setText(QString::fromStdString(base::formatGeneral(m_plot.start, 4)));
    endEdit->setText(QString::fromStdString(base::formatGeneral(m_plot.end, 4)));
}

void TmixtureForm::fillGrid()
{
    if (!m_data || !m_fit)
        return;
    Grid1->setCells(mx::numbers(*m_fit));
    Grid2->setCells(mx::assignments(*m_fit, *m_data));
}
