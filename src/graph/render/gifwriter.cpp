/*
 * Encodes images as GIF or as one of Qt's formats and saves the result. For GIF, an image passes
 * through three stages: reduceColours turns it into 8-bit indices with a colour table, giflib
 * encodes these through appendBytes into a byte array, and base::replaceFiles puts the finished
 * bytes on disk. Because encoding happens wholly in memory, an encoder failure leaves the target
 * file untouched. Failure is returned as a text, success as an empty optional.
 */
#include "graph/render/gifwriter.h"

#include "base/safefile.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <gif_lib.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace graph {

namespace {

// giflib's output callback. gif->UserData is the first argument of EGifOpen, here the byte array
// of writeGif. Returning length reports the whole block as written; giflib takes a smaller number
// as a write error.
int appendBytes(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

QString gifError(int code)
{
    // GifErrorString returns null for a code it does not know; the number itself is shown then.
    const char* text = GifErrorString(code);
    return text != nullptr ? QString::fromLatin1(text) : QString("GIF error %1").arg(code);
}

// At most 256 colours. A picture with no more keeps its own colours. Otherwise
// the palette holds the picture's most frequent colours and a 6 x 6 x 6 colour
// cube: a pixel of a palette colour keeps it exactly, so the flat background,
// lines and fills of a plot stay clean, and only the other pixels (gradients,
// antialiased edges) are dithered, with their error spread to each other only.
QImage reduceColours(const QImage& rgb)
{
    const int w = rgb.width(), h = rgb.height();
    std::unordered_map<QRgb, int> frequency;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        // The top byte of an RGB32 pixel carries no colour, so it is set to opaque. Equal colours
        // then share one key, and the keys match those that qRgb makes for the cube.
        for (int x = 0; x < w; ++x)
            ++frequency[row[x] | 0xFF000000u];
    }
    QList<QRgb> table;
    std::unordered_map<QRgb, int> index;
    // Keeps index and table in step. A colour that is both frequent and in the cube gets one
    // entry, so the table can end up shorter than 256.
    const auto addColour = [&](QRgb c) {
        if (index.emplace(c, static_cast<int>(table.size())).second)
            table.push_back(c);
    };
    // Six levels 51 apart run from 0 to 5 * 51 = 255. The cube's 216 colours leave 256 - 216 = 40
    // places for frequent ones.
    constexpr int kCube = 6, kStep = 51;
    constexpr int kFrequent = 256 - kCube * kCube * kCube;
    if (frequency.size() <= 256) {
        for (const auto& [c, n] : frequency)
            addColour(c);
    } else {
        std::vector<std::pair<QRgb, int>> byCount(frequency.begin(), frequency.end());
        // Equal counts are ordered by colour value, so the palette does not depend on the
        // iteration order of the hash map.
        const auto more = [](const auto& a, const auto& b) {
            return a.second != b.second ? a.second > b.second : a.first < b.first;
        };
        std::partial_sort(byCount.begin(), byCount.begin() + kFrequent, byCount.end(), more);
        for (int k = 0; k < kFrequent; ++k)
            addColour(byCount[static_cast<std::size_t>(k)].first);
        // The cube comes after the frequent colours, which therefore hold the first 40 places;
        // nearest relies on this order.
        for (int r = 0; r < kCube; ++r)
            for (int g = 0; g < kCube; ++g)
                for (int b = 0; b < kCube; ++b)
                    addColour(qRgb(r * kStep, g * kStep, b * kStep));
    }
    const int frequent = std::min(static_cast<int>(table.size()), kFrequent);
    // Starts from the closest cube colour, found by rounding each channel, then looks for a closer
    // one among the frequent colours. A channel of 130 gives (130 + 25) / 51 = 3, so level 153.
    // index.at finds its key because a pixel gets here only when the cube was added: with 256
    // colours or fewer each pixel matches exactly.
    const auto nearest = [&](int r, int g, int b) {
        const auto cube = [&](int v) { return std::clamp((v + kStep / 2) / kStep, 0, kCube - 1) * kStep; };
        int best = index.at(qRgb(cube(r), cube(g), cube(b)));
        const auto distance = [&](QRgb c) {
            const int dr = qRed(c) - r, dg = qGreen(c) - g, db = qBlue(c) - b;
            return dr * dr + dg * dg + db * db;
        };
        int bestDistance = distance(table[best]);
        for (int k = 0; k < frequent; ++k)
            if (const int d = distance(table[k]); d < bestDistance) {
                best = k;
                bestDistance = d;
            }
        return best;
    };

    QImage indexed(w, h, QImage::Format_Indexed8);
    indexed.setColorTable(table);
    // Floyd-Steinberg error of the current and the next row, 3 channels per pixel.
    std::vector<int> error(static_cast<std::size_t>(3 * (w + 2)), 0), next(error.size(), 0);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        // After the swap, next holds the errors of the row just finished, which must not leak into
        // the row after this one.
        std::fill(next.begin(), next.end(), 0);
        for (int x = 0; x < w; ++x) {
            const QRgb c = row[x] | 0xFF000000u;
            // An exact pixel passes no error on and drops what its neighbours gave it.
            if (const auto exact = index.find(c); exact != index.end()) {
                out[x] = static_cast<uchar>(exact->second);
                continue;
            }
            // One spare pixel at either end of the buffers lets the first and last pixel of a row
            // spread error sideways without a bounds test. Errors are stored in sixteenths, hence
            // the division by 16 below.
            const std::size_t at = static_cast<std::size_t>(3 * (x + 1));
            const int r = std::clamp(qRed(c) + error[at] / 16, 0, 255);
            const int g = std::clamp(qGreen(c) + error[at + 1] / 16, 0, 255);
            const int b = std::clamp(qBlue(c) + error[at + 2] / 16, 0, 255);
            const int k = nearest(r, g, b);
            out[x] = static_cast<uchar>(k);
            const int e[3] = {r - qRed(table[k]), g - qGreen(table[k]), b - qBlue(table[k])};
            // The weights 7, 3, 5 and 1 add up to 16, so the whole error is handed on. An error of
            // 32 gives 14 to the right, 6 below left, 10 below and 2 below right.
            for (std::size_t i = 0; i < 3; ++i) {
                error[at + 3 + i] += 7 * e[i];
                next[at - 3 + i] += 3 * e[i];
                next[at + i] += 5 * e[i];
                next[at + 3 + i] += e[i];
            }
        }
        std::swap(error, next);
    }
    return indexed;
}

} // namespace

