/*
 * Connects the option controls of the box plot window to the chart builder. The constructor makes
 * the controls and wires them to redraw; execute fetches the samples into held and groupdata.
 * Every drawing then passes through build, which reads the controls afresh, greys out those the
 * chosen type does not use and hands the samples to boxplot::build.
 */
#include "plots/boxplotform.h"

#include "plots/plotdata.h"
#include "ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace boxplot = plots::boxplot;

TboxplotForm::TboxplotForm(QWidget* owner)
    : RecordFrame(owner, description, {.optionWidth = 200, .bitmap = QSize(404, 375)})
{
    side.add(new QLabel("Plot type"));
    typeComboBox = side.add(ui::comboBox(
        "typeComboBox",
        {"Bar chart", "Box plot", "Mean and whisker", "Jitter plot", "Box and jitter", "Violin plot", "Violin and box"},
        nullptr));
    GroupBox1 = side.add(ui::groupBox("Whisker type", "GroupBox1", nullptr));
    // Both boxes are children of GroupBox1, so build can disable the pair by disabling the group
    // alone.
    auto* types = new QVBoxLayout(GroupBox1);
    stderrCheck = ui::added(types, ui::checkBox("Standard error", "stderrCheck", GroupBox1, true));
    stdevCheck = ui::added(types, ui::checkBox("Standard devi.", "stdevCheck", GroupBox1));
    // Each radio button rebuilds on every change of its own state.
    lengthChoice =
        addRadios("Whisker length", "GroupBox2", {{"One sigma", "onesigmaRadio"}, {"95% interval", "conf95Radio"}}, 0,
                  plots::RadioRebuild::EveryToggle);
    notchCheck = addCheck("Notches", "notchCheck");
    outlierCheck = addCheck("Outliers", "outlierCheck");
    quartileChoice = addRadios("Quartile method", "quartileGroup",
                               {{"Rounding", "roundingButton"}, {"Interpolation", "interpolButton"}}, 1,
                               plots::RadioRebuild::EveryToggle);
    jitterLabel = side.add(ui::named(new QLabel("Jitter: 0%"), "jitterLabel"));
    jitterTrack = addSlider("jitterTrack", 0, 100, 0);
    widthLabel = side.add(ui::named(new QLabel("Width: 100%"), "widthLabel"));
    widthTrack = addSlider("widthTrack", 1, 200, 100);
    flipCheck = addCheck("Flip axes", "flipCheck");
    xposCheck = addCheck("First row is x pos", "xposCheck");

    using O = boxplot::Options;
    // Only the plain on/off settings are bound to fields here; readOptions adds the type, the
    // radio choices and the sliders itself.
    for (const auto& [box, field] :
         {std::pair{stderrCheck, &O::stdErr}, std::pair{stdevCheck, &O::stdDev}, std::pair{notchCheck, &O::notch},
          std::pair{outlierCheck, &O::outliers}, std::pair{flipCheck, &O::flip}, std::pair{xposCheck, &O::xpos}})
        m_options.flag(box, field);

    connect(typeComboBox, &QComboBox::currentIndexChanged, this, [this] { columnsPlot(); });
    // These two were made with ui::checkBox rather than addCheck, so their redraw is connected by
    // hand.
    for (QCheckBox* box : {stderrCheck, stdevCheck})
        rebuildOn(box);
    for (QSlider* slider : {jitterTrack, widthTrack})
        connect(slider, &QSlider::valueChanged, this, [this] { columnsPlot(); });
}

boxplot::Options TboxplotForm::readOptions() const
{
    boxplot::Options options = m_options.current();
    // The index is cast directly, so the list must keep the order of boxplot::Type: entry 5,
    // "Violin plot", is Type::Violin. With nothing selected Qt gives -1, which max turns into 0,
    // the bar chart.
    options.type = static_cast<boxplot::Type>(std::max(typeComboBox->currentIndex(), 0));
    options.conf95 = lengthChoice.selected() == 1;
    options.method = quartileChoice.selected() == 0 ? 0 : 1;
    options.jitter = jitterTrack->value();
    options.width = widthTrack->value();
    return options;
}

void TboxplotForm::execute()
{
    run(records(ui::fetch::columns, plots::plotdata::requireData), ui::asIs, samplesInto(held, groupdata));
}

void TboxplotForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.xlabels = true;
    graph.filledpoly = true;
    graph.discretecolorscheme = 1;
    graph.plotcallback = [this] { columnsPlot(); };
}

void TboxplotForm::build(graph::GraphHandle& graph)
{
    const boxplot::Options options = readOptions();
    const boxplot::Enabled enabled = boxplot::enabledControls(options.type);
    // The controls are matched to the type at every build, so the first drawing sets them too. A
    // disabled control keeps its value, and readOptions still passes it on.
    GroupBox1->setEnabled(enabled.whiskers);
    lengthChoice.group->setEnabled(enabled.whiskers);
    for (QWidget* control : {static_cast<QWidget*>(outlierCheck), static_cast<QWidget*>(notchCheck),
                             static_cast<QWidget*>(quartileChoice.group)})
        control->setEnabled(enabled.boxOptions);
    jitterTrack->setEnabled(enabled.jitter);
    jitterLabel->setEnabled(enabled.jitter);
    // The slider labels are rewritten from the same options the chart is drawn with, so text and
    // drawing agree.
    jitterLabel->setText(QString("Jitter: %1 %").arg(options.jitter));
    widthLabel->setText(QString("Width: %1 %").arg(options.width));
    boxplot::build(graph, *held, groupdata, options);
}
