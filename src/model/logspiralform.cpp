/*
 * Builds the window's controls and hands the spiral fit to the task runner: execute() reads and
 * fits the selection, and compute() asks for a rerun when the type changes. A delivered fit is
 * stored together with its points before columnsPlot() and setLabels() show it. Later redraws work
 * from these two members alone, so a change of labels or extrapolation costs no new search.
 */
#include "model/logspiralform.h"

#include "base/messages.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/fieldgrid.h"
#include "ui/radiocolumn.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ls = model::logspiral;

TlogspiralForm::TlogspiralForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    const ui::SidePage plot = addPlot({.caption = "Plot", .bitmap = QSize(381, 346), .minimum = QSize(200, 200)});
    QGroupBox* type = plot.add(ui::groupBox("Spiral type", "typeGroup", plot.page));
    static constexpr const char* kTypes[] = {"Logarithmic", "Archimedes"};
    ui::radioColumn(type, kTypes,
                    {{&logRadioButton, "logRadioButton"}, {&archimedesRadioButton, "archimedesRadioButton"}}, 0);
    labelsCheck = plot.add(ui::checkBox("Labels", "labelsCheck", plot.page));
    extraCheck = plot.add(ui::checkBox("Extrapolate inwards", "extraCheck", plot.page));
    wLabel = ui::FieldGrid(plot.add(new QWidget(plot.page))).value("W:", "wLabel");
    addSettingsButton();
    stat_HTMLText = addReportPage("Numbers", "stat_HTMLText");

    for (QRadioButton* radio : {logRadioButton, archimedesRadioButton})
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            // One switch of type toggles both radio buttons, one off and one on; reacting to the
            // one turned on gives a single fit.
            if (on)
                compute();
        });
    for (QCheckBox* box : {labelsCheck, extraCheck})
        connect(box, &QCheckBox::toggled, this, [this] {
            if (computed())
                columnsPlot();
        });
}

TlogspiralForm::~TlogspiralForm() = default;

void TlogspiralForm::execute()
{
    const auto points = [](const numlib::Tmyarray& a) {
        ls::Read read = ls::readpoints(a);
        return Input{std::move(read.points), std::move(read.error)};
    };
    const auto fit = [this] {
        // The type is read from the buttons when the outer function is called and copied into the
        // inner one, so a fit keeps one type throughout.
        const ls::Spiral type = logRadioButton->isChecked() ? ls::Spiral::logarithmic : ls::Spiral::archimedean;
        return [type](const Input& in) {
            ls::Fit f = ls::compute(in.points, type);
            // A search stopped at its limit only warns: its fit is returned and shown like a
            // converged one.
            if (!f.converged)
                base::showWarning(ls::kNotConverged);
            return f;
        };
    };
    run(ui::selection(ui::fetch::array, points), ui::fresh(fit), [this](ls::Fit f, const Input& in) {
        m_points = in.points;
        m_fit = std::move(f);
        columnsPlot();
        setLabels();
    });
}

void TlogspiralForm::compute()
{
    rerun();
}

void TlogspiralForm::columnsPlot()
{
    if (!m_fit)
        return;
    if (grc.beginDrawing()) {
        // One character by count: GCC 12 reports a false overflow for the literals here.
        grc->xlabeltext.assign(1, 'x');
        grc->ylabeltext.assign(1, 'y');
        // The callback leads back into this method, so a redraw asked for by the graph repeats
        // scale, points and curve from the stored fit.
        grc->plotcallback = [this] { columnsPlot(); };
    }
    graph::setscale(*grc);
    ls::columnsPlot(*grc, m_points, *m_fit, labelsCheck->isChecked(), extraCheck->isChecked());
    graph::drawgraph(*grc);
}

void TlogspiralForm::setLabels()
{
    if (!m_fit)
        return;
    stat_HTMLText->setText(ls::report(*m_fit));
    wLabel->setText(QString::fromStdString(ls::wtext(*m_fit)));
}
