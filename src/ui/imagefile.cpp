/*
 * Checks a picture file in order of cost: its existence and kind first, then its size, and only
 * then the decoding. An empty text means success, which is all loadImageFile tests.
 */
#include "ui/imagefile.h"

#include "shell/formats/filereaders.h"

#include <QFileInfo>
#include <QImageReader>

namespace ui {

QString openImageFile(const QString& fname, QImage& image)
{
    const QString cannot = QString::fromLatin1(shell::kCouldNotOpenText);
    const QFileInfo info(fname);
    if (fname.isEmpty() || !info.exists() || !info.isFile())
        return QString::fromStdString(shell::cannotOpenText(fname.toStdString()));
    // A file of exactly 64 MB still passes.
    if (info.size() > kImageFileLimit)
        return cannot + QString(": it is larger than %1 MB").arg(kImageFileLimit / (1024 * 1024));
    QImageReader reader(fname);
    // Qt keeps this limit for the whole process, so it also binds later readers; a picture above
    // it reads as null.
    reader.setAllocationLimit(kImageAllocationLimitMB);
    QImage img = reader.read();
    if (img.isNull()) {
        // An unreadable file says so before the reader's own words.
        const QString system = QString::fromStdString(shell::cannotOpenText(fname.toStdString()));
        if (system != cannot)
            return system;
        const QString reason = reader.errorString();
        return cannot + ": it is not a picture that can be read" + (reason.isEmpty() ? QString() : " (" + reason + ")");
    }
    image = std::move(img);
    return {};
}

bool loadImageFile(const QString& fname, QImage& image)
{
    return openImageFile(fname, image).isEmpty();
}

} // namespace ui
