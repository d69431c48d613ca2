/*
 * Lays out the common window of the 2-D plots and runs its rebuild cycle. Controls made by
 * addCheck and addRadios call columnsPlot when toggled, whereas addSlider leaves the connection to
 * its caller. columnsPlot asks the derived window for its data, settings and content through
 * hasData, newGraphSettings and build, then draws the result. acceptRun enters the same cycle with
 * newly accepted data. Sizing takes a separate path, in which placePlotBox sets the paint box's
 * geometry without rebuilding the graph.
 */
#include "plots/plotframe.h"

#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "plots/plotdata.h"
#include "shell/document/selection.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace plots {

namespace {

// Holds the plot box; the frame places it by hand so that a window with a
// height rule can give it a height of its own.
class PlotArea : public QWidget {
public:
    PlotArea(QWidget* parent, std::function<void()> placed) : QWidget(parent), m_placed(std::move(placed)) {}

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        m_placed();
    }

private:
    std::function<void()> m_placed;
};

} // namespace

PlotFrame::PlotFrame(QWidget* owner, const ui::Description& description, const PlotFrameLayout& layout)
    : graph::PlotWindow(owner)
{
    bottomPanel()->setObjectName("Panel1");

    body = new QWidget(client());
    if (layout.plotTab.isEmpty()) {
        // The cast relies on the client's layout being a QVBoxLayout; the stretch factor 1 gives
        // body the spare height.
        static_cast<QVBoxLayout*>(client()->layout())->addWidget(body, 1);
    } else {
        body->setObjectName("TabItem1");
        TabControl1()->addTab(body, layout.plotTab);
    }
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Must exist before addPlot, which receives it as the parent of the plot box. No layout
    // manages that box, so the callback has to place it whenever the area changes size.
    plotArea = new PlotArea(body, [this] { placePlotBox(); });
    addPlot({.bitmap = layout.bitmap, .minimum = QSize(), .parent = plotArea});
    row->addWidget(plotArea, 1);
    side.page = ui::named(new QWidget(body), "Panel2");
    side.page->setFixedWidth(layout.optionWidth);
    side.column = new QVBoxLayout(side.page);
    side.column->setContentsMargins(4, 4, 4, 4);
    row->addWidget(side.page);
    setPageSource(layout.plotTab.isEmpty() ? client() : body, PaintBox1, PaintBox1);

    // The column's last item stays below the options side.add puts before
    // it: the stretch that keeps them at the top, or the settings button,
    // the column then kept at the top by its alignment.
    if (layout.settingsOnOptions) {
        side.column->setAlignment(Qt::AlignTop);
        graphsetButton = grc.addSettingsButton(side.page);
        side.column->addWidget(graphsetButton);
    } else {
        side.column->addStretch(1);
        addSettingsButton("Graph settings", "graphsetButton");
    }
    describe(description);
}

PlotFrame::~PlotFrame() = default;

QCheckBox* PlotFrame::addCheck(const QString& caption, const QString& name, bool checked)
{
    // The initial state is passed at creation and the signal connected afterwards, so setting up a
    // checked box starts no rebuild.
    QCheckBox* box = side.add(ui::checkBox(caption, name, side.page, checked));
    rebuildOn(box);
    return box;
}

QSlider* PlotFrame::addSlider(const QString& name, int lo, int hi, int value)
{
    auto* slider = side.add(ui::named(new QSlider(Qt::Horizontal, side.page), name));
    // The range comes before the value because a QSlider clamps to its current range, 0 to 99 by
    // default: 150 set first would become 99 and then be lost for a range of 100 to 200.
    slider->setRange(lo, hi);
    slider->setValue(value);
    return slider;
}

