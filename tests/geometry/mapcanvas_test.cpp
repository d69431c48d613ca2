// The map widget rendered offscreen: markers on their projected pixel, circle
// radii in metres on the ground, polygon opacity, panning, land and sea of
// the offline base layer, the icon cache, and the online tile layer against a
// fake network manager (requests, User-Agent, two at a time, cache, failures).
// Every other test sees no network request at all.

#include "geometry/fncmaps.h"
#include "geometry/mapcanvas.h"
#include "geometry/maptiles.h"
#include "ui/programinfo.h"

#include <QApplication>
#include <QBuffer>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <set>

namespace mapcanvas_test {

using namespace geometry;
namespace fm = geometry::fncmaps;

// A reply that finishes on the next turn of the event loop with `data`, or
// with an error when `data` is empty.
class FakeReply : public QNetworkReply {
public:
    FakeReply(const QNetworkRequest& request, QByteArray data, QObject* parent)
        : QNetworkReply(parent), m_data(std::move(data))
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(QNetworkAccessManager::GetOperation);
        open(QIODevice::ReadOnly);
        QTimer::singleShot(0, this, [this] {
            if (m_data.isEmpty())
                setError(QNetworkReply::ContentNotFoundError, "not found");
            setFinished(true);
            Q_EMIT finished();
        });
    }
    void abort() override {}
    qint64 bytesAvailable() const override { return m_data.size() - m_pos + QNetworkReply::bytesAvailable(); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* out, qint64 max) override
    {
        const qint64 n = std::min(max, qint64(m_data.size()) - m_pos);
        if (n <= 0)
            return -1;
        std::memcpy(out, m_data.constData() + m_pos, static_cast<std::size_t>(n));
        m_pos += n;
        return n;
    }

private:
    QByteArray m_data;
    qint64 m_pos = 0;
};

// Records every request; serves generated PNG tiles when `serve` is set.
class FakeManager : public QNetworkAccessManager {
public:
    explicit FakeManager(QObject* parent) : QNetworkAccessManager(parent) {}
    static inline int requests = 0;
    static inline bool serve = false;
    static inline std::vector<QString> paths;
    static inline std::vector<QByteArray> agents;
    static inline int inFlight = 0;
    static inline int mostInFlight = 0;
    static inline std::set<QString> failing;   // answered with an error
    static inline std::set<QString> oversized; // answered with a 1024 x 1024 picture
    static constexpr QRgb kTileColour = 0xFFFF00FF;

    static void reset()
    {
        requests = inFlight = mostInFlight = 0;
        serve = false;
        paths.clear();
        agents.clear();
        failing.clear();
        oversized.clear();
    }

protected:
    QNetworkReply* createRequest(Operation, const QNetworkRequest& request, QIODevice*) override
    {
        ++requests;
        const QString path = request.url().path();
        paths.push_back(path);
        agents.push_back(request.header(QNetworkRequest::UserAgentHeader).toByteArray());
        mostInFlight = std::max(mostInFlight, ++inFlight);
        QByteArray data;
        if (serve && !failing.count(path)) {
            const int side = oversized.count(path) ? 1024 : 256;
            QImage tile(side, side, QImage::Format_RGB32);
            tile.fill(kTileColour);
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            tile.save(&buffer, "PNG");
        }
        auto* reply = new FakeReply(request, data, this);
        connect(reply, &QNetworkReply::finished, this, [] { --inFlight; });
        return reply;
    }
};

class MapCanvasTest : public ::testing::Test {
protected:
    MapCanvasTest()
    {
        FakeManager::reset();
        MapTiles::setManagerFactory([](QObject* parent) { return new FakeManager(parent); });
        canvas.resize(480, 360);
    }
    ~MapCanvasTest() override
    {
        MapTiles::setManagerFactory({});
        if (!m_tileTest) {
            EXPECT_EQ(FakeManager::requests, 0);
        }
    }
    // The centroid of the pixels of one colour.
    static QPointF centroid(const QImage& image, QRgb colour, int& count)
    {
        double sx = 0, sy = 0;
        count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == colour) {
                    sx += x + 0.5;
                    sy += y + 0.5;
                    ++count;
                }
        return count ? QPointF(sx / count, sy / count) : QPointF();
    }

    MapCanvas canvas;
    bool m_tileTest = false;
};

TEST_F(MapCanvasTest, StartsAtItsDefaultViewAndKeepsTheZoomInRange)
{
    EXPECT_EQ(canvas.objectName(), "Maps1");
    EXPECT_DOUBLE_EQ(canvas.centerLatitude(), 40.689247);
    EXPECT_DOUBLE_EQ(canvas.centerLongitude(), 0);
    EXPECT_EQ(canvas.zoomLevel(), 2);
    EXPECT_FALSE(canvas.tilesEnabled());
    canvas.SetZoomLevel(7.9);
    EXPECT_EQ(canvas.zoomLevel(), 7);
    canvas.SetZoomLevel(0);
    EXPECT_EQ(canvas.zoomLevel(), 1);
    canvas.SetZoomLevel(30);
    EXPECT_EQ(canvas.zoomLevel(), 18);
}

