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
    describe("Mixture analysis", "mixture.html", QSize(640, 480));

    const ui::SidePage plot = addPlotTab(QSize(390, 343));
    ui::FieldGrid fields(plot.add(new QWidget(plot.page)));
    QWidget* panel = fields.holder();
    fields.span(new QLabel("Distributions", panel));
    modelCombo = ui::comboBox("modelCombo", mx::kModelNames, panel);
    fields.span(modelCombo);
    groupSpin = fields.add("Groups:", ui::spinBox("groupSpin", 1, 8, 2, panel));
    lhoodLabel = fields.value("Log lk.hood:", "lhoodLabel");
    akaLabel = fields.value("Akaike IC:", "akaLabel");
    binsSpin = fields.add("Bins:", ui::spinBox("binsSpin", 1, 1000, 1, panel));
    startEdit = fields.add("Start:", ui::lineEdit("startEdit", panel));
    endEdit = fields.add("End:", ui::lineEdit("endEdit", panel));
    kdeCheck = plot.add(ui::checkBox("Kernel density", "kdeCheck", plot.page));
    flipCheck = plot.add(ui::checkBox("Flip axes", "flipCheck", plot.page));
    addSettingsButton();

    Grid1 = addGridPage("Numbers", "Grid1");
    Grid1->setFixedColumn(false);
    Grid2 = addGridPage("Assignments", "Grid2");

    registerComputeControl(modelCombo);
    registerComputeControl(groupSpin);
    connect(modelCombo, &QComboBox::currentIndexChanged, this, [this] { compute(); });
    connect(groupSpin, &QSpinBox::valueChanged, this, [this] { compute(); });
    connect(binsSpin, &QSpinBox::valueChanged, this, [this](int v) {
        m_plot.numbins = v;
        columnsplot();
    });
    auto edited = [this](QLineEdit* edit, double& field) {
        const auto v = base::tryParseReal(edit->text().toStdString(), base::decimalSeparator());
        if (!v)
            return;
        field = *v;
        columnsplot();
    };
    connect(startEdit, &QLineEdit::textChanged, this, [this, edited] { edited(startEdit, m_plot.start); });
    connect(endEdit, &QLineEdit::textChanged, this, [this, edited] { edited(endEdit, m_plot.end); });
    for (QCheckBox* box : {kdeCheck, flipCheck})
        connect(box, &QCheckBox::toggled, this, &TmixtureForm::columnsplot);
}

TmixtureForm::~TmixtureForm() = default;

void TmixtureForm::execute()
{
    auto read = select(ui::fetch::columns, mx::readcolumn);
    if (!read)
        return;
    m_data = std::make_shared<const mx::Data>(std::move(read->data));
    m_fit.reset();
    lhoodLabel->setText("-");
    akaLabel->setText("-");
    Grid1->setSize(0, 0);
    Grid2->setSize(0, 0);
    m_plot.numbins = std::clamp(graph::scottbins(m_data->vecorg), 1, 1000);
    m_plot.start = m_plot.end = MISSING;
    columnsplot();
    show();
    compute();
}

bool TmixtureForm::compute()
{
    if (!m_data)
        return false;
    const std::int32_t g = groupSpin->value();
    const auto a = static_cast<mx::Distribution>(modelCombo->currentIndex() + 1);
    return run(
        ui::given(m_data),
        [g, a](const auto& data, const base::ProgressCallback& progress) { return mx::compute(*data, g, a, progress); },
        [this, data = m_data](mx::Fit f) {
            if (data != m_data)
                return;
            if (f.failed) {
                lhoodLabel->setText("-");
                akaLabel->setText("-");
                ui::Dialogs::error(mx::kFailed);
                return;
            }
            m_fit = std::make_unique<mx::Fit>(std::move(f));
            lhoodLabel->setText(QString::fromStdString(base::formatGeneral(m_fit->best, 4)));
            const auto aic = mx::akaike(*m_fit, m_data->N);
            akaLabel->setText(aic ? QString::fromStdString(base::formatGeneral(*aic, 4)) : QString("NA"));
            fillgrid();
            columnsplot();
        },
        {.random = true});
}

void TmixtureForm::columnsplot()
{
    if (!m_data)
        return;
    grc.plot([this] { columnsplot(); });
    grc->xlabels = false;
    m_plot.kde = kdeCheck->isChecked();
    m_plot.flip = flipCheck->isChecked();
    mx::columnsplot(*grc, *m_data, m_fit.get(), m_plot);
    graph::drawgraph(*grc);
    ++m_plots;
    const QSignalBlocker b1(binsSpin), b2(startEdit), b3(endEdit);
    binsSpin->setValue(m_plot.numbins);
    startEdit->setText(QString::fromStdString(base::formatGeneral(m_plot.start, 4)));
    endEdit->setText(QString::fromStdString(base::formatGeneral(m_plot.end, 4)));
}

void TmixtureForm::fillgrid()
{
    if (!m_fit)
        return;
    Grid1->setCells(mx::numbers(*m_fit));
    Grid2->setCells(mx::assignments(*m_fit, *m_data));
}
