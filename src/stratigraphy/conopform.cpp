/*
 * Lets the user set up an annealing search on a fetched selection, runs it as a task and shows
 * what it found. execute stores the selection in m_arr and empties the outputs; goButtonClick
 * passes a copy of it with the parameters to conop::simana; the result reaches showResult, which
 * puts it in m_result. The history plot, the range grid and the section plot all read m_result and
 * return early while it is null, so a redraw or a new section choice before a search draws
 * nothing.
 */
#include "stratigraphy/conopform.h"

#include "base/format.h"
#include "graph/ui/imageplotbox.h"
#include "stratigraphy/plotpanel.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/qstrings.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace conop = stratigraphy::conop;

TconopForm::TconopForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    stratigraphy::ControlTab control;
    using Settings = conop::Settings;
    coolstepsEdit = m_settings.whole(control.edit("Cooling steps", "coolstepsEdit", {}), &Settings::coolingSteps,
                                     conop::kCoolingSteps);
    trialsEdit = m_settings.whole(control.edit("Trials per step", "trialsEdit", {}), &Settings::trials, conop::kTrials);
    tempEdit = m_settings.real(control.edit("Initial temperature", "tempEdit", {}), &Settings::temperature,
                               conop::kTemperature);
    // The ratio in percent with two decimals, in the shared separator.
    coolEdit = m_settings.real(control.edit("Cooling ratio", "coolEdit", {}), &Settings::coolingRatio,
                               conop::kCoolingRatio, ui::toQString(base::formatFixed(95, 2)));
    goButton = control.computeButton(*this);
    tempLabel = control.fields.value("Temperature:", "tempLabel");
    penaltyLabel = control.fields.value("Penalty:", "penaltyLabel");
    control.addTo(*this);
    connect(goButton, &QPushButton::clicked, this, &TconopForm::goButtonClick);
    // The search reports its status under these same slot numbers, so each label must be tied to
    // the slot of its own figure.
    setStatusLabel(conop::kTempSlot, tempLabel);
    setStatusLabel(conop::kPenaltySlot, penaltyLabel);

    // No graph to configure until a plot is first drawn.
    PaintBox1 = stratigraphy::addPlotPanel(*this, grc, "Optimization history", stratigraphy::kSequencePlotBitmap,
                                           "PaintBox1", "graphsetButton1", graphsetButton1)
                    .box;
    rangeGrid = addGridPage("Composite ranges", "rangeGrid");
    rangeGrid->setFixedColumn(false);
    rangeGrid->setDefaultColWidth(90);
    // Three columns for taxon, FAD and LAD, with only the heading row until a result is held.
    rangeGrid->setSize(3, 1);
    auto [box2, sectionColumn] =
        stratigraphy::addPlotPanel(*this, grc2, "Section ranges", stratigraphy::kSequencePlotBitmap, "PaintBox2",
                                   "graphsetButton2", graphsetButton2);
    PaintBox2 = box2;
    // The returned column is a layout, so its parent widget is looked up to serve as parent of the
    // label and the combo box.
    QWidget* sp = sectionColumn->parentWidget();
    sectionColumn->addWidget(new QLabel("Section:", sp));
    sectionCombo = ui::added(sectionColumn, ui::named(new QComboBox(sp), "sectionCombo"));
    sectionColumn->addStretch(1);
    connect(sectionCombo, &QComboBox::currentIndexChanged, this, [this] { sectionComboChange(); });
    TabControl1()->setCurrentIndex(0);
}

TconopForm::~TconopForm() = default;