TEST_F(MapCanvasTest, MarkerCircleAndPolygonWhereAndHowTheyBelong)
{
    canvas.setCenter(60, 4);
    canvas.SetZoomLevel(6);
    const QRgb red = 0xFFFF0000;
    // A filled square marker over the sea west of Norway, 8 pixels wide.
    canvas.AddMarker(60.5, 1.5, "m", fm::symbolicon("Fill square", red, 1, false, "m"));
    QImage image = canvas.picture();
    int count = 0;
    const QPointF c = centroid(image, red, count);
    EXPECT_GE(count, 30);
    const QPointF expected = canvas.pixelOf(60.5, 1.5);
    EXPECT_NEAR(c.x(), expected.x(), 1.0);
    EXPECT_NEAR(c.y(), expected.y(), 1.0);

    // A 100 km circle at latitude 60, zoom 6: its radius in pixels.
    canvas.ClearMarkers();
    canvas.setCenter(60, 10);
    fm::MapCircle& circle = canvas.AddCircle({60, 10}, 100000);
    circle.FillColor = red;
    circle.FillOpacity = 1;
    circle.StrokeWidth = 0;
    image = canvas.picture();
    const QPointF centre = canvas.pixelOf(60, 10);
    const int row = static_cast<int>(centre.y());
    int left = -1, right = -1;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, row) == red) {
            if (left < 0)
                left = x;
            right = x;
        }
    const double radius = 100000 / (156543.034 * std::cos(60 * std::numbers::pi / 180) / 64);
    EXPECT_NEAR((right - left + 1) / 2.0, radius, 1.0);

    // A polygon over open sea at half opacity: red over the sea colour.
    canvas.ClearCircles();
    canvas.setCenter(45, -30);
    canvas.SetZoomLevel(5);
    fm::MapPolygon& g = canvas.AddPolygon({{44, -31}, {46, -31}, {46, -29}, {44, -29}}, false);
    g.FillColor = red;
    g.FillOpacity = 0.5;
    g.StrokeWidth = 0;
    image = canvas.picture();
    const QColor inside = image.pixelColor(canvas.pixelOf(45, -30).toPoint());
    const QColor sea = QColor::fromRgba(MapCanvas::kSeaColour);
    EXPECT_NEAR(inside.red(), (255 + sea.red()) / 2.0, 2);
    EXPECT_NEAR(inside.green(), sea.green() / 2.0, 2);
    EXPECT_NEAR(inside.blue(), sea.blue() / 2.0, 2);
}

TEST_F(MapCanvasTest, WorldRepeatsSideways)
{
    canvas.setCenter(-17, 180);
    canvas.SetZoomLevel(5);
    const QRgb blue = 0xFF0000FF;
    canvas.AddMarker(-17, 188, "east", fm::symbolicon("Fill square", blue, 1, false, "east"));
    int count = 0;
    const QPointF c = centroid(canvas.picture(), blue, count);
    ASSERT_GT(count, 0);
    const QPointF expected = canvas.pixelOf(-17, -172);
    EXPECT_NEAR(c.x(), expected.x(), 1.0);
    EXPECT_GT(c.x(), canvas.width() / 2.0); // east of the 180 degree line in the middle
}

TEST_F(MapCanvasTest, LandAndSeaOfTheOfflineLayer)
{
    const QPoint middle(canvas.width() / 2, canvas.height() / 2);
    // Zooms 12 and 18 as well: the shapes are clipped to the view there.
    for (int z : {2, 3, 4, 5, 6, 7, 8, 12, 18}) {
        SCOPED_TRACE(z);
        canvas.SetZoomLevel(z);
        canvas.setCenter(48.86, 2.35);
        EXPECT_EQ(canvas.pixelOf(48.86, 2.35).toPoint(), middle);
        EXPECT_EQ(canvas.picture().pixel(middle), MapCanvas::kLandColour);
        canvas.setCenter(45, -30);
        EXPECT_EQ(canvas.picture().pixel(middle), MapCanvas::kSeaColour);
    }
}

TEST_F(MapCanvasTest, DragPansAndTheBoundsFollow)
{
    canvas.show();
    const fm::MapBounds before = canvas.bounds();
    std::vector<fm::MapBounds> answers;
    canvas.OnGetBounds = [&](const fm::MapBounds& b) { answers.push_back(b); };
    int moved = 0;
    QObject::connect(&canvas, &MapCanvas::viewMoved, [&] { ++moved; });

    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, canvas.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &e);
    };
    send(QEvent::MouseButtonPress, {200, 200}, Qt::LeftButton);
    send(QEvent::MouseMove, {250, 200}, Qt::LeftButton);
    send(QEvent::MouseMove, {300, 180}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {300, 180}, Qt::NoButton);
    EXPECT_EQ(moved, 1);

    // The bounds come later, as from an asynchronous control.
    canvas.GetBounds();
    EXPECT_TRUE(answers.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(answers.size(), 1u);
    const double degreesPerPixel = 360.0 / 1024;
    EXPECT_NEAR(answers[0].SouthWest.Longitude, before.SouthWest.Longitude - 100 * degreesPerPixel, 1e-9);
    EXPECT_NEAR(answers[0].NorthEast.Longitude, before.NorthEast.Longitude - 100 * degreesPerPixel, 1e-9);
    EXPECT_LT(answers[0].NorthEast.Latitude, before.NorthEast.Latitude); // dragged 20 pixels up: view goes south
}

