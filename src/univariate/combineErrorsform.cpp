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
    row->addWidget(PaintBox1, 1);

    auto* panel = ui::named(new QWidget(body), "Panel1");
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 0, 0, 0);
    flipCheck = ui::checkBox("Flip axes", "flipCheck", panel);
    grid->addWidget(flipCheck, 0, 0, 1, 2);
    auto addRow = [&](int r, const char* caption, QWidget* w) {
        auto* label = new QLabel(caption, panel);
        label->setBuddy(w);
        grid->addWidget(label, r, 0);
        grid->addWidget(w, r, 1);
    };
    binsSpin = ui::spinBox("binsSpin", 1, 1000, 1, panel);
    addRow(1, "Bins:", binsSpin);
    startEdit = ui::lineEdit("startEdit", panel);
    addRow(2, "Start:", startEdit);
    endEdit = ui::lineEdit("endEdit", panel);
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
    grid->setRowStretch(7, 1);
    row->addWidget(panel);
    client()->layout()->addWidget(body);
    setPageSource(client(), PaintBox1, PaintBox1);

    connect(flipCheck, &QCheckBox::toggled, this, [this] { columnsPlot(); });
    connect(binsSpin, &QSpinBox::valueChanged, this, [this](int v) {
        m_options.bins = v;
        columnsPlot();
    });
    // A typed edge is taken when it is a number on the right side of the other edge.
    const auto typed = [this](combineerrors::Edge edge, const QString& text) {
        const auto v = base::tryParseReal(text.toStdString());
        if (!v || !combineerrors::edgefits(edge, *v, m_result))
            return;
        (edge == combineerrors::Edge::Start ? m_options.start : m_options.end) = *v;
        columnsPlot();
    };
    connect(startEdit, &QLineEdit::textEdited, this,
            [typed](const QString& text) { typed(combineerrors::Edge::Start, text); });
    connect(endEdit, &QLineEdit::textEdited, this,
            [typed](const QString& text) { typed(combineerrors::Edge::End, text); });
}

TcombineErrorsForm::~TcombineErrorsForm() = default;

combineerrors::Options TcombineErrorsForm::readOptions() const
{
    combineerrors::Options options = m_options;
    options.flip = flipCheck->isChecked();
    return options;
}

void TcombineErrorsForm::execute()
{
    // A new selection starts from Scott's bin count and the values' extremes.
    combineerrors::Options options = readOptions();
    options.bins = 0;
    options.start = MISSING;
    options.end = MISSING;
    run(
        ui::selection(ui::fetch::array, &combineerrors::makeInput),
        [options](const combineerrors::Input& input) {
            combineerrors::Result result = combineerrors::compute(input, options);
            // Values without spread have no histogram: a new selection says so once.
            if (result.error.empty() && result.start == result.end)
                base::showError(graph::kNoSpread);
            return result;
        },
        [this, options](combineerrors::Result result, combineerrors::Input input) {
            m_input = std::move(input);
            showResult(std::move(result), options);
        });
}

void TcombineErrorsForm::columnsPlot()
{
    if (m_result.n == 0) // nothing computed yet
        return;
    const combineerrors::Options options = readOptions();
    run(ui::held, [this, &options] { showResult(combineerrors::compute(m_input, options), options); });
}

void TcombineErrorsForm::showResult(combineerrors::Result result, const combineerrors::Options& options)
{
    m_result = std::move(result);
    m_options.bins = m_result.bins;
    m_options.start = m_result.start;
    m_options.end = m_result.end;
    if (grc.beginDrawing()) {
        grc->grid = false;
        grc->axes = true;
        grc->frame = true;
        grc->xlabels = false;
        grc->doublescale = true;
    }
    combineerrors::buildPlot(*grc, m_result, options, false);
    meanLabel->setText(QString::fromStdString(numlib::num(m_result.mean)));
    stdLabel->setText(QString::fromStdString(numlib::num(m_result.se)));
    graph::setscale(*grc);
    graph::drawgraph(*grc);

    const QSignalBlocker b1(binsSpin), b2(startEdit), b3(endEdit);
    binsSpin->setValue(m_result.bins);
    // Only edits the user is not typing in take the current edges.
    if (!startEdit->hasFocus())
        startEdit->setText(QString::fromStdString(numlib::num(m_result.start, 4)));
    if (!endEdit->hasFocus())
        endEdit->setText(QString::fromStdString(numlib::num(m_result.end, 4)));
}