std::optional<QString> writeGif(const QImage& image, const QString& path)
{
    const QString fileName = QFileInfo(path).fileName();
    if (image.isNull())
        return "Cannot save " + fileName + ": the picture is empty";
    // reduceColours reads its rows as QRgb values, so it needs a 32-bit format.
    const QImage indexed = reduceColours(image.convertToFormat(QImage::Format_RGB32));
    const QList<QRgb> table = indexed.colorTable();
    // The colour map's size is a power of two from 2 to 256.
    int mapSize = 2;
    while (mapSize < table.size())
        mapSize *= 2;
    // With 5 colours mapSize is 8; entries 5 to 7 stay black and no pixel refers to them.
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
    bool ok = map != nullptr && EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map.get()) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
    // EGifPutLine takes a writable line, so each row is copied out of the image, without the
    // padding a QImage row may have at its end.
    std::vector<GifPixelType> line(static_cast<std::size_t>(indexed.width()));
    for (int y = 0; ok && y < indexed.height(); ++y) {
        const uchar* row = indexed.constScanLine(y);
        std::copy(row, row + indexed.width(), line.begin());
        ok = EGifPutLine(gif, line.data(), indexed.width()) == GIF_OK;
    }
    // This must be read before EGifCloseFile, which frees gif.
    if (!ok)
        error = gif->Error;
    int closeError = 0;
    // Closing writes the end of the GIF and can fail by itself. It also runs after an earlier
    // failure, to release gif, and then the first error is the one kept.
    if (EGifCloseFile(gif, &closeError) != GIF_OK && ok) {
        ok = false;
        error = closeError;
    }
    if (!ok)
        return "Cannot save " + fileName + ": " + gifError(error);

    // Through a temporary file and a rename; a write that fails (a full
    // disk) leaves the old file whole and is reported.
    const base::FileContent file{path.toStdString(),
                                 std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))};
    if (const auto failure = base::replaceFiles({&file, 1}))
        return "Cannot save " + fileName + ": " + QString::fromStdString(failure->reason);
    return std::nullopt;
}

// The returned text is the bare reason, without the file name that writeGif puts in front.
std::optional<QString> writeBitmap(const QImage& image, const QString& path, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
        return writer.errorString();
    // The view points into bytes, which must stay alive and unchanged until replaceFiles returns.
    const base::FileContent file{path.toStdString(),
                                 std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))};
    if (const auto failure = base::replaceFiles({&file, 1}))
        return QString::fromStdString(failure->reason);
    return std::nullopt;
}

std::optional<QString> writeFileBytes(const QString& path, const std::string& bytes)
{
    QSaveFile file(path);
    // The chain stops at the first failure, and a short write counts as one. Without commit,
    // QSaveFile discards its temporary file and the target stays as it was.
    if (file.open(QIODevice::WriteOnly) &&
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()) &&
        file.commit())
        return std::nullopt;
    return "Cannot write " + QFileInfo(path).fileName() + ": " + file.errorString();
}

} // namespace graph