TEST_F(MapCanvasTest, EachDistinctIconRenderedOnceAndTheLegendStandsOnItsCorner)
{
    canvas.SetZoomLevel(3);
    for (int i = 0; i < 100; ++i)
        canvas.AddMarker(-40 + i * 0.8, -100 + i * 2.0, "r",
                         fm::symbolicon(i % 2 ? "Dot" : "Star", 0xFF000000, 1, false, "r"));
    canvas.picture();
    canvas.picture();
    EXPECT_EQ(canvas.iconRenders(), 2);

    // The pie legend at the view's south-west corner shows in the lower-left.
    canvas.ClearMarkers();
    const fm::MapBounds b = canvas.bounds();
    canvas.AddMarker(b.SouthWest.Latitude, b.SouthWest.Longitude, "legend",
                     fm::legendicon({0xFFFF0000, 0xFF00FF00}, {"one", "two"}));
    const QImage image = canvas.picture();
    EXPECT_EQ(image.pixel(60, canvas.height() - 20), 0xFFFFFFFFu);      // inside the white box
    EXPECT_EQ(image.pixel(131, canvas.height() - 38 + 8), 0xFFFF0000u); // the first swatch (y 5..13 of 38)
}

TEST_F(MapCanvasTest, EscapedNamesParseBackToThemselves)
{
    const std::string name = "a<b & \"c\" #1 %20";
    for (const std::string& icon : {fm::symbolicon("Dot", 0xFF000000, 1, true, name),
                                    fm::bubblelabelicon(0xFF000000, name), fm::legendicon({0xFF000000}, {name})}) {
        QXmlStreamReader xml(QByteArray::fromStdString(fm::icondocument(icon)));
        QString text;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
                text = xml.readElementText();
        }
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        EXPECT_EQ(text.toStdString(), name);
    }
}

TEST_F(MapCanvasTest, OnlineTilesAgainstAFakeServer)
{
    m_tileTest = true;
    const QByteArray offline = qgetenv("ORVO_OFFLINE");
    qunsetenv("ORVO_OFFLINE");
    FakeManager::serve = true;
    FakeManager::failing = {"/2/1/1.png"};
    FakeManager::oversized = {"/2/2/2.png"};
    canvas.resize(600, 300);
    canvas.setCenter(0, 0);
    canvas.SetZoomLevel(2);
    canvas.setTilesEnabled(true);
    ASSERT_TRUE(canvas.tilesEnabled());

    // World pixels 212..812 across and 362..662 down: columns 0..3, rows 1..2.
    canvas.picture();
    for (int turn = 0; turn < 50 && (FakeManager::requests < 8 || FakeManager::inFlight > 0); ++turn) {
        QCoreApplication::processEvents();
        canvas.picture();
    }
    std::set<QString> asked(FakeManager::paths.begin(), FakeManager::paths.end());
    std::set<QString> expected;
    for (int x = 0; x <= 3; ++x)
        for (int y = 1; y <= 2; ++y)
            expected.insert(QString("/2/%1/%2.png").arg(x).arg(y));
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(FakeManager::paths.size(), 8u);
    EXPECT_LE(FakeManager::mostInFlight, 2);
    for (const QByteArray& agent : FakeManager::agents)
        EXPECT_EQ(agent, MapTiles::userAgent());
    // The program's name and version, nothing else.
    EXPECT_EQ(MapTiles::userAgent(), QByteArray("Orvo/") + ui::programVersion());

    // Drawn over the base; a failed or oversized tile leaves the base.
    const QImage image = canvas.picture();
    const auto at = [&](int tx, int ty) {
        return image.pixel(std::max(0, tx * 256 - 212) + 20, std::max(0, ty * 256 - 362) + 20);
    };
    EXPECT_EQ(at(0, 1), FakeManager::kTileColour);
    EXPECT_EQ(at(3, 2), FakeManager::kTileColour);
    EXPECT_NE(at(1, 1), FakeManager::kTileColour);
    EXPECT_NE(at(2, 2), FakeManager::kTileColour);
    EXPECT_EQ(canvas.tiles()->tilesShown(), 6);

    // The second time everything comes from the cache, failures are not retried.
    canvas.picture();
    QCoreApplication::processEvents();
    EXPECT_EQ(FakeManager::paths.size(), 8u);

    // ORVO_OFFLINE=1 keeps the layer off whatever is asked.
    qputenv("ORVO_OFFLINE", "1");
    canvas.setTilesEnabled(true);
    EXPECT_FALSE(canvas.tilesEnabled());
    if (offline.isNull())
        qunsetenv("ORVO_OFFLINE");
    else
        qputenv("ORVO_OFFLINE", offline);
}

} // namespace mapcanvas_test
