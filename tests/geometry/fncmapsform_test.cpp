// The map view window offscreen: its controls, a failed fetch and a single
// column (an empty map, no message of its own), the size factor, the zoom
// bar with "-" and "+", the pie legend at the view's corner, Copy, and the
// online tiles switch (off on fresh settings, remembered, kept off by
// ORVO_OFFLINE). No test makes a network request.

#include "common/dialogscript.h"
#include "common/windowtest.h"

#include "geometry/fncmapsform.h"
#include "geometry/mapcanvas.h"
#include "geometry/maptiles.h"
#include "geometry/registration.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>

namespace fncmapsform_test {

using ui::DialogKind;

// Counts every request and answers none.
class CountingManager : public QNetworkAccessManager {
public:
    explicit CountingManager(QObject* parent) : QNetworkAccessManager(parent) {}
    static inline int requests = 0;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
    {
        ++requests;
        QNetworkRequest nowhere(request);
        nowhere.setUrl(QUrl("file:///nonexistent"));
        return QNetworkAccessManager::createRequest(op, nowhere, data);
    }
};

class MapWindow : public testutil::WindowTest {
protected:
    MapWindow()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        CountingManager::requests = 0;
        geometry::MapTiles::setManagerFactory([](QObject* parent) { return new CountingManager(parent); });
    }
    ~MapWindow() override
    {
        geometry::MapTiles::setManagerFactory({});
        EXPECT_EQ(CountingManager::requests, 0);
    }
    void places()
    {
        column(1, "lat", std::vector<std::string>{"-18.1", "-17.8", "-16.5", "-19.2", "-18.6"});
        column(2, "long", std::vector<std::string>{"178.4", "177.4", "179.3", "178.1", "178.9"});
        column(3, "Oak", std::vector<std::string>{"1", "2", "", "4", "5"});
        column(4, "Beech", std::vector<std::string>{"2", "1", "1", "", "1"});
    }
    std::string icon(TfncmapsForm* f, std::size_t i) const { return f->Maps1->markers().at(i).IconURL; }

    QTemporaryDir settingsDir;
    testutil::ScriptedDialogs script;
};

TEST_F(MapWindow, ControlsAndAnEmptyMapWhenTheFetchFailsOrOneColumnIsSelected)
{
    places();
    select(1, 1, 5);
    auto* f = choose<TfncmapsForm>(geometry::registerWindows);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Open Street Map");
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->havedata());
    EXPECT_TRUE(f->Maps1->markers().empty());
    EXPECT_TRUE(script.texts(DialogKind::Error).isEmpty());
    EXPECT_TRUE(f->pointsRadio->isChecked());
    EXPECT_EQ(f->TrackBar1->minimum(), 1);
    EXPECT_EQ(f->TrackBar1->maximum(), 18);
    EXPECT_EQ(f->TrackBar1->value(), 2);
    EXPECT_EQ(f->bubbleComboTrackBar->value(), 50);
    EXPECT_EQ(f->schemeCombo->count(), 4);
    EXPECT_EQ(f->schemeCombo->itemText(3), "Grays");
    EXPECT_EQ(f->tilesCheck->text(), "Online map tiles");
    EXPECT_TRUE(f->helpButton()->isEnabled());
    EXPECT_EQ(f->helpPage(), "maps.html");
    EXPECT_TRUE(f->printButton()->isHidden());

    select(1, 2, 5);
    f->execute();
    EXPECT_TRUE(f->havedata());
    EXPECT_EQ(f->Maps1->markers().size(), 5u);

    // A failed fetch: the fetch's message only, every overlay removed.
    column(2, "long", std::vector<std::string>{"178.4", "x", "179.3", "178.1", "178.9"});
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_EQ(script.texts(DialogKind::Error).size(), 1);
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->havedata());
    EXPECT_TRUE(f->Maps1->markers().empty());
}

