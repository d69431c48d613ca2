#pragma once
// The map view's optional online layer: OpenStreetMap's standard tiles,
// fetched through a network access manager with an identifying User-Agent,
// at most two requests at a time, only for tiles a view shows (no
// prefetching), kept decoded in memory and on disk by the manager's cache.
// A tile that fails or is too large stays missing: the base layer shows there.

#include <QCache>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <deque>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace geometry {

class MapTiles : public QObject {
    Q_OBJECT
public:
    // Makes the manager the layer uses (tests put a fake one in its place).
    using ManagerFactory = std::function<QNetworkAccessManager*(QObject* parent)>;
    static void setManagerFactory(ManagerFactory factory);

    explicit MapTiles(QObject* parent = nullptr);

    // "https://tile.openstreetmap.org/z/x/y.png".
    static QString tileUrl(int z, int x, int y);
    // "Orvo/<version> (+<home page>)".
    static QByteArray userAgent();
    // The largest tile accepted: 512 x 512 pixels decoded, 1 MB as sent.
    static constexpr int kMaxSide = 512;
    static constexpr qint64 kMaxBytes = 1 << 20;

    // Starts a pass over the tiles a view shows: requests queued for tiles
    // no longer wanted are dropped when the pass ends.
    void beginPass();
    // The tile if it has arrived, else null (and it is queued when it has
    // neither failed nor been asked for).
    const QImage* tile(int z, int x, int y);
    void endPass();

    int requestsInFlight() const { return m_inFlight; }
    // Tiles shown in the last pass.
    int tilesShown() const { return m_shown; }

Q_SIGNALS:
    void tileArrived();

private:
    static QString key(int z, int x, int y);
    void startRequests();
    void finished(QNetworkReply* reply, const QString& key);

    QNetworkAccessManager* m_manager = nullptr;
    QCache<QString, QImage> m_images;
    QSet<QString> m_failed;
    QSet<QString> m_requested; // queued or in flight
    QSet<QString> m_wanted;    // asked for in the current pass
    std::deque<QString> m_queue;
    int m_inFlight = 0;
    int m_shown = 0;
    int m_passShown = 0;
};

} // namespace geometry
