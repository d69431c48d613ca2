/*
 * Turns images into shared PNG pictures and back, and holds the one provider that image symbols
 * come from. Conversion problems show up as a null picture or a null image, which callers have to
 * test for.
 */
#include "graph/render/pictures.h"

#include <QBuffer>

namespace graph {

Picture pictureFromImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return nullptr;
    auto p = std::make_shared<PictureData>();
    p->width = image.width();
    p->height = image.height();
    p->png.assign(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                  reinterpret_cast<const std::uint8_t*>(bytes.constData()) + bytes.size());
    return p;
}

QImage imageFromPicture(const Picture& picture)
{
    if (!picture || picture->png.empty())
        return {};
    QImage image;
    image.loadFromData(picture->png.data(), static_cast<int>(picture->png.size()), "PNG");
    return image;
}

Picture makethumbnail(const QImage& bitmap)
{
    if (bitmap.isNull())
        return nullptr;
    return pictureFromImage(
        bitmap.scaled(kThumbnailSize, kThumbnailSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

namespace {

ImageSymbolProvider& provider()
{
    // Created on first use, so a provider can be registered even during static initialisation.
    static ImageSymbolProvider p;
    return p;
}

} // namespace

void setImageSymbolProvider(ImageSymbolProvider p)
{
    provider() = std::move(p);
}

QImage imageSymbol(int k)
{
    // Calling an empty std::function throws, so a missing provider is answered with a null image.
    return provider() ? provider()(k) : QImage();
}

} // namespace graph
