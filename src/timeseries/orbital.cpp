#include "timeseries/orbital.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace timeseries::orbital {

BlockRange blockRange(double startMyr, double endMyr)
{
    // The stretch reaches 100 kyr before the start rounded down to a whole
    // Myr and 100 kyr beyond the end.
    const auto idebut = static_cast<std::int64_t>(std::floor(startMyr)) * 1000 - 100;
    const auto ifin = static_cast<std::int64_t>(std::trunc(endMyr)) * 1000 + 100;
    BlockRange r;
    r.earliest = idebut / 100;
    if (ifin < 0) {
        r.latest = ifin / 100 - 1;
        r.future = false;
    } else {
        r.latest = -1;
        r.future = true;
    }
    return r;
}

std::vector<double> pint(const std::vector<double>& xa, const std::vector<std::vector<double>>& ya, double x)
{
    const std::size_t n = xa.size();
    std::vector<double> y(ya.size(), 0.0);
    if (n == 0)
        return y;
    std::size_t nearest = 0;
    double best = std::fabs(x - xa[0]);
    for (std::size_t j = 1; j < n; ++j) {
        const double d = std::fabs(x - xa[j]);
        if (d < best) {
            best = d;
            nearest = j;
        }
    }
    std::vector<double> c(n), d(n);
    for (std::size_t i = 0; i < ya.size(); ++i) {
        for (std::size_t j = 0; j < n; ++j)
            c[j] = d[j] = ya[i][j];
        // ns counts from 1 as in the tableau's usual statement.
        std::int64_t ns = static_cast<std::int64_t>(nearest) + 1;
        double yi = ya[i][nearest];
        --ns;
        for (std::size_t m = 1; m < n; ++m) {
            for (std::size_t j = 0; j + m < n; ++j) {
                const double ho = xa[j] - x;
                const double hp = xa[j + m] - x;
                const double w = c[j + 1] - d[j];
                double den = ho - hp;
                if (den == 0.0)
                    den = 1e-7;
                den = w / den;
                d[j] = hp * den;
                c[j] = ho * den;
            }
            double dy = 0.0;
            if (2 * ns < static_cast<std::int64_t>(n - m)) {
                dy = c[static_cast<std::size_t>(ns)];
            } else {
                dy = d[static_cast<std::size_t>(ns - 1)];
                --ns;
            }
            yi += dy;
        }
        y[i] = yi;
    }
    return y;
}

namespace {

// Reads whitespace-separated numbers from a text stream, counting lines.
class NumberReader {
public:
    explicit NumberReader(std::istream& in) : m_in(in) {}
    std::int64_t line() const { return m_line; }
    bool skipLine()
    {
        std::string s;
        if (!std::getline(m_in, s))
            return false;
        ++m_line;
        m_pos = 0;
        m_text.clear();
        return true;
    }
    // 0 for a number, 1 for a field that is not one, 2 at the end of the file.
    int next(double& value)
    {
        for (;;) {
            while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
                ++m_pos;
            if (m_pos < m_text.size())
                break;
            if (!std::getline(m_in, m_text))
                return 2;
            ++m_line;
            m_pos = 0;
        }
        std::size_t end = m_pos;
        while (end < m_text.size() && !std::isspace(static_cast<unsigned char>(m_text[end])))
            ++end;
        const char* first = m_text.data() + m_pos;
        const char* last = m_text.data() + end;
        if (*first == '+')
            ++first;
        const auto res = std::from_chars(first, last, value);
        m_pos = end;
        return res.ec == std::errc() && res.ptr == last && std::isfinite(value) ? 0 : 1;
    }

private:
    std::istream& m_in;
    std::string m_text;
    std::size_t m_pos = 0;
    std::int64_t m_line = 0;
};

Record toRecord(double t, double e, double eps, double varpi)
{
    return Record{t, {e, eps, std::cos(varpi), std::sin(varpi)}};
}

} // namespace

