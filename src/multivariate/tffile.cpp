/*
 * Writes a transfer function as text and reads it back. The layout is four sizes n, m, e and k on
 * lines of their own, n lines of e values, m lines of n values, a coefficient count and one
 * coefficient per line. save and load handle the disk, write and read the bytes. parse checks the
 * sizes before it allocates by them and reports trouble by throwing Failure, which read turns into
 * an error text. write and the reading helpers must change together, since matrixLine relies on
 * the TAB that write puts after each matrix value.
 */
#include "multivariate/tffile.h"

#include "base/format.h"
#include "base/safefile.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace multivariate::tffile {

namespace {

std::size_t uz(std::int32_t i)
{
    return static_cast<std::size_t>(i);
}

// A failure on a line of the file; `line` 0 for a message of its own.
struct Failure {
    int line = 0;
    std::string what;
};

bool blank(char c)
{
    return c == ' ';
}

// Views into the caller's bytes, split at LF, with a CR left at the end of its line. The bytes
// must outlive the object. A final LF starts no further line, so two lines that both end in LF
// count as 2.
class Lines {
public:
    explicit Lines(std::string_view bytes)
    {
        std::size_t start = 0;
        while (start < bytes.size()) {
            const std::size_t lf = bytes.find('\n', start);
            if (lf == std::string_view::npos) {
                m_lines.push_back(bytes.substr(start));
                break;
            }
            m_lines.push_back(bytes.substr(start, lf - start));
            start = lf + 1;
        }
    }
    std::size_t count() const { return m_lines.size(); }
    // Line n (1-based); a failure past the end of the file.
    std::string_view at(int n) const
    {
        if (n < 1 || uz(n) > m_lines.size())
            throw Failure{n, "Unexpected end of file"};
        return m_lines[uz(n - 1)];
    }

private:
    std::vector<std::string_view> m_lines;
};

// The first integer on the line, blanks before it skipped.
std::int32_t firstInteger(const Lines& lines, int n)
{
    const std::string_view text = lines.at(n);
    std::size_t i = 0;
    while (i < text.size() && blank(text[i]))
        ++i;
    std::size_t end = i;
    if (end < text.size() && (text[end] == '-' || text[end] == '+'))
        ++end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    // Whatever follows the digits is ignored, a CR as well as a word: "12 taxa" reads as 12.
    const std::optional<std::int32_t> v = base::tryParseInteger(text.substr(i, end - i));
    if (!v)
        throw Failure{n, "'" + std::string(text.substr(i, end - i)) + "' is not a valid integer value"};
    return *v;
}

// Both separators read as the shared one.
std::string unified(std::string_view text, char separator)
{
    std::string s(text);
    // A file written with either separator then reads under the one now in use: 1,5 becomes 1.5
    // when separator is '.'.
    const char other = separator == ',' ? '.' : ',';
    for (char& c : s)
        if (c == other)
            c = separator;
    return s;
}

double number(std::string_view token, int n, char separator)
{
    const std::optional<double> v = base::tryParseReal(token, separator);
    if (!v)
        throw Failure{n, "'" + std::string(token) + "' is not a valid floating point value"};
    return *v;
}

// Exactly `count` values of line n into row[1..count]; each must end at a TAB or CR.
void matrixLine(const Lines& lines, int n, std::int32_t count, double* row, char separator)
{
    const std::string s = unified(lines.at(n), separator);
    std::size_t pos = 0;
    for (std::int32_t v = 1; v <= count; ++v) {
        while (pos < s.size() && blank(s[pos]))
            ++pos;
        if (pos >= s.size() || s[pos] == '\r')
            throw Failure{n, std::to_string(count) + " values expected, " + std::to_string(v - 1) + " found"};
        const std::size_t end = s.find_first_of("\t\r", pos);
        if (end == std::string::npos)
            throw Failure{n, "Value " + std::to_string(v) + " is not followed by a TAB"};
        row[v] = number(std::string_view(s).substr(pos, end - pos), n, separator);
        // Steps over the TAB or CR. If the line ends here, a further value expected is reported as
        // not found; text after the last expected value is not looked at.
        pos = end + 1;
    }
}

TransferFunction parse(const Lines& lines, std::int32_t columns, char separator)
{
    TransferFunction tf;
    tf.n = firstInteger(lines, 1);
    if (tf.n != columns)
        throw Failure{0, kUnequalSpecies};
    tf.m = firstInteger(lines, 2);
    tf.e = firstInteger(lines, 3);
    tf.k = firstInteger(lines, 4);
    if (tf.m < 1)
        throw Failure{2, "At least one training sample expected"};
    // Together with the next check this leaves 1 <= k <= e <= n, so a zero or negative n is
    // refused too.
    if (tf.e < 1 || tf.e > tf.n)
        throw Failure{3, "Between 1 and " + std::to_string(tf.n) + " eigenvectors expected"};
    if (tf.k < 1 || tf.k > tf.e)
        throw Failure{4, "Between 1 and " + std::to_string(tf.e) + " factors expected"};
    // The sizes must fit the lines the file holds before anything is allocated.
    const std::int64_t kline = 5 + std::int64_t{tf.n} + tf.m;
    if (kline > static_cast<std::int64_t>(lines.count()))
        throw Failure{static_cast<int>(lines.count()) + 1, "Unexpected end of file"};
    tf.fpca.setlength(tf.n + 1, tf.e + 1);
    for (std::int32_t i = 1; i <= tf.n; ++i)
        matrixLine(lines, 4 + i, tf.e, tf.fpca.row(i), separator);
    tf.training.setlength(tf.m + 1, tf.n + 1);
    for (std::int32_t r = 1; r <= tf.m; ++r)
        matrixLine(lines, 4 + tf.n + r, tf.n, tf.training.row(r), separator);
    const int at = static_cast<int>(kline);
    const std::int32_t K = firstInteger(lines, at);
    if (K != coefficientCount(tf.k))
        throw Failure{at, std::to_string(coefficientCount(tf.k)) + " coefficients expected for " +
                              std::to_string(tf.k) + " factors"};
    tf.b.assign(uz(K) + 1, 0.0);
    for (std::int32_t j = 1; j <= K; ++j) {
        const int n = at + j;
        std::string s = unified(lines.at(n), separator);
        // Unlike in the matrices, the whole line is the value, so the CR must go before number
        // sees it.
        if (!s.empty() && s.back() == '\r')
            s.pop_back();
        tf.b[uz(j)] = number(s, n, separator);
    }
    return tf;
}

} // namespace

