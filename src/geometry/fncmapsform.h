#pragma once
// The map view: the selection's rows drawn on a map as symbols, bubbles,
// polygons, lines or pies, with labels and a pie legend. The map is our own
// MapCanvas; the window speaks to it only through fncmaps::MapBackend.

#include "geometry/fncmaps.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>

namespace geometry {
class MapCanvas;
}

class TfncmapsForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Open Street Map", "maps.html", {980, 640}};
    explicit TfncmapsForm(QWidget* owner);

    void execute();
    void replot();

    // The settings key of "Online map tiles" (the program's own settings store).
    static constexpr const char* kTilesSetting = "mapview/onlineTiles";

    geometry::MapCanvas* Maps1 = nullptr;
    QRadioButton* pointsRadio = nullptr;
    QRadioButton* polygonRadio = nullptr;
    QRadioButton* lineRadio = nullptr;
    QRadioButton* pieRadio = nullptr;
    QRadioButton* bubbleRadio = nullptr;
    QSlider* TrackBar1 = nullptr;
    QPushButton* minusButton = nullptr;
    QPushButton* plusButton = nullptr;
    QCheckBox* labelsCheck = nullptr;
    QComboBox* schemeCombo = nullptr;
    QPushButton* updateButton = nullptr;
    QSlider* bubbleComboTrackBar = nullptr;
    QCheckBox* tilesCheck = nullptr;

    bool haveData() const { return m_havedata; }
    const geometry::fncmaps::MapState& mapState() const { return m_state; }
    geometry::fncmaps::Options readOptions() const;

private:
    using Selected = std::shared_ptr<const numlib::Tmyarray>;
    // Shows the window with the selection (null: none) and fits the view to it.
    void open(Selected fetched);
    Selected arr;
    bool m_havedata = false;
    geometry::fncmaps::MapState m_state;
};