TEST_F(MapWindow, SizeZoomLabelsAndModes)
{
    places();
    select(1, 4, 5);
    auto* f = open<TfncmapsForm>();
    ASSERT_EQ(f->Maps1->markers().size(), 5u);
    EXPECT_NE(icon(f, 0).find("transform=\"scale(1)\""), std::string::npos);
    f->bubbleComboTrackBar->setValue(0);
    EXPECT_NE(icon(f, 0).find("transform=\"scale(0.1)\""), std::string::npos);
    f->bubbleComboTrackBar->setValue(60);
    EXPECT_NE(icon(f, 0).find("transform=\"scale(1.58489)\""), std::string::npos);
    f->bubbleComboTrackBar->setValue(50);

    f->labelsCheck->setChecked(true);
    EXPECT_NE(icon(f, 0).find("<text x=\"8\" y=\"5\""), std::string::npos);

    // The zoom bar sets the map's zoom; "-" stops at 1 and "+" at 18.
    f->TrackBar1->setValue(5);
    EXPECT_EQ(f->Maps1->zoomLevel(), 5);
    for (int i = 0; i < 10; ++i)
        f->minusButton->click();
    EXPECT_EQ(f->TrackBar1->value(), 1);
    EXPECT_EQ(f->Maps1->zoomLevel(), 1);
    for (int i = 0; i < 30; ++i)
        f->plusButton->click();
    EXPECT_EQ(f->TrackBar1->value(), 18);
    EXPECT_EQ(f->Maps1->zoomLevel(), 18);
    f->execute();
    EXPECT_EQ(f->Maps1->zoomLevel(), 2);

    f->bubbleRadio->setChecked(true);
    EXPECT_EQ(f->Maps1->circles().size(), 5u);
    EXPECT_DOUBLE_EQ(f->Maps1->circles()[2].Radius, 1); // missing size
    EXPECT_EQ(f->Maps1->markers().size(), 5u);          // the labels
    f->polygonRadio->setChecked(true);
    EXPECT_TRUE(f->Maps1->circles().empty());
    EXPECT_EQ(f->Maps1->polygons().size(), 1u);
    f->lineRadio->setChecked(true);
    EXPECT_TRUE(f->Maps1->polygons().empty());
    EXPECT_EQ(f->Maps1->polylines().size(), 1u);
}

TEST_F(MapWindow, PieLegendFollowsTheViewsCornerAndCopyTakesThePicture)
{
    places();
    select(1, 4, 5);
    auto* f = open<TfncmapsForm>();
    f->pieRadio->setChecked(true);
    ASSERT_EQ(f->Maps1->markers().size(), 6u);
    EXPECT_EQ(f->Maps1->markers().back().Title, "legend");
    const std::string before = icon(f, 5);
    f->schemeCombo->setCurrentIndex(2);
    EXPECT_NE(icon(f, 5), before);
    QCoreApplication::processEvents();
    const geometry::fncmaps::MapBounds b = f->Maps1->bounds();
    EXPECT_DOUBLE_EQ(f->Maps1->markers().back().Coordinate.Latitude, b.SouthWest.Latitude);
    EXPECT_DOUBLE_EQ(f->Maps1->markers().back().Coordinate.Longitude, b.SouthWest.Longitude);

    // After a pan, "Move to low left" puts it at the new corner.
    f->Maps1->setCenter(-18, 178);
    f->updateButton->click();
    QCoreApplication::processEvents();
    const geometry::fncmaps::MapBounds moved = f->Maps1->bounds();
    EXPECT_NE(moved.SouthWest.Longitude, b.SouthWest.Longitude);
    EXPECT_DOUBLE_EQ(f->Maps1->markers().back().Coordinate.Longitude, moved.SouthWest.Longitude);
    EXPECT_DOUBLE_EQ(f->mapState().leftlon, moved.SouthWest.Longitude);

    f->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), f->Maps1->size());
}

TEST_F(MapWindow, OnlineTilesAreOffUntilSwitchedOnAndRemembered)
{
    const QByteArray offline = qgetenv("ORVO_OFFLINE");
    qunsetenv("ORVO_OFFLINE");
    places();
    select(1, 2, 5);
    auto* f = open<TfncmapsForm>();
    EXPECT_FALSE(f->tilesCheck->isChecked());
    EXPECT_FALSE(f->Maps1->tilesEnabled());
    f->tilesCheck->setChecked(true);
    EXPECT_TRUE(f->Maps1->tilesEnabled());
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A restart: a new window reads the stored choice.
    auto* again = open<TfncmapsForm>();
    EXPECT_TRUE(again->tilesCheck->isChecked());
    EXPECT_TRUE(again->Maps1->tilesEnabled());
    again->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // ORVO_OFFLINE=1 keeps the layer off whatever the setting.
    qputenv("ORVO_OFFLINE", "1");
    auto* offlineWindow = open<TfncmapsForm>();
    EXPECT_TRUE(offlineWindow->tilesCheck->isChecked());
    EXPECT_FALSE(offlineWindow->Maps1->tilesEnabled());
    offlineWindow->tilesCheck->setChecked(false);
    EXPECT_FALSE(QSettings(QSettings::IniFormat, QSettings::UserScope, "Orvo", "Orvo")
                     .value(TfncmapsForm::kTilesSetting, true)
                     .toBool());
    if (offline.isNull())
        qunsetenv("ORVO_OFFLINE");
    else
        qputenv("ORVO_OFFLINE", offline);
    // Whatever the windows with tiles on asked for went nowhere.
    CountingManager::requests = 0;
}

} // namespace fncmapsform_test
