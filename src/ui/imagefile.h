#pragma once
// Reading a picture file within limits: a regular file of at most
// kImageFileLimit bytes whose picture needs at most kImageAllocationLimitMB
// megabytes; otherwise nothing is read.

#include <QImage>
#include <QString>

namespace ui {

inline constexpr qint64 kImageFileLimit = 64ll * 1024 * 1024;
inline constexpr int kImageAllocationLimitMB = 256;
// True with the picture in `image`; false (image unchanged) on any failure.
bool loadImageFile(const QString& fname, QImage& image);

} // namespace ui
