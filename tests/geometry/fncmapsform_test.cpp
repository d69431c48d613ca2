// The map view window offscreen: its controls, a failed fetch and a single
// column (an empty map, no message of its own), the size factor, the zoom
// bar with "-" and "+", the pie legend at the view's corner, Copy, and the
// online tiles switch (off on fresh settings, remembered, kept off by
// ORVO_OFFLINE). No test makes a network request.

#include "common/dialogscript.h"
#include "common/tolerance.h"
#include "base/format.h"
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
    // Static because the managers are built by the factory inside the tile code, so a test holds
    // no pointer to them. The instances share one count, which also carries over from test to test
    // unless it is reset.
    static inline int requests = 0;

protected:
    // Qt sends get, post and the other request calls through this virtual, so counting here
    // catches them whatever the caller used. The caller still gets a real reply object, one that
    // ends in an error because the file URL does not exist, so its normal failure handling runs
    // without the network.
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
    // Runs for each test, as googletest builds a new fixture every time. The settings path must
    // point to the temporary directory before a window opens, so that user-scope INI settings
    // start empty and the user's own are left alone. The factory must likewise be in place before
    // a map creates its network manager.
    MapWindow()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        CountingManager::requests = 0;
        geometry::MapTiles::setManagerFactory([](QObject* parent) { return new CountingManager(parent); });
    }
    // Runs even when an ASSERT has ended the test body early. The factory is global state, so it
    // is emptied again for later tests. A test that switches tiles on has to zero the counter
    // itself before it gets here.
    ~MapWindow() override
    {
        geometry::MapTiles::setManagerFactory({});
        EXPECT_EQ(CountingManager::requests, 0);
    }
    // Five rows with complete coordinates. Oak has no value in row 3 and Beech none in row 4, so
    // the size and pie modes also meet missing values.
    void places()
    {
        column(1, "lat", std::vector<std::string>{"-18.1", "-17.8", "-16.5", "-19.2", "-18.6"});
        column(2, "long", std::vector<std::string>{"178.4", "177.4", "179.3", "178.1", "178.9"});
        column(3, "Oak", std::vector<std::string>{"1", "2", "", "4", "5"});
        column(4, "Beech", std::vector<std::string>{"2", "1", "1", "", "1"});
    }
    // The icon is SVG text, which is why tests can search it for a scale or a label. at() throws
    // on a bad index, so a missing marker fails the test instead of reading past the end.
    std::string icon(TfncmapsForm* f, std::size_t i) const { return f->Maps1->markers().at(i).IconURL; }

    QTemporaryDir settingsDir;
    testutil::ScriptedDialogs script;
};

TEST_F(MapWindow, ControlsAndAnEmptyMapWhenTheFetchFailsOrOneColumnIsSelected)
{
    places();
    select(1, 1, 5);
    // One column is refused with the map's message; the map shows no points.
    script.expect(DialogKind::Error);
    // The error appears while the window opens, so it has to be announced to the script before
    // this call.
    auto* f = choose<TfncmapsForm>(geometry::registerWindows);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Open Street Map");
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->haveData());
    EXPECT_TRUE(f->Maps1->markers().empty());
    ASSERT_EQ(script.texts(DialogKind::Error).size(), 1);
    EXPECT_EQ(script.texts(DialogKind::Error).front().toStdString(),
              "At least two columns must be selected: the first data column with the latitudes and the second "
              "with the longitudes, in decimal degrees.");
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

    // The same window must recover from the refusal: with two columns selected, running it again
    // draws the five rows.
    select(1, 2, 5);
    f->execute();
    EXPECT_TRUE(f->haveData());
    EXPECT_EQ(f->Maps1->markers().size(), 5u);

    // A failed fetch: the fetch's message only, every overlay removed.
    column(2, "long", std::vector<std::string>{"178.4", "x", "179.3", "178.1", "178.9"});
    // The "x" in row 2 fails the whole fetch; the four good rows are not drawn on their own. The
    // five markers from the run before make the later empty check meaningful.
    script.expect(DialogKind::Error);
    f->execute();
    // The script keeps texts for the whole test: one from the single column and one from here. A
    // second message from the map itself would make it 3.
    EXPECT_EQ(script.texts(DialogKind::Error).size(), 2);
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->haveData());
    EXPECT_TRUE(f->Maps1->markers().empty());
}

