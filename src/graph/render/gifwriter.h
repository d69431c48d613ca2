#pragma once
// GIF files, which Qt's image writers cannot produce: the image reduced to at
// most 256 colours, written by giflib.

#include <QImage>
#include <QString>

#include <optional>

namespace graph {

// Writes `image` as a GIF file; the error text on failure, nothing on success.
std::optional<QString> writeGif(const QImage& image, const QString& path);

} // namespace graph
