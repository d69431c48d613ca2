/*
 * Ties the controls of the network window to the computation. execute fetches a new table and
 * starts at cutoff 50, while the index, algorithm, cutoff and Redraw controls go through recompute
 * on the held table. Both paths compute in netOf and store the result in adopt, so the network and
 * the settings it was made with change together. build draws from these stored values and takes
 * only the drawing options from the controls.
 */
#include "plots/networkform.h"

#include "base/format.h"
#include "base/messages.h"
#include "numlib/distances.h"
#include "ui/controls.h"
#include "ui/tasks.h"
#include "ui/mixeddistform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace network = plots::network;

TnetworkForm::TnetworkForm(QWidget* owner)
    : RecordFrame(owner, description, {.optionWidth = 216, .bitmap = QSize(430, 450)})
{
    side.add(new QLabel("Similarity index"));
    corrCombo = side.add(ui::comboBox("corrCombo", numlib::kDistanceNames, nullptr));
    corrCombo->setMaxVisibleItems(24);
    side.add(new QLabel("Algorithm"));
    algoCombo = side.add(ui::comboBox("algoCombo", {"Circular", "Fruchterman-Reingold"}, nullptr));
    side.add(new QLabel("Edge cutoff (%):"));
    cutoffEdit = side.add(ui::lineEdit("cutoffEdit", nullptr));
    redrawButton = side.add(ui::pushButton("Redraw", "redrawButton", nullptr));
    using O = network::Options;
    addChecks(m_options, {{"Row labels", "labelsCheck", &O::labels},
                          {"Scale nodes by no. edges", "scalenodesCheck", &O::scaleNodes, true},
                          {"Scale edges by similarity", "edgelengthCheck", &O::scaleEdges, true}});
    m_options.real(cutoffEdit, &O::cutoff, network::kCutoff);
    side.add(new QLabel("Node size (%)"));
    TrackBar1 = addSlider("TrackBar1", 1, 200, 100);
    Label4 = side.add(ui::named(new QLabel("100"), "Label4"));

    // corrIndex still belongs to the network in use at this point, since adopt changes it only
    // with a new result. That makes it the index to return to on failure; algoIndex works the same
    // way.
    connect(corrCombo, &QComboBox::currentIndexChanged, this, [this] { recomputeAndPlot(corrCombo, corrIndex); });
    connect(algoCombo, &QComboBox::currentIndexChanged, this, [this] { recomputeAndPlot(algoCombo, algoIndex); });
    connect(redrawButton, &QPushButton::clicked, this, [this] {
        // Redraw asks for the cutoff as typed: a text that is no number is
        // refused here, once, and not while it is being typed.
        const std::optional<network::Options> o = m_options.read();
        // Redraw recomputes even with an unchanged cutoff, which gives the force-directed layout a
        // new random start.
        if (o && held && recompute(*held, o->cutoff))
            columnsPlot();
    });
    connect(cutoffEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Each number typed applies at once; a text that is not one (yet)
        // keeps the last cutoff and plot, and so does the cutoff given back
        // after a refusal.
        if (!m_options.refusalOf(cutoffEdit, text).empty() || !m_options.accept())
            return;
        const double value = m_options.current().cutoff;
        // Text that changes without changing the number must not recompute, as that would move the
        // force-directed nodes.
        if (value != cutoff && held && recompute(*held, value))
            columnsPlot();
    });
    connect(TrackBar1, &QSlider::valueChanged, this, [this](int value) {
        Label4->setText(QString::number(value));
        columnsPlot();
    });
}

network::Options TnetworkForm::readOptions() const
{
    network::Options options = m_options.current();
    // The slider is not bound to m_options, so its value is added here.
    options.size = TrackBar1->value();
    return options;
}

network::Layout TnetworkForm::layout() const
{
    return algoCombo->currentIndex() == 1 ? network::Layout::ForceDirected : network::Layout::Circular;
}