TEST_F(MapWindow, SizeZoomLabelsAndModes)
{
    places();
    select(1, 4, 5);
    auto* f = open<TfncmapsForm>();
    ASSERT_EQ(f->Maps1->markers().size(), 5u);
    EXPECT_NE(icon(f, 0).find("transform=\"scale(1)\""), std::string::npos);
    // The checked values fit a factor of 10^((value - 50) / 50): 0 gives 10^-1 = 0.1, 50 gives 1
    // and 60 gives 10^0.2 = 1.58489. The icons follow the slider at once, without Compute.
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
    // Four clicks go from 5 to 1; the other six must change nothing.
    for (int i = 0; i < 10; ++i)
        f->minusButton->click();
    EXPECT_EQ(f->TrackBar1->value(), 1);
    EXPECT_EQ(f->Maps1->zoomLevel(), 1);
    // Seventeen clicks go from 1 to 18, and the remaining thirteen must be ignored.
    for (int i = 0; i < 30; ++i)
        f->plusButton->click();
    EXPECT_EQ(f->TrackBar1->value(), 18);
    EXPECT_EQ(f->Maps1->zoomLevel(), 18);
    // Compute fits the view again: the five places lie within 2 degrees.
    f->execute();
    EXPECT_EQ(f->Maps1->zoomLevel(), f->TrackBar1->value());
    EXPECT_GE(f->Maps1->zoomLevel(), 6);

    // Changing the mode redraws without Compute and removes the overlays of the mode before. Index
    // 2 is the row with no Oak value: it keeps a circle, at radius 1, so the circles still match
    // the rows.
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

// Compute fits the view to the drawn rows: every row lies inside the map,
// at a zoom level that is not the world view where the rows are close.
TEST_F(MapWindow, ComputeFitsTheViewToEveryRow)
{
    // Kept as text because the columns are filled from strings; the pixel check further down
    // parses the same strings back.
    std::vector<std::string> quakeLat, quakeLon;
    for (const auto& row : testutil::readRefTable(testutil::dataPath("geometry/map_quakes.csv")).rows) {
        quakeLat.push_back(base::formatGeneral(row[0], 15));
        quakeLon.push_back(base::formatGeneral(row[1], 15));
    }
    struct Case {
        const char* what;
        std::vector<std::string> lat, lon;
        int minZoom, maxZoom;
    };
    // The lower zoom bound catches a view stretched the wrong way round the globe. Longitudes
    // 179.5, -179.5 and 180.2 span 1 degree once -179.5 is read as 180.5, but 359.7 by plain
    // minimum and maximum, which could not reach zoom 6. Likewise 359.9 counts as -0.1, giving a
    // span of 2.45 degrees. One place has no extent, so its zoom is pinned to 10. In the last case
    // the row at -170 has no latitude and must not widen the view.
    const Case cases[] = {
        {"R's quakes, longitudes 165 to 188", quakeLat, quakeLon, 4, 10},
        {"both sides of 180 degrees", {"-17", "-18", "-17.5"}, {"179.5", "-179.5", "180.2"}, 6, 10},
        {"both sides of 0 written 0..360", {"51.5", "48.9", "50"}, {"359.9", "2.35", "0.5"}, 4, 10},
        {"one place", {"59.91"}, {"10.75"}, 10, 10},
        {"three continents", {"60", "-40", "0", "35"}, {"-150", "170", "0", "139"}, 1, 2},
        {"a missing latitude is not drawn", {"10", "", "11"}, {"20", "-170", "21"}, 6, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        column(1, "lat", c.lat);
        column(2, "long", c.lon);
        const int rows = static_cast<int>(c.lat.size());
        select(1, 2, rows);
        auto* f = open<TfncmapsForm>();
        ASSERT_TRUE(f->haveData());
        const geometry::MapCanvas* map = f->Maps1;
        EXPECT_EQ(map->zoomLevel(), f->TrackBar1->value());
        EXPECT_GE(map->zoomLevel(), c.minZoom);
        EXPECT_LE(map->zoomLevel(), c.maxZoom);
        int drawn = 0;
        for (int i = 0; i < rows; ++i) {
            const auto k = static_cast<std::size_t>(i);
            // Such a row has no marker, and std::stod would throw on the empty text.
            if (c.lat[k].empty())
                continue;
            ++drawn;
            // The longitude goes in as typed, so pixelOf must itself bring 179.5 and -179.5 onto
            // the same copy of the world.
            const QPointF p = map->pixelOf(std::stod(c.lat[k]), std::stod(c.lon[k]));
            EXPECT_TRUE(QRectF(map->rect()).contains(p)) << c.lat[k] << " " << c.lon[k] << " at " << p.x() << ", "
                                                         << p.y() << " of " << map->width() << " x " << map->height();
        }
        EXPECT_EQ(static_cast<int>(map->markers().size()), drawn);
        f->close();
    }
}

// Coordinates outside the world are refused with the value, the column and
// the order expected; the map then stays empty. The limits themselves pass.
TEST_F(MapWindow, RefusesCoordinatesOutsideTheWorld)
{
    const std::string order =
        ". The first data column must hold the latitudes and the second the longitudes, in decimal degrees.";
    struct Case {
        std::string lat, lon;
        std::string message; // empty: accepted
    };
    // The first case is what swapped columns look like. Longitudes may follow either convention,
    // -180 to 180 or 0 to 360, so 181.62 passes, and the limits are inclusive.
    const Case cases[] = {
        {"-178", "-17.8", "Latitude -178 in column \"lat\" is outside -90 to 90" + order},
        {"90.5", "10", "Latitude 90.5 in column \"lat\" is outside -90 to 90" + order},
        {"-90.01", "10", "Latitude -90.01 in column \"lat\" is outside -90 to 90" + order},
        {"10", "360.5", "Longitude 360.5 in column \"long\" is outside -180 to 360" + order},
        {"10", "-181", "Longitude -181 in column \"long\" is outside -180 to 360" + order},
        {"90", "-180", ""},
        {"-90", "360", ""},
        {"-21", "181.62", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lat + " " + c.lon);
        // The first row is always valid, so a refusal shows that one bad row keeps the good one
        // off the map too.
        column(1, "lat", std::vector<std::string>{"-18.1", c.lat});
        column(2, "long", std::vector<std::string>{"178.4", c.lon});
        select(1, 2, 2);
        // Messages add up over the cases, so the count before opening is the base for the
        // comparison.
        const auto errors = script.texts(DialogKind::Error).size();
        if (!c.message.empty())
            script.expect(DialogKind::Error);
        auto* f = open<TfncmapsForm>();
        if (c.message.empty()) {
            EXPECT_TRUE(f->haveData());
            EXPECT_EQ(f->Maps1->markers().size(), 2u);
        } else {
            ASSERT_EQ(script.texts(DialogKind::Error).size(), errors + 1);
            EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(), c.message);
            EXPECT_FALSE(f->haveData());
            EXPECT_TRUE(f->Maps1->markers().empty());
        }
        f->close();
    }
}

TEST_F(MapWindow, PieLegendFollowsTheViewsCornerAndCopyTakesThePicture)
{
    places();
    select(1, 4, 5);
    auto* f = open<TfncmapsForm>();
    f->pieRadio->setChecked(true);
    // Five pies plus the legend, which comes last; index 5 and back() below rely on that.
    ASSERT_EQ(f->Maps1->markers().size(), 6u);
    EXPECT_EQ(f->Maps1->markers().back().Title, "legend");
    const std::string before = icon(f, 5);
    f->schemeCombo->setCurrentIndex(2);
    EXPECT_NE(icon(f, 5), before);
    // Lets queued layout and redraw events run before the corner is read.
    QCoreApplication::processEvents();
    const geometry::fncmaps::MapBounds b = f->Maps1->bounds();
    EXPECT_DOUBLE_EQ(f->Maps1->markers().back().Coordinate.Latitude, b.SouthWest.Latitude);
    EXPECT_DOUBLE_EQ(f->Maps1->markers().back().Coordinate.Longitude, b.SouthWest.Longitude);

    // After a pan, "Move to low left" puts it at the new corner.
    f->Maps1->setCenter(-18, 178);
    f->updateButton->click();
    QCoreApplication::processEvents();
    const geometry::fncmaps::MapBounds moved = f->Maps1->bounds();
    // Proves that the pan moved the corner; otherwise the next check would pass with the legend
    // left in its old place.
    EXPECT_NE(moved.SouthWest.Longitude, b.SouthWest.Longitude);
    EXPECT_DOUBLE_EQ(f->Maps1->markers().back().Coordinate.Longitude, moved.SouthWest.Longitude);
    EXPECT_DOUBLE_EQ(f->mapState().leftlon, moved.SouthWest.Longitude);

    f->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), f->Maps1->size());
}

TEST_F(MapWindow, OnlineTilesAreOffUntilSwitchedOnAndRemembered)
{
    // The environment belongs to the whole process, so the value is saved here and put back at the
    // end. A null array means the variable was not set, and it is then unset again.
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
    // Carries out pending deleteLater calls, which processEvents() does not do, so the old window
    // can be gone before the next one opens. The pointer must not be used after this.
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
    // The box shows the stored choice and tilesEnabled() the effective state, so the two may
    // differ here.
    EXPECT_TRUE(offlineWindow->tilesCheck->isChecked());
    EXPECT_FALSE(offlineWindow->Maps1->tilesEnabled());
    offlineWindow->tilesCheck->setChecked(false);
    // The default is true, so a key that was never written would fail this check; false must
    // really have been stored.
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
