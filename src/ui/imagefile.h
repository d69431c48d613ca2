#pragma once
// Reading a picture file within limits: a regular file of at most
// kImageFileLimit bytes whose picture needs at most kImageAllocationLimitMB
// megabytes; otherwise nothing is read.

#include <QImage>
#include <QString>

namespace ui {

inline constexpr qint64 kImageFileLimit = 64ll * 1024 * 1024;
inline constexpr int kImageAllocationLimitMB = 256;
// Reads the picture into `image`; on a failure gives why, as File > Open
// says it ("Could not open file: it is a folder", "...: it is larger than
// 64 MB", "...: it is not a picture that can be read (<the reader's
// reason>)"), and leaves `image` unchanged. Empty on success.
QString openImageFile(const QString& fname, QImage& image);
// True with the picture in `image`; false (image unchanged) on any failure.
bool loadImageFile(const QString& fname, QImage& image);

} // namespace ui
