/*
 * Builds the map window and turns each change of a control into a full rebuild of the overlays.
 * The controls are the single store of the drawing options: replot reads them afresh through
 * readOptions and hands them, with the held selection, to the drawing code. execute fetches a
 * selection and open shows it, fits the view and draws. m_state carries the view's corner and the
 * legend marker from one rebuild to the next, and the map's bounds event updates it too.
 */
#include "geometry/fncmapsform.h"

#include "geometry/mapcanvas.h"
#include "ui/controls.h"
#include "ui/radiogroup.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QSettings>
#include <QSlider>
#include <QVBoxLayout>

namespace fm = geometry::fncmaps;

namespace {

// QSettings can be neither copied nor moved, so it has to be built right in the return expression.
QSettings programSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "Orvo", "Orvo");
}

// Pixels kept free around the data when the view is fitted to it.
constexpr int kFitMargin = 24;

// The range goes in before the value, because setValue clamps to the range in force. A page step
// of 1 makes a click beside the handle move one level, like an arrow key.
QSlider* trackBar(const QString& name, int lo, int hi, int value, QWidget* parent)
{
    auto* bar = ui::named(new QSlider(Qt::Horizontal, parent), name);
    bar->setRange(lo, hi);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setValue(value);
    return bar;
}

} // namespace

// Start values are set before the signals are connected, so building the window starts no rebuild.
TfncmapsForm::TfncmapsForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    // The window has no Print.
    printButton()->hide();

    auto* row = new QWidget(client());
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    Maps1 = new geometry::MapCanvas(row);
    rowLayout->addWidget(Maps1, 1);

    auto* panel = new QWidget(row);
    panel->setFixedWidth(190);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 0, 0, 0);

    // Fills the five radio pointers, which the connections further down and readOptions
    // dereference.
    column->addWidget(ui::radioGroup("Data columns", "dataGroup", panel,
                                     {{"Points/symbols", "pointsRadio", &pointsRadio},
                                      {"Polygons", "polygonRadio", &polygonRadio},
                                      {"Lines", "lineRadio", &lineRadio},
                                      {"Pies", "pieRadio", &pieRadio},
                                      {"Bubbles", "bubbleRadio", &bubbleRadio}}));

    column->addWidget(new QLabel("Zoom level", panel));
    auto* zoomRow = new QHBoxLayout;
    minusButton = ui::pushButton("-", "minusButton", panel);
    // The limits 1 and 18 stand again in the handlers of the minus and plus buttons; change them
    // together.
    TrackBar1 = trackBar("TrackBar1", 1, 18, 2, panel);
    plusButton = ui::pushButton("+", "plusButton", panel);
    minusButton->setFixedWidth(28);
    plusButton->setFixedWidth(28);
    zoomRow->addWidget(minusButton);
    zoomRow->addWidget(TrackBar1, 1);
    zoomRow->addWidget(plusButton);
    column->addLayout(zoomRow);

    labelsCheck = ui::added(column, ui::checkBox("Labels", "labelsCheck", panel));

    auto* legendBox = ui::groupBox("Legend", "legendGroup", panel);
    auto* legendLayout = new QVBoxLayout(legendBox);
    schemeCombo = ui::added(legendLayout,
                            ui::comboBox("schemeCombo", {"Blue-yellow", "Pastels", "Primaries", "Grays"}, legendBox));
    updateButton = ui::added(legendLayout, ui::pushButton("Move to low left", "updateButton", legendBox));
    column->addWidget(legendBox);

    column->addWidget(new QLabel("Size", panel));
    // The start value 50 is the neutral size: 10^((50 - 50)/50) = 1. The ends give 0.1 at 0 and
    // about 1.58 at 60.
    bubbleComboTrackBar = ui::added(column, trackBar("bubbleComboTrackBar", 0, 60, 50, panel));

    tilesCheck = ui::added(column, ui::checkBox("Online map tiles", "tilesCheck", panel));
    column->addStretch(1);
    rowLayout->addWidget(panel);
    client()->layout()->addWidget(row);

    // Tiles stay off unless the user has switched them on.
    {
        // With the signal blocked, loading the stored choice cannot write it back to the settings.
        const QSignalBlocker block(tilesCheck);
        tilesCheck->setChecked(programSettings().value(kTilesSetting, false).toBool());
    }
    // The blocked signal told the map nothing, so the start state is passed on by hand.
    Maps1->setTilesEnabled(tilesCheck->isChecked());
    connect(tilesCheck, &QCheckBox::toggled, this, [this](bool on) {
        QSettings settings = programSettings();
        settings.setValue(kTilesSetting, on);
        Maps1->setTilesEnabled(on);
    });

    // The answer to a bounds request may come after the rebuild that asked for it; it then moves
    // the legend which m_state still points to.
    Maps1->OnGetBounds = [this](const fm::MapBounds& bounds) { fm::receivebounds(*Maps1, m_state, bounds); };

    for (QRadioButton* radio : {pointsRadio, polygonRadio, lineRadio, pieRadio, bubbleRadio})
        connect(radio, &QRadioButton::toggled, this, [this](bool checked) {
            // A change of mode toggles two buttons, one off and one on. Reacting to the checked
            // one gives a single rebuild.
            if (checked)
                replot();
        });
    connect(labelsCheck, &QCheckBox::toggled, this, &TfncmapsForm::replot);
    connect(schemeCombo, &QComboBox::currentIndexChanged, this, [this] {
        // The scheme colours pies; in the other modes the new index waits until the next rebuild
        // reads it.
        if (pieRadio->isChecked())
            replot();
    });
    connect(bubbleComboTrackBar, &QSlider::valueChanged, this, &TfncmapsForm::replot);
    connect(TrackBar1, &QSlider::valueChanged, this, [this](int value) {
        // Zoom first: replot asks for the bounds, and they should be those of the new level.
        Maps1->SetZoomLevel(value);
        replot();
    });
    connect(minusButton, &QPushButton::clicked, this, [this] {
        // The buttons just move the slider; its valueChanged handler does the zooming and
        // redrawing.
        if (TrackBar1->value() > 1)
            TrackBar1->setValue(TrackBar1->value() - 1);
    });
    connect(plusButton, &QPushButton::clicked, this, [this] {
        if (TrackBar1->value() < 18)
            TrackBar1->setValue(TrackBar1->value() + 1);
    });
    connect(updateButton, &QPushButton::clicked, this, [this] {
        Maps1->GetBounds();
        replot();
    });
    setCopyAction([this] { QGuiApplication::clipboard()->setImage(Maps1->picture()); });
}

