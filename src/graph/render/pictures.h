#pragma once
// Conversion between the core's pictures (immutable PNG bytes) and images,
// the 80 x 80 thumbnail, and the main window's image symbols.

#include "graph/core/grcontext.h"

#include <QImage>

#include <functional>

namespace graph {

// The picture of an image, PNG-encoded; a null image gives an empty picture.
Picture pictureFromImage(const QImage& image);
// The image of a picture; an empty or unreadable picture gives a null image.
QImage imageFromPicture(const Picture& picture);

// The bitmap scaled to 80 x 80 pixels, smoothly and without keeping its aspect.
Picture makethumbnail(const QImage& bitmap);
inline constexpr int kThumbnailSize = 80;

// The main window's image symbol k (1..8); a null image when empty.
using ImageSymbolProvider = std::function<QImage(int k)>;
// Registers the provider that bitmap canvases draw Image objects from (GUI thread).
void setImageSymbolProvider(ImageSymbolProvider provider);
QImage imageSymbol(int k);

} // namespace graph
