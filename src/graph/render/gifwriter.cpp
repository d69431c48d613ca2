#include "graph/render/gifwriter.h"

#include <QByteArray>
#include <QFileInfo>
#include <QSaveFile>

#include <gif_lib.h>

#include <memory>
#include <vector>

namespace graph {

namespace {

int appendBytes(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

QString gifError(int code)
{
    const char* text = GifErrorString(code);
    return text != nullptr ? QString::fromLatin1(text) : QString("GIF error %1").arg(code);
}

} // namespace

std::optional<QString> writeGif(const QImage& image, const QString& path)
{
    const QString fileName = QFileInfo(path).fileName();
    if (image.isNull())
        return "Cannot save " + fileName + ": the picture is empty";
    // At most 256 colours: an exact palette when the picture has no more,
    // otherwise a colour cube with error diffusion.
    const QImage indexed = image.convertToFormat(QImage::Format_RGB32)
                               .convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
    const QList<QRgb> table = indexed.colorTable();
    // The colour map's size is a power of two from 2 to 256.
    int mapSize = 2;
    while (mapSize < table.size())
        mapSize *= 2;
    std::vector<GifColorType> colours(static_cast<std::size_t>(mapSize), GifColorType{0, 0, 0});
    for (int k = 0; k < table.size(); ++k)
        colours[static_cast<std::size_t>(k)] =
            GifColorType{static_cast<GifByteType>(qRed(table[k])), static_cast<GifByteType>(qGreen(table[k])),
                         static_cast<GifByteType>(qBlue(table[k]))};

    QByteArray bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, appendBytes, &error);
    if (gif == nullptr)
        return "Cannot save " + fileName + ": " + gifError(error);
    std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(GifMakeMapObject(mapSize, colours.data()),
                                                                   GifFreeMapObject);
    bool ok = map != nullptr
              && EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map.get()) == GIF_OK
              && EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(static_cast<std::size_t>(indexed.width()));
    for (int y = 0; ok && y < indexed.height(); ++y) {
        const uchar* row = indexed.constScanLine(y);
        std::copy(row, row + indexed.width(), line.begin());
        ok = EGifPutLine(gif, line.data(), indexed.width()) == GIF_OK;
    }
    if (!ok)
        error = gif->Error;
    int closeError = 0;
    if (EGifCloseFile(gif, &closeError) != GIF_OK && ok) {
        ok = false;
        error = closeError;
    }
    if (!ok)
        return "Cannot save " + fileName + ": " + gifError(error);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return "Cannot save " + fileName + ": " + file.errorString();
    return std::nullopt;
}

} // namespace graph
