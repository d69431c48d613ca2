/*
 * The file system's answers on type and size are checked before the decoder opens the path; the
 * image is emptied first, so each early return leaves it null.
 */
#include "shell/imageload.h"

#include "shell/filereaders.h"

#include <QImageReader>

#include <filesystem>
#include <system_error>

bool loadImageSymbol(const QString& path, QImage& image)
{
    image = QImage();
    if (path.isEmpty())
        return false;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p(path.toStdString());
    if (!fs::is_regular_file(p, ec) || ec)
        return false;
    const auto size = fs::file_size(p, ec);
    if (ec || size > static_cast<std::uintmax_t>(shell::kMaxImageFileBytes))
        return false;
    // This is a static setting of QImageReader, so it also holds for readers made later.
    QImageReader::setAllocationLimit(shell::kMaxImageAllocationMB);
    QImageReader reader(path);
    image = reader.read();
    return !image.isNull();
}
