/*
 * Hands out decoded map tiles at once or not at all, and fetches the lacking ones in the
 * background. A view calls beginPass, then tile for each square it draws, then endPass, which
 * starts the downloads. One text key, such as "3/4/2", follows a tile through the queue and the
 * request into the image cache or the set of failures. When an image has been stored, tileArrived
 * tells the view that a new pass will find it.
 */
#include "geometry/maptiles.h"

#include "ui/programinfo.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

namespace geometry {

namespace {

constexpr int kMaxRequests = 2;

// The static is built on the first call, so a factory can be set even during static
// initialisation.
MapTiles::ManagerFactory& factory()
{
    static MapTiles::ManagerFactory f;
    return f;
}

QNetworkAccessManager* defaultManager(QObject* parent)
{
    auto* manager = new QNetworkAccessManager(parent);
    auto* cache = new QNetworkDiskCache(manager);
    cache->setCacheDirectory(QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath("tiles"));
    cache->setMaximumCacheSize(100LL << 20);
    manager->setCache(cache);
    return manager;
}

} // namespace

// Affects only layers made afterwards: the constructor picks its manager once.
void MapTiles::setManagerFactory(ManagerFactory f)
{
    factory() = std::move(f);
}

// Images are inserted at the default cost of 1, so the cache holds 256 tiles and drops the least
// recently used first.
MapTiles::MapTiles(QObject* parent) : QObject(parent), m_images(256)
{
    m_manager = factory() ? factory()(this) : defaultManager(this);
}

QString MapTiles::tileUrl(int z, int x, int y)
{
    return QString("https://tile.openstreetmap.org/%1/%2/%3.png").arg(z).arg(x).arg(y);
}

QByteArray MapTiles::userAgent()
{
    return QByteArray(ui::kProgramName) + "/" + ui::programVersion();
}

QString MapTiles::key(int z, int x, int y)
{
    return QString("%1/%2/%3").arg(z).arg(x).arg(y);
}

void MapTiles::beginPass()
{
    m_wanted.clear();
    m_passShown = 0;
}

// The cache owns the image and a later insert may delete it, so the pointer must not be kept
// beyond the pass. A tile dropped from the cache is queued again when next asked for.
const QImage* MapTiles::tile(int z, int x, int y)
{
    const QString k = key(z, x, y);
    m_wanted.insert(k);
    if (const QImage* image = m_images.object(k)) {
        ++m_passShown;
        return image;
    }
    if (!m_failed.contains(k) && !m_requested.contains(k)) {
        m_requested.insert(k);
        m_queue.push_back(k);
    }
    return nullptr;
}

void MapTiles::endPass()
{
    m_shown = m_passShown;
    // No prefetching: what the view no longer shows is not fetched.
    std::erase_if(m_queue, [this](const QString& k) {
        if (m_wanted.contains(k))
            return false;
        // Without this the key would still count as requested, and a later pass could not queue
        // the tile again.
        m_requested.remove(k);
        return true;
    });
    startRequests();
}

void MapTiles::startRequests()
{
    while (m_inFlight < kMaxRequests && !m_queue.empty()) {
        const QString k = m_queue.front();
        m_queue.pop_front();
        const QStringList parts = k.split('/');
        QNetworkRequest request(QUrl(tileUrl(parts[0].toInt(), parts[1].toInt(), parts[2].toInt())));
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        request.setTransferTimeout(20000);
        QNetworkReply* reply = m_manager->get(request);
        ++m_inFlight;
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
            // Aborting makes the reply finish with an error, so the tile ends among the failures.
            if (received > kMaxBytes)
                reply->abort();
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply, k] { finished(reply, k); });
    }
}

void MapTiles::finished(QNetworkReply* reply, const QString& k)
{
    // The reply is still emitting its signal here, so its deletion has to wait for the event loop.
    reply->deleteLater();
    --m_inFlight;
    m_requested.remove(k);
    bool ok = false;
    if (reply->error() == QNetworkReply::NoError) {
        // One byte over the limit is enough to tell: 1048576 bytes pass, 1048577 are too many.
        const QByteArray data = reply->read(kMaxBytes + 1);
        if (data.size() <= kMaxBytes) {
            QBuffer buffer;
            buffer.setData(data);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            const QSize size = reader.size();
            // The size is read from the header before anything is allocated.
            if (size.isValid() && size.width() <= kMaxSide && size.height() <= kMaxSide) {
                auto image = std::make_unique<QImage>();
                if (reader.read(image.get()) && image->size() == size) {
                    m_images.insert(k, image.release());
                    ok = true;
                }
            }
        }
    }
    if (!ok)
        m_failed.insert(k);
    startRequests();
    if (ok)
        Q_EMIT tileArrived();
}

} // namespace geometry