std::int32_t coefficientCount(std::int32_t k)
{
    // One of k and k + 3 is even, so the division is exact: k = 1, 2 and 3 give 3, 6 and 10.
    return k * (k + 3) / 2 + 1;
}

std::string write(const TransferFunction& tf, char separator)
{
    std::string out;
    for (std::int32_t v : {tf.n, tf.m, tf.e, tf.k})
        out += std::to_string(v) + "\r\n";
    auto matrix = [&](const TarrayDD& a, std::int32_t rows, std::int32_t cols) {
        for (std::int32_t i = 1; i <= rows; ++i) {
            for (std::int32_t j = 1; j <= cols; ++j) {
                base::appendGeneral(out, a[i][j], 15, 0, separator);
                // Written after the last value of a row too, since matrixLine wants a mark after
                // each one.
                out += '\t';
            }
            out += "\r\n";
        }
    };
    matrix(tf.fpca, tf.n, tf.e);
    matrix(tf.training, tf.m, tf.n);
    const auto K = static_cast<std::int32_t>(tf.b.empty() ? 0 : tf.b.size() - 1);
    out += std::to_string(K) + "\r\n";
    for (std::int32_t j = 1; j <= K; ++j) {
        const double x = tf.b[uz(j)];
        out += x < 0 ? '-' : ' ';
        // The decimal mark is '.' here whatever the separator; unified converts it on reading.
        out += base::formatExponent(std::fabs(x), 14, 4, '.');
        out += "\r\n";
    }
    return out;
}

ReadResult read(std::string_view bytes, std::int32_t columns, const std::string& fileName, char separator)
{
    ReadResult result;
    try {
        result.tf = parse(Lines(bytes), columns, separator);
    } catch (const Failure& f) {
        result.tf = {};
        result.error =
            f.line == 0 ? f.what : "Error reading " + fileName + ", line " + std::to_string(f.line) + ": " + f.what;
    }
    return result;
}

std::string save(const std::string& path, const TransferFunction& tf, char separator)
{
    const std::string bytes = write(tf, separator);
    const base::FileContent content{path, bytes};
    if (const auto failure = base::replaceFiles(std::span(&content, 1)))
        return "Cannot write " + std::filesystem::path(path).filename().string() + ": " + failure->reason;
    return {};
}

ReadResult load(const std::string& path, std::int32_t columns, char separator)
{
    const std::string name = std::filesystem::path(path).filename().string();
    std::string bytes;
    {
        // Binary, so that a CR reaches matrixLine, which accepts it as the end of a value.
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            ReadResult result;
            result.error = "Cannot open " + name + ": " + std::strerror(errno);
            return result;
        }
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return read(bytes, columns, name, separator);
}

} // namespace multivariate::tffile
