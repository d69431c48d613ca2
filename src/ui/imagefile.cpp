#include "ui/imagefile.h"

#include <QFileInfo>
#include <QImageReader>

namespace ui {

bool loadImageFile(const QString& fname, QImage& image)
{
    const QFileInfo info(fname);
    if (!info.exists() || !info.isFile() || info.size() > kImageFileLimit)
        return false;
    QImageReader reader(fname);
    reader.setAllocationLimit(kImageAllocationLimitMB);
    QImage img = reader.read();
    if (img.isNull())
        return false;
    image = std::move(img);
    return true;
}

} // namespace ui
