#pragma once
// A widget that can render what it shows as a bitmap: the plot pages of the
// analysis windows (the graph layer's plot box) implement it for Copy.

#include <QImage>

namespace ui {

class ImageSource {
public:
    virtual ~ImageSource() = default;
    virtual QImage renderImage() const = 0;
};

} // namespace ui
