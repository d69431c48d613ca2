/*
 * Converts script values into lines of text, single numbers and numeric arrays. Script arrays are
 * read from index 1 up to their upper bound, and the arrays built here keep that numbering by
 * leaving index 0 unused. The loops report their progress through workDone(), so a long conversion
 * can be ended midway by the exception a stop raises.
 */
#include "scripting/outputvalues.h"

#include "base/format.h"

#include <algorithm>
#include <array>

namespace scripting {

namespace {

const Value& arrayArgument(const Value& x)
{
    if (x.kind() != ValueKind::Array)
        throw RuntimeError("Variant is not an array");
    return x;
}

std::string realText(const Value& v, char separator)
{
    return base::formatGeneral(v.toReal(separator), 15, 0, separator);
}

} // namespace

// A plain value gives one line, a one-dimensional array one line per element, and a matrix one
// line per row. Array elements are converted to numbers first, unlike a plain value, which keeps
// its own text form.
std::vector<std::string> textoutLines(const Value& x, char separator)
{
    std::vector<std::string> lines;
    if (x.kind() != ValueKind::Array) {
        // Moved in, not copied from a list: the text may be long.
        lines.push_back(x.toText(separator));
        return lines;
    }
    if (x.dimensions() == 1) {
        const std::int64_t n = x.bound(1).high;
        for (std::int64_t i = 1; i <= n; ++i) {
            lines.push_back(realText(x.element(std::array{i}), separator));
            workDone(1);
        }
        return lines;
    }
    const std::int64_t m = x.bound(1).high;
    const std::int64_t n = x.bound(2).high;
    for (std::int64_t i = 1; i <= m; ++i) {
        std::string line;
        // A row may be long: the run is polled as it is written.
        for (std::int64_t j = 1; j <= n; ++j) {
            line += realText(x.element(std::array{i, j}), separator);
            // Written after the last column too, so a row of three numbers holds three tabs.
            line += '\t';
            workDone(1);
        }
        lines.push_back(std::move(line));
        // Counts the row itself, so rows without columns still lead to a poll.
        workDone(1);
    }
    return lines;
}

double realElement(const Value& array, std::int64_t i, char separator)
{
    return arrayArgument(array).element(std::array{i}).toReal(separator);
}

double realElement(const Value& array, std::int64_t i, std::int64_t j, char separator)
{
    return arrayArgument(array).element(std::array{i, j}).toReal(separator);
}

std::int64_t upperBound(const Value& array, int dimension)
{
    const Value& a = arrayArgument(array);
    if (dimension > a.dimensions())
        throw RuntimeError("Wrong number of array indices");
    return a.bound(dimension).high;
}

// An upper bound of 3 gives four elements, with the data in v[1] to v[3] and v[0] left at 0. A
// matrix supplies its first column.
TarrayE dataVector(const Value& x, char separator)
{
    const std::int64_t n = upperBound(x);
    const bool matrix = x.dimensions() >= 2;
    TarrayE v(static_cast<std::size_t>(std::max<std::int64_t>(n, 0) + 1), 0.0);
    for (std::int64_t i = 1; i <= n; ++i) {
        v[static_cast<std::size_t>(i)] = matrix ? realElement(x, i, 1, separator) : realElement(x, i, separator);
        workDone(1);
    }
    return v;
}

TarrayDD matrixArgument(const Value& x, char separator)
{
    // Comes before the test of the dimensions because it also rejects a value that is not an
    // array.
    const std::int64_t m = upperBound(x, 1);
    if (x.dimensions() != 2)
        throw RuntimeError("Wrong number of array indices");
    const std::int64_t n = upperBound(x, 2);
    TarrayDD a(std::max<std::int64_t>(m, 0) + 1, std::max<std::int64_t>(n, 0) + 1);
    for (std::int64_t i = 1; i <= m; ++i) {
        for (std::int64_t j = 1; j <= n; ++j)
            a[i][j] = realElement(x, i, j, separator);
        workDone(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)));
    }
    return a;
}

std::uint32_t inttocolor(std::int64_t k)
{
    static constexpr std::array<std::uint32_t, 8> colours = {0xFF000000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF008000u,
                                                             0xFF800080u, 0xFFFFFF00u, 0xFF808080u, 0xFFA52A2Au};
    // Numbers outside 0 to 7 get the same colour as 0.
    return k >= 0 && k < 8 ? colours[static_cast<std::size_t>(k)] : 0xFF000000u;
}

} // namespace scripting