TnetworkForm::Computed TnetworkForm::netOf(const numlib::Tmyarray& data, double newCutoff, const Choice& choice)
{
    Computed c{{}, choice, newCutoff, {}};
    // An index routine's first error is the run's, shown once by the window;
    // one that fails without a message is told as a failed distance.
    bool computed = false;
    // The question about mixed columns is asked before the error capture below begins.
    const numlib::MixedChoices mixed =
        choice.index == numlib::kMixed ? ui::askMixedChoices(data.datatypes, this) : numlib::MixedChoices{};
    std::string error = base::firstError(
        [&] { computed = network::compute(c.net, data, choice.index, choice.layout, newCutoff, mixed); },
        base::FirstError::kept);
    // Only a failed computation fills c.error. If a network was computed in spite of a message,
    // the message is shown here and the network can still be used.
    if (!computed)
        c.error = error.empty() ? std::string(numlib::kDistanceFailed) : std::move(error);
    else if (!error.empty())
        base::showError(error);
    return c;
}

TnetworkForm::Choice TnetworkForm::chosen() const
{
    // A combo box without a selection has index -1, which becomes similarity index 0. algo keeps
    // the raw index so that the box can be set back to it.
    return {std::max(corrCombo->currentIndex(), 0), layout(), algoCombo->currentIndex()};
}

ui::RunOptions TnetworkForm::runOptions(const Choice& choice)
{
    // The force-directed start and "Raup-Crick" draw random numbers.
    return {.random = choice.layout == network::Layout::ForceDirected || choice.index == numlib::kRaupCrick};
}

void TnetworkForm::adopt(Computed c)
{
    m_net = std::move(c.net);
    m_layout = c.choice.layout;
    cutoff = c.cutoff;
    corrIndex = c.choice.index;
    algoIndex = c.choice.algo;
}

bool TnetworkForm::recompute(const numlib::Tmyarray& data, double newCutoff)
{
    // The choice is read once, so the computation, the run options and the stored settings agree.
    // The lambda refers to data and choice by reference, so both must outlive the run.
    const Choice choice = chosen();
    return run(
        ui::held, [&] { return netOf(data, newCutoff, choice); }, [this](Computed c) { adopt(std::move(c)); },
        runOptions(choice));
}

void TnetworkForm::recomputeAndPlot(QComboBox* combo, int previous)
{
    // Before the first selection there is nothing to compute; the new choice stays in the box and
    // execute reads it later.
    if (!held)
        return;
    if (recompute(*held, cutoff)) {
        columnsPlot();
        return;
    }
    if (combo) {
        // Without the blocker, setting the index back would signal a change and start another
        // computation.
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(previous);
    }
}

void TnetworkForm::execute()
{
    const auto refusal = [](const numlib::Tmyarray& a) {
        return a.numrows < 2 || a.numcolumns < 2 ? std::string(base::kTwoByTwoRequired) : std::string();
    };
    // A new selection starts from the cutoff 50; it becomes the window's with
    // its network.
    const Choice choice = chosen();
    run(
        ui::selection(ui::fetch::array, ui::keeping(refusal)),
        [this, choice](const ui::Kept<numlib::TmyarrayP>& kept) { return netOf(*kept.record, 50, choice); },
        [this](Computed c, ui::Kept<numlib::TmyarrayP> kept) {
            adopt(std::move(c));
            {
                // Blocked because textChanged would otherwise act on the new text while held is
                // still the previous table.
                const QSignalBlocker block(cutoffEdit);
                m_options.put(cutoffEdit, "50");
            }
            held = std::move(kept.record);
            show();
            acceptRun(true);
        },
        runOptions(choice));
}

void TnetworkForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = false;
    graph.filledpoly = true;
    graph.frame = false;
}

void TnetworkForm::build(graph::GraphHandle& graph)
{
    // m_layout and cutoff are the ones m_net was computed with, so the edges fit its degrees and
    // positions even while the cutoff box holds an unfinished number.
    network::build(graph, *held, m_net, m_layout, cutoff, readOptions());
}