void TconopForm::execute()
{
    const auto refusal = [](const numlib::Tmyarray& a) {
        // The size warnings come first, then a refusal.
        for (const std::string& warning : conop::sizeWarnings(a.numrows, a.numcolumns))
            ui::Dialogs::error(ui::toQString(warning));
        // An empty string accepts the selection; any other text is the message that refuses it.
        return conop::checkSelection(a);
    };
    run(ui::selection(ui::fetch::array, ui::keeping(refusal)), ui::asIs, [this](ui::Kept<numlib::TmyarrayP> kept) {
        m_arr = std::move(kept.record);
        clearOutputs();
        // Clearing the list and adding its first item both change the current index. The blocker
        // keeps those signals from sectionComboChange while the list is being rebuilt.
        const QSignalBlocker block(sectionCombo);
        sectionCombo->clear();
        // Every row gets an entry, even without a name, so that combo index + 1 stays the section
        // number. With 5 rows and 3 names, rows 4 and 5 get empty entries.
        for (int i = 1; i <= m_arr->numrows; ++i)
            sectionCombo->addItem(i - 1 < static_cast<int>(m_arr->rownames.size())
                                      ? ui::toQString(m_arr->rownames[static_cast<std::size_t>(i - 1)])
                                      : QString());
        sectionCombo->setCurrentIndex(0);
    });
}

void TconopForm::clearOutputs()
{
    // Dropping the result first means that a redraw callback still held by a plot finds nothing to
    // draw.
    m_result.reset();
    rangeGrid->clearCells();
    rangeGrid->setSize(3, 1);
    // The plots and the search's last figures belong to the selection before.
    grc.clear();
    grc2.clear();
    tempLabel->setText("-");
    penaltyLabel->setText("-");
}

void TconopForm::goButtonClick()
{
    if (!m_arr)
        return;
    // The search reads its own copy: a later execute cannot change it.
    using Input = std::pair<std::shared_ptr<const numlib::Tmyarray>, conop::Parameters>;
    // Gives no input when the settings yield none. Otherwise it converts them to search
    // parameters, the cooling ratio from per cent to a fraction: 95 becomes 0.95.
    const auto prepare = [this]() -> std::optional<Input> {
        const std::optional<conop::Settings> settings = m_settings.read();
        if (!settings)
            return std::nullopt;
        return Input{std::make_shared<const numlib::Tmyarray>(*m_arr), conop::parameters(*settings)};
    };
    const bool started = run(
        ui::asked(prepare),
        [](const Input& in, const base::ProgressCallback& progress, const base::StatusCallback& status) {
            // Works only on its arguments and captures nothing of the window, because it runs on
            // the worker task.
            return conop::simana(*in.first, in.second, progress, status);
        },
        [this](conop::Result result, const Input& in) {
            // Taken from the input of this run, not from the edits, whose texts may have changed
            // during the search.
            m_parameters = in.second;
            showResult(std::move(result));
        },
        ui::RunOptions{.random = true, .progress = true});
    // While it runs the window stays open; quitting still ends the task.
    if (started)
        setCancelAction(nullptr);
}

void TconopForm::showResult(conop::Result result)
{
    // Must precede the three calls below, which read m_result and take no argument.
    m_result = std::make_unique<conop::Result>(std::move(result));
    optimPlot();
    fillRangeGrid();
    sectionsPlot();
}

void TconopForm::optimPlot()
{
    if (!m_result)
        return;
    grc.plot("Cooling step", "T and penalty", [this] { optimPlot(); });
    // conop::optimplot expects a graph that is already scaled, so this comes before it, and the
    // drawing comes last.
    graph::setscale(*grc);
    conop::optimplot(*grc, *m_result);
    grc.draw();
}

void TconopForm::fillRangeGrid()
{
    if (!m_result)
        return;
    rangeGrid->beginUpdate();
    rangeGrid->setCells(conop::rangeCells(*m_result));
    rangeGrid->setDefaultColWidth(90);
    rangeGrid->endUpdate();
}

void TconopForm::sectionsPlot()
{
    if (!m_result)
        return;
    // The axis options are set only when beginDrawing returns true, while the scale and the ranges
    // are redone on each call.
    if (grc2.beginDrawing([this] { sectionsPlot(); })) {
        grc2->axes = true;
        grc2->ylabeltext = "Ranked level";
        grc2->xlabels = true;
    }
    graph::setscale(*grc2);
    // The combo counts from 0 and sections from 1, so index 2 draws section 3.
    conop::sectionsplot(*grc2, *m_result, sectionCombo->currentIndex() + 1);
    grc2.draw();
}

void TconopForm::sectionComboChange()
{
    sectionsPlot();
}