RadioChoice PlotFrame::addRadios(const QString& caption, const QString& name,
                                 std::initializer_list<RadioOption> buttons, int checked, RadioRebuild rebuild)
{
    RadioChoice choice;
    choice.group = side.add(ui::groupBox(caption, name, side.page));
    auto* column = new QVBoxLayout(choice.group);
    for (const RadioOption& button : buttons) {
        // The number of buttons stored so far is the index of the one being made. If `checked`
        // matches no index, none starts selected and selected() gives -1.
        const bool on = static_cast<int>(choice.buttons.size()) == checked;
        choice.buttons.push_back(ui::added(column, ui::radioButton(button.caption, button.name, choice.group, on)));
    }
    // Connected in a second pass, after the initial selection is made, so that selection triggers
    // no rebuild.
    for (QRadioButton* button : choice.buttons) {
        if (rebuild == RadioRebuild::WhenSelected)
            rebuildWhenSelected(button);
        else
            connect(button, &QRadioButton::toggled, this, [this] { columnsPlot(); });
    }
    return choice;
}

int RadioChoice::selected() const
{
    for (std::size_t k = 0; k < buttons.size(); ++k)
        if (buttons[k]->isChecked())
            return static_cast<int>(k);
    return -1;
}

void PlotFrame::rebuildOn(QCheckBox* box)
{
    connect(box, &QCheckBox::toggled, this, [this] { columnsPlot(); });
}

void PlotFrame::rebuildWhenSelected(QRadioButton* button)
{
    connect(button, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            columnsPlot();
    });
}

// The old graph has to go before columnsPlot, which would otherwise work on it again; keepGraph
// asks for just that.
void PlotFrame::acceptRun(bool keepGraph)
{
    if (!keepGraph)
        grc.free();
    columnsPlot();
    show();
}

void PlotFrame::columnsPlot()
{
    // The option controls are live from construction on and can be toggled before the first
    // accepted run.
    if (!hasData())
        return;
    run(
        ui::held,
        [this] {
            // The derived window's settings are applied only when beginDrawing returns true, so
            // later rebuilds don't reset them.
            if (grc.beginDrawing())
                newGraphSettings(*grc);
            graph::setscale(*grc);
            // Cleared before build, since build may set it through skipDrawing; a skip thus lasts
            // for one rebuild. replotted is emitted even then.
            m_skipDrawing = false;
            build(*grc);
            if (!m_skipDrawing)
                graph::drawgraph(*grc);
        },
        rebuildOptions());
    emit replotted();
}

void PlotFrame::resizeEvent(QResizeEvent* event)
{
    ui::AnalysisForm::resizeEvent(event);
    // paintHeight depends on the width of the window itself, so the box is placed here as well as
    // when the plot area is resized.
    placePlotBox();
}

void PlotFrame::placePlotBox()
{
    const int width = plotArea->width();
    // A height rule overrides the area's height and may go negative: width less 181 gives -81 for
    // a window 100 wide, which is cut to 0 below.
    const int height = paintHeight(this->width(), width).value_or(plotArea->height());
    PaintBox1->setGeometry(0, 0, width, std::max(height, 0));
}

void allowCheck(QCheckBox* box, bool allowed)
{
    if (!allowed) {
        // Without the blocker, clearing a checked box would emit toggled and start columnsPlot.
        // Allowing the box again later does not bring its tick back.
        const QSignalBlocker block(box);
        box->setChecked(false);
    }
    box->setEnabled(allowed);
}

numlib::TcolumnsP PlotFrame::samplesOf(numlib::TcolumnsP fetched, bool& groupdata)
{
    // Reset first, so that the early return for several columns does not leave the value of a
    // former run.
    groupdata = false;
    if (fetched->numcolumns != 1)
        return fetched;
    numlib::TcolumnsP split;
    shell::getgroups_ascolumns(fetched, split);
    // One column with three groups comes back as three columns with groupdata true; a single
    // resulting sample falls through to the columns as read.
    if (split && split->numcolumns != 1) {
        groupdata = true;
        return split;
    }
    return fetched;
}

} // namespace plots