std::string OrbitalData::load(double startMyr, double endMyr, const std::string& fileName)
{
    const BlockRange range = blockRange(startMyr, endMyr);
    if (m_hasData && range.earliest == m_loaded.earliest && range.latest == m_loaded.latest &&
        range.future == m_loaded.future)
        return {};
    std::ifstream in(fileName, std::ios::binary);
    if (fileName.empty() || !in)
        return "La04 orbital file not found";
    ++m_fileReads;
    m_hasData = false;
    // Line 1 is a header, unless it is already a record of four numbers (as
    // in the files the solution's authors distribute).
    bool headerLine = true;
    {
        std::string first;
        std::getline(in, first);
        std::istringstream fields(first);
        std::string field;
        int numbers = 0;
        bool allNumbers = true;
        while (fields >> field) {
            double v = 0.0;
            const char* b = field.data();
            const char* e = b + field.size();
            const auto res = std::from_chars(b, e, v);
            allNumbers = allNumbers && res.ec == std::errc() && res.ptr == e;
            ++numbers;
        }
        headerLine = !(allNumbers && numbers == 4);
        in.clear();
        in.seekg(0);
    }
    NumberReader reader(in);
    // A bad field is on the line just read; a file that ends is short by the next line.
    const auto fail = [&reader](bool atEnd = true) {
        return "Error reading the orbital parameters file at line " + std::to_string(reader.line() + (atEnd ? 1 : 0));
    };
    if (headerLine && !reader.skipLine())
        return fail();
    // The records from 0 kyr down to the latest block's first, one line each.
    const std::int64_t skip = range.future ? 0 : -(range.latest + 1) * 100;
    for (std::int64_t i = 0; i < skip; ++i)
        if (!reader.skipLine())
            return fail();
    const std::int64_t blocks = range.latest - range.earliest + 1;
    std::vector<Record> negative(static_cast<std::size_t>(blocks * 100));
    // The file runs from late to early: fill from the end.
    for (std::size_t k = negative.size(); k-- > 0;) {
        double v[4];
        for (double& x : v)
            if (const int status = reader.next(x); status != 0)
                return fail(status == 2);
        negative[k] = toRecord(v[0], v[1], v[2], v[3]);
    }
    m_records = std::move(negative);
    if (range.future) {
        // Time 0 may be both the file's last record and the table's first:
        // it is kept once so that no two abscissae coincide.
        const double lastTime = m_records.back().time;
        for (const auto& r : orbitFuture)
            if (r[0] > lastTime)
                m_records.push_back(toRecord(r[0], r[1], r[2], r[3]));
    }
    m_step = std::fabs(m_records[1].time - m_records[0].time) * 1000.0;
    if (!(m_step > 0.0))
        return fail();
    m_firstIndex = static_cast<std::int64_t>(std::trunc(m_records[0].time * 1000.0 / m_step));
    m_loaded = range;
    m_hasData = true;
    resetInterpolation();
    return {};
}

void OrbitalData::resetInterpolation()
{
    m_lastArgument = -2e9;
    m_lastRecord = -2000000;
    m_xa.assign(8, 0.0);
    m_ya.assign(4, std::vector<double>(8, 0.0));
}

Orbit OrbitalData::interpolate(double years)
{
    if (m_records.size() < 8 || !(m_step > 0.0))
        return {};
    const double v = years / m_step;
    if (v == m_lastArgument)
        return m_last;
    const auto nrec = static_cast<std::int64_t>(std::floor(v));
    if (nrec != m_lastRecord) {
        const auto count = static_cast<std::int64_t>(m_records.size());
        // Records k-3..k+4, kept inside the loaded stretch.
        const std::int64_t k = nrec - m_firstIndex;
        const std::int64_t first = std::clamp<std::int64_t>(k - 3, 0, count - 8);
        for (std::size_t j = 0; j < 8; ++j) {
            const Record& r = m_records[static_cast<std::size_t>(first) + j];
            m_xa[j] = r.time * 1000.0;
            m_ya[0][j] = r.orbit.e;
            m_ya[1][j] = r.orbit.eps;
            m_ya[2][j] = r.orbit.cosVarpi;
            m_ya[3][j] = r.orbit.sinVarpi;
        }
        m_lastRecord = nrec;
    }
    const std::vector<double> y = pint(m_xa, m_ya, years);
    m_last = Orbit{y[0], y[1], y[2], y[3]};
    m_lastArgument = v;
    return m_last;
}

} // namespace timeseries::orbital
