/*
 * Runs the mosaic plot window: execute passes the selected table through mosaic::check and holds
 * it, and build draws the held table with the options as the controls stand at that moment.
 */
#include "plots/mosaicform.h"

#include "ui/controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>

namespace mosaic = plots::mosaic;

TmosaicForm::TmosaicForm(QWidget* owner)
    : RecordFrame(owner, description, {.optionWidth = 148, .bitmap = QSize(404, 375)})
{
    Label1 = side.add(ui::named(new QLabel("Spacing: 2"), "Label1"));
    spacingTrack = addSlider("spacingTrack", 0, 5, 2);
    // The buttons follow the order of mosaic::Annotation (None, Given, Percent), because
    // readOptions turns the choice straight into that type.
    annotationChoice =
        addRadios("Annotation", "GroupBox1",
                  {{"None", "noneRadio"}, {"Given values", "givenRadio"}, {"Percentages", "percentRadio"}}, 0);
    hidezeroCheck = m_options.flag(addCheck("Hide zero cells", "hidezeroCheck"), &mosaic::Options::hideZero);
    connect(spacingTrack, &QSlider::valueChanged, this, [this] { columnsPlot(); });
}

mosaic::Options TmosaicForm::readOptions() const
{
    // The slider and the radio buttons are not bound to m_options, so their values are written
    // over the copy.
    mosaic::Options options = m_options.current();
    options.spacing = spacingTrack->value();
    options.annotation = annotationChoice.as<mosaic::Annotation>();
    return options;
}

void TmosaicForm::execute()
{
    run(records(ui::fetch::array, mosaic::check), ui::asIs, holding());
}

void TmosaicForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = false;
    graph.frame = false;
    graph.plotcallback = [this] { columnsPlot(); };
}

void TmosaicForm::build(graph::GraphHandle& graph)
{
    const mosaic::Options options = readOptions();
    Label1->setText(QString::fromStdString(mosaic::spacingLabel(options.spacing)));
    mosaic::build(graph, *held, options);
}
