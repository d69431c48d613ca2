#pragma once
// Bitmap files: GIF, which Qt's image writers cannot produce (the image
// reduced to at most 256 colours, written by giflib), and the formats Qt
// writes; both are saved through a temporary file and a rename, as are the
// bytes of writeFileBytes.

#include <QImage>
#include <QString>

#include <optional>
#include <string>

namespace graph {

// Writes `image` as a GIF file; the error text on failure, nothing on success.
std::optional<QString> writeGif(const QImage& image, const QString& path);

// Writes `image` over white (JPEG has no alpha channel) in Qt's `format`
// ("png", "jpg", ...), encoded in memory first so that a failed save leaves
// an old file whole; the reason on failure, nothing on success.
std::optional<QString> writeBitmap(const QImage& image, const QString& path, const char* format);

// Writes `bytes` as the file at `path` through a temporary file that replaces
// it when complete; "Cannot write <file name>: <reason>" on failure, nothing
// on success.
std::optional<QString> writeFileBytes(const QString& path, const std::string& bytes);

} // namespace graph
