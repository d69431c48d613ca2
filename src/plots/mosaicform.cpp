#include "plots/mosaicform.h"

#include "ui/controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace mosaic = plots::mosaic;

TmosaicForm::TmosaicForm(QWidget* owner)
    : plots::PlotForm(owner, {"Mosaic plot", QSize(552, 415), 148, QSize(404, 375), {}})
{
    Label1 = addOption(ui::named(new QLabel("Spacing: 2"), "Label1"));
    spacingTrack = addOption(ui::named(new QSlider(Qt::Horizontal), "spacingTrack"));
    spacingTrack->setRange(0, 5);
    spacingTrack->setValue(2);
    QGroupBox* annotation = addOption(ui::groupBox("Annotation", "GroupBox1", nullptr));
    auto* column = new QVBoxLayout(annotation);
    noneRadio = ui::added(column, ui::radioButton("None", "noneRadio", annotation, true));
    givenRadio = ui::added(column, ui::radioButton("Given values", "givenRadio", annotation));
    percentRadio = ui::added(column, ui::radioButton("Percentages", "percentRadio", annotation));
    hidezeroCheck = addOption(ui::checkBox("Hide zero cells", "hidezeroCheck", nullptr));
    connect(spacingTrack, &QSlider::valueChanged, this, [this] { columnsplot(); });
    for (QRadioButton* button : {noneRadio, givenRadio, percentRadio})
        rebuildWhenSelected(button);
    rebuildOn(hidezeroCheck);
}

mosaic::Options TmosaicForm::readOptions() const
{
    return {.spacing = spacingTrack->value(),
            .annotation = givenRadio->isChecked()     ? mosaic::Annotation::Given
                          : percentRadio->isChecked() ? mosaic::Annotation::Percent
                                                      : mosaic::Annotation::None,
            .hideZero = hidezeroCheck->isChecked()};
}

void TmosaicForm::execute()
{
    numlib::TmyarrayP fetched = fetchArray(mosaic::check);
    if (!fetched)
        return;
    arr = std::move(fetched);
    acceptRun();
}

void TmosaicForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = false;
    graph.frame = false;
    graph.plotcallback = [this] { columnsplot(); };
}

void TmosaicForm::build(graph::GraphHandle& graph)
{
    const mosaic::Options options = readOptions();
    Label1->setText(QString::fromStdString(mosaic::spacingLabel(options.spacing)));
    mosaic::build(graph, *arr, options);
}
