/*
 * Shows the weighted mean of measurements beside a histogram with their summed error curve, and
 * recomputes as the options are changed. execute starts from a new selection with default options,
 * while the controls call rerun to compute with their own values. showResult keeps the result,
 * draws it and writes the bins and edges actually used back into the controls. That result is also
 * what a newly typed edge is checked against.
 */
#include "univariate/combineErrorsform.h"

#include "base/format.h"
#include "base/messages.h"
#include "graph/core/boxhistogram.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace combineerrors = univariate::combineerrors;

TcombineErrorsForm::TcombineErrorsForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    // The plot with its options column
    auto* body = new QWidget(client());
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    addPlot({.bitmap = QSize(392, 360), .minimum = QSize(200, 200), .parent = body});
    // The plot has the stretch factor and the panel has none, so extra width goes to the plot.
    row->addWidget(PaintBox1, 1);

    auto* panel = ui::named(new QWidget(body), "Panel1");
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 0, 0, 0);
    using O = combineerrors::Options;
    flipCheck = m_options.flag(ui::checkBox("Flip axes", "flipCheck", panel), &O::flip);
    grid->addWidget(flipCheck, 0, 0, 1, 2);
    auto addRow = [&](int r, const char* caption, QWidget* w) {
        auto* label = new QLabel(caption, panel);
        label->setBuddy(w);
        grid->addWidget(label, r, 0);
        grid->addWidget(w, r, 1);
    };
    // The box starts at 1 and so cannot show 0, the value that asks compute for Scott's count;
    // computing sets that value itself for a new selection.
    binsSpin = m_options.whole(ui::spinBox("binsSpin", 1, 1000, 1, panel), &O::bins, combineerrors::kBins);
    addRow(1, "Bins:", binsSpin);
    startEdit = m_options.real(ui::lineEdit("startEdit", panel), &O::start, combineerrors::kStart);
    addRow(2, "Start:", startEdit);
    endEdit = m_options.real(ui::lineEdit("endEdit", panel), &O::end, combineerrors::kEnd);
    addRow(3, "End:", endEdit);
    meanLabel = ui::named(new QLabel(panel), "meanLabel");
    meanLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    addRow(4, "Weighted mean:", meanLabel);
    stdLabel = ui::named(new QLabel(panel), "stdLabel");
    stdLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    addRow(5, "Standard error:", stdLabel);
    auto* graphsetButton = ui::pushButton("Graph settings", "graphsetButton", panel);
    grc.useSettingsButton(graphsetButton);
    grid->addWidget(graphsetButton, 6, 0, 1, 2);
    // Row 7 is empty and takes the spare height, which keeps rows 0 to 6 together at the top.
    grid->setRowStretch(7, 1);
    row->addWidget(panel);
    client()->layout()->addWidget(body);
    setPageSource(client(), PaintBox1, PaintBox1);

    // Flipping changes none of the numbers, but the plot is rebuilt in showResult, where buildPlot
    // is given the flag.
    connect(flipCheck, &QCheckBox::toggled, this, [this] { rerun(); });
    connect(binsSpin, &QSpinBox::valueChanged, this, [this] { rerun(); });
    // textEdited is emitted for the user's typing but not for text set by the program, so filling
    // in an edge from a result does not come back here.
    connect(startEdit, &QLineEdit::textEdited, this,
            [this](const QString& text) { edgeTyped(combineerrors::Edge::Start, text); });
    connect(endEdit, &QLineEdit::textEdited, this,
            [this](const QString& text) { edgeTyped(combineerrors::Edge::End, text); });
}

TcombineErrorsForm::~TcombineErrorsForm() = default;

void TcombineErrorsForm::execute()
{
    // computing reads this flag while the run is being started and copies it into the function it
    // returns. Clearing it afterwards makes later reruns take the controls' options.
    m_newSelection = true;
    run(ui::selection(ui::fetch::array, &combineerrors::makeInput), ui::fresh([this] { return computing(); }),
        [this](combineerrors::Result result) { showResult(std::move(result)); });
    m_newSelection = false;
}

std::function<combineerrors::Result(const combineerrors::Input&)> TcombineErrorsForm::computing() const
{
    combineerrors::Options options = m_options.current();
    const bool fresh = m_newSelection;
    if (fresh) {
        // A new selection starts from Scott's bin count and the values' extremes.
        options.bins = 0;
        options.start = MISSING;
        options.end = MISSING;
    }
    // Options and flag are captured by value, so the function keeps the settings it was made with
    // even if the controls change afterwards.
    return [options, fresh](const combineerrors::Input& input) {
        combineerrors::Result result = combineerrors::compute(input, options);
        // Values without spread have no histogram: a new selection says so once.
        if (fresh && result.error.empty() && result.start == result.end)
            base::showError(graph::kNoSpread);
        return result;
    };
}

void TcombineErrorsForm::edgeTyped(combineerrors::Edge edge, const QString& text)
{
    const bool start = edge == combineerrors::Edge::Start;
    const auto value = (start ? combineerrors::kStart : combineerrors::kEnd).parse(text.toStdString());
    // With 0 and 10 as the edges shown, a start of 12 is ignored and the plot stays, while 4 leads
    // to a rerun. Before the first result n is 0, so edgefits refuses every value.
    if (!value || !combineerrors::edgefits(edge, *value, m_result))
        return;
    // The options must hold the new text before rerun, since computing takes them from m_options.
    m_options.put(start ? startEdit : endEdit, text);
    rerun();
}

void TcombineErrorsForm::showResult(combineerrors::Result result)
{
    m_result = std::move(result);
    if (grc.beginDrawing()) {
        grc->grid = false;
        grc->axes = true;
        grc->frame = true;
        grc->xlabels = false;
        grc->doublescale = true;
    }
    // Bins and edges come from the result; of the options, buildPlot uses only flip. Announcing is
    // off here because computing already reports values without spread, and would otherwise be
    // repeated on each redraw.
    combineerrors::buildPlot(*grc, m_result, m_options.current(), false);
    meanLabel->setText(QString::fromStdString(numlib::num(m_result.mean)));
    stdLabel->setText(QString::fromStdString(numlib::num(m_result.se)));
    graph::setscale(*grc);
    graph::drawgraph(*grc);

    // setValue emits valueChanged when the number changes, which would start another run from
    // inside this one. The blockers hold until the function returns.
    const QSignalBlocker b1(binsSpin), b2(startEdit), b3(endEdit);
    binsSpin->setValue(m_result.bins);
    // Only edits the user is not typing in take the current edges.
    if (!startEdit->hasFocus())
        m_options.put(startEdit, QString::fromStdString(numlib::num(m_result.start, 4)));
    // A single keystroke can start a run. Someone typing 15 would otherwise have the text replaced
    // after the 1, before the 5 is entered.
    if (!endEdit->hasFocus())
        m_options.put(endEdit, QString::fromStdString(numlib::num(m_result.end, 4)));
}
