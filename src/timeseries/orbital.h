#pragma once
// Orbital quantities of the Earth (eccentricity, obliquity, longitude of
// perihelion) read from an orbital parameters file, one record per thousand
// years back from the present, in blocks of 100 records, with the records for
// 0 to 99 kyr from a built-in table; interpolated at any time of the loaded
// stretch with an 8-point polynomial.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace timeseries::orbital {

// The records 0, 1, ..., 99 kyr: time (kyr), e, obliquity (rad), varpi (rad).
extern const std::array<std::array<double, 4>, 100> orbitFuture;

// The orbital quantities at one time: varpi as its cosine and sine so that
// the interpolation never meets its wrap-around.
struct Orbit {
    double e = 0.0;
    double eps = 0.0;
    double cosVarpi = 0.0;
    double sinVarpi = 0.0;
};

// One record as held in memory: its time and the quantities there.
struct Record {
    double time = 0.0; // kyr
    Orbit orbit;
};

// The blocks a request in Myr needs: block b < 0 holds the file's records
// 100(b+1) down to 100(b+1) - 99 kyr, block 0 the built-in records 0..99 kyr.
struct BlockRange {
    std::int64_t earliest = 0; // the earliest negative block
    std::int64_t latest = 0;   // the latest negative block
    bool future = false;       // block 0 needed as well
};
BlockRange blockRange(double startMyr, double endMyr);

// Neville's scheme for several functions through the same abscissae: y[i] is
// the polynomial through (xa[j], ya[i][j]) evaluated at x, started from the
// nearest abscissa; a zero denominator (equal abscissae) is taken as 1e-7.
std::vector<double> pint(const std::vector<double>& xa, const std::vector<std::vector<double>>& ya, double x);

class OrbitalData {
public:
    // Loads the records for the request (start and end in Myr, both at most 0,
    // start not later than end) from the file; a request needing the same
    // blocks as the last load is served without reading. Returns "" or the
    // message: "La04 orbital file not found", or "Error reading the orbital
    // parameters file at line " + line for a field that is not a number or a
    // file ending before the start.
    std::string load(double startMyr, double endMyr, const std::string& fileName);

    // The step between records in years, from the data (0 before a load).
    double step() const { return m_step; }
    // The loaded records in increasing time, the doubled time 0 kept once.
    const std::vector<Record>& records() const { return m_records; }
    // How many times a file was read (a seam for tests).
    std::int32_t fileReads() const { return m_fileReads; }

    // Forgets the last interpolation argument (before each run).
    void resetInterpolation();
    // e, obliquity, cos varpi and sin varpi at a time in years, through the
    // 8 records k-3..k+4 around the record k at or before that time.
    Orbit interpolate(double years);

private:
    std::vector<Record> m_records;
    double m_step = 0.0;
    std::int64_t m_firstIndex = 0; // time of the earliest record in steps
    BlockRange m_loaded;
    bool m_hasData = false;
    std::int32_t m_fileReads = 0;
    double m_lastArgument = -2e9;
    std::int64_t m_lastRecord = -2000000;
    std::vector<double> m_xa;
    std::vector<std::vector<double>> m_ya;
    Orbit m_last;
};

} // namespace timeseries::orbital