// Pies is the fallback, so it also stands for no button being checked.
fm::Options TfncmapsForm::readOptions() const
{
    fm::Options o;
    if (pointsRadio->isChecked())
        o.mode = fm::DrawMode::Points;
    else if (bubbleRadio->isChecked())
        o.mode = fm::DrawMode::Bubbles;
    else if (polygonRadio->isChecked())
        o.mode = fm::DrawMode::Polygons;
    else if (lineRadio->isChecked())
        o.mode = fm::DrawMode::Lines;
    else
        o.mode = fm::DrawMode::Pies;
    o.labels = labelsCheck->isChecked();
    o.scheme = schemeCombo->currentIndex();
    o.size = bubbleComboTrackBar->value();
    return o;
}

// Works before a selection exists too: with a null arr and m_havedata false the overlays are
// merely removed.
void TfncmapsForm::replot()
{
    fm::replot(*Maps1, m_state, arr.get(), m_havedata, readOptions());
}

void TfncmapsForm::execute()
{
    // The map opens without a selection too: an empty or failed fetch, or
    // rows without coordinates (their text shown), is no refusal of the
    // window, the map then shows no points.
    if (!run(ui::selection(ui::fetch::array, ui::keeping(&fm::checkcoordinates)), ui::asIs,
             [this](ui::Kept<numlib::TmyarrayP> kept) { open(Selected(std::move(kept.record))); }))
        open(nullptr);
}

void TfncmapsForm::open(Selected fetched)
{
    show();
    // Level 2 is the view when nothing can be fitted.
    TrackBar1->setValue(2);
    arr = std::move(fetched);
    m_havedata = arr != nullptr;
    // The view fits the data: the map's size is known once the layout has run.
    std::optional<fm::Fit> fit;
    if (m_havedata) {
        // Runs the pending layout now; otherwise width and height could still be those from before
        // the window was laid out, and the zoom would be fitted to the wrong size.
        if (QLayout* l = layout())
            l->activate();
        fit = fm::fitview(*arr, Maps1->width(), Maps1->height(), kFitMargin);
    }
    if (fit) {
        // Unblocked, the slider would zoom and rebuild before the centre is set.
        const QSignalBlocker block(TrackBar1);
        TrackBar1->setValue(fit->zoom);
        Maps1->setCenter(fit->latitude, fit->longitude);
    }
    replot();
    // The map has not heard of the fitted level, and setValue emits nothing when the value stays
    // the same, so the level is set here in every case.
    Maps1->SetZoomLevel(TrackBar1->value());
}
