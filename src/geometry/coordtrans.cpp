/*
 * Converts coordinates in two stages: readsource turns a row of any supported format into latitude
 * and longitude, and convertrow writes those out in the target format. A row that fails at either
 * stage becomes a full row of NA cells, so the table keeps its shape. Callers are expected to run
 * checkformats first, because the switches treat an unknown format as UTM. Input values are
 * indexed from 1, output cells from 0.
 */
#include "geometry/coordtrans.h"

#include "base/format.h"
#include "geometry/Geomap32.h"

#include <cmath>
#include <optional>

namespace geometry::coordtrans {

namespace gm = geometry::Geomap32;

// Indexed by Format, so the order must follow the enum.
const std::array<const char*, kFormats> formatcaptions = {
    "Decimal degrees (WGS84)", "Deg/decimal mins (WGS84)", "Deg/min/sec (WGS84)", "UTM-ED50 (Intl 1924)",
    "UTM-WGS84 (WGS84)",       "UTM-NAD27 (Clarke 1866)",  "UTM-NAD83 (GRS80)",   "Sweden (RT90)"};

namespace {

struct LatLon {
    double lat, lon;
};

std::string integertext(double x)
{
    return base::formatWhole(x);
}

// Degrees and decimal minutes; a value between -1 and 0 carries its sign on
// the minutes. Minutes that would show as 60 carry into the degrees.
void writeminutes(StringList& out, double x)
{
    // Truncation goes towards zero, so -70.6 splits into -70 and 36 minutes rather than -71 and
    // 24.
    double deg = std::trunc(x);
    double minutes = std::abs(x - deg) * 60.0;
    if (minutes >= 59.99995) { // six digits
        minutes = 0;
        // The carry moves away from zero: -70.9999999 becomes -71 0.
        deg += x < 0 ? -1 : 1;
    } else if (minutes < 1e-8) {
        minutes = 0;
    }
    out.push_back(integertext(deg));
    // Zero degrees cannot show a minus sign, so -0.25 is written as 0 and -15.
    out.push_back(base::formatGeneral(deg == 0 && x < 0 ? -minutes : minutes, 6));
}

// Degrees, minutes and seconds; the sign goes on the first non-zero field.
// Seconds that would show as 60 (four digits) carry into the minutes, and 60
// minutes into the degrees: -70.6 is -70 36 0, not -70 35 60.
void writeseconds(StringList& out, double x)
{
    double deg = std::trunc(x);
    // For -70.6 the binary fraction may fall just short of 2160 seconds, giving 35 minutes and
    // 59.99... seconds; the carry below turns that into 36 and 0.
    const double total = std::abs(x - deg) * 3600.0;
    double whole = std::floor(total / 60.0);
    double seconds = total - whole * 60.0;
    if (seconds >= 59.995) {
        seconds = 0;
        whole += 1;
    } else if (seconds < 1e-6) { // rounding noise of the degrees' binary fraction
        seconds = 0;
    }
    // Has to follow the seconds' carry, which can itself raise the minutes to 60.
    if (whole >= 60) {
        whole = 0;
        deg += x < 0 ? -1 : 1;
    }
    // Tested after the carries, since they can turn 0 degrees into -1, which shows its own sign.
    // Otherwise -0.5 gives 0 -30 0 and -0.01 gives 0 0 -36.
    const bool negative = x < 0 && deg == 0;
    out.push_back(integertext(deg));
    out.push_back(negative && whole != 0 ? "-" + integertext(whole) : integertext(whole));
    out.push_back(base::formatGeneral(negative && whole == 0 ? -seconds : seconds, 4));
}

// A latitude beyond the poles has no place on the earth: no conversion.
std::optional<LatLon> onEarth(LatLon ll)
{
    // Written as a negated comparison so that NaN is rejected as well.
    if (!(std::abs(ll.lat) <= 90))
        return std::nullopt;
    return ll;
}

std::optional<LatLon> readsource(const double* v, std::int32_t from)
{
    for (std::int32_t c = 1; c <= inputcolumns(from); ++c)
        if (v[c] == MISSING)
            return std::nullopt;
    switch (from) {
    case decimalDegrees:
        return onEarth({v[1], v[2]});
    case degMin:
        return onEarth({fromparts(v[1], v[2], 0.0), fromparts(v[3], v[4], 0.0)});
    case degMinSec:
        return onEarth({fromparts(v[1], v[2], v[3]), fromparts(v[4], v[5], v[6])});
    case rt90: {
        // The conversion works in place: e and n go in as easting and northing and come back as
        // latitude and longitude. The UTM calls below do the same.
        double e = v[1], n = v[2];
        gm::rt90toll(e, n);
        return LatLon{e, n};
    }
    default: {
        // Checked before the cast, because converting a NaN or a double too large for the integer
        // type is undefined.
        if (!(std::abs(v[3]) < 1e9))
            return std::nullopt;
        std::int32_t zone = static_cast<std::int32_t>(std::trunc(v[3]));
        // A negative zone number means the southern hemisphere: -33 is zone 33 south.
        const bool south = zone < 0;
        zone = std::abs(zone);
        if (zone < 1 || zone > 60)
            return std::nullopt;
        double e = v[1], n = v[2];
        switch (from) {
        case utmED50:
            gm::utmtoll_ed50(e, n, zone, south);
            break;
        case utmWGS84:
            gm::utmtoll_wgs84(e, n, zone, south);
            break;
        case utmNAD27:
            gm::utmtoll_nad27(e, n, zone, south);
            break;
        default:
            gm::utmtoll_nad83(e, n, zone, south);
            break;
        }
        return LatLon{e, n};
    }
    }
}

} // namespace

std::int32_t inputcolumns(std::int32_t format)
{
    switch (format) {
    case degMin:
        return 4;
    case degMinSec:
        return 6;
    case decimalDegrees:
    case rt90:
        return 2;
    default:
        return 3;
    }
}

StringList outputheaders(std::int32_t format)
{
    switch (format) {
    case decimalDegrees:
        return {"Lat deg", "Lon deg"};
    case degMin:
        return {"Lat deg", "Lat min", "Lon deg", "Lon min"};
    case degMinSec:
        return {"Lat deg", "Lat min", "Lat sec", "Lon deg", "Lon min", "Lon sec"};
    case rt90:
        return {"Easting (m)", "Northing (m)"};
    default:
        return {"Easting (m)", "Northing (m)", "Zone"};
    }
}

// The range is tested first, since inputcolumns answers 3 for an unknown format.
std::string checkformats(std::int32_t from, std::int32_t to, std::int32_t numcols)
{
    if (from < 0 || from >= kFormats || to < 0 || to >= kFormats)
        return kSelectFormats;
    if (numcols != inputcolumns(from))
        return kIncorrectColumns + std::to_string(inputcolumns(from));
    return {};
}

// One negative field makes the whole value negative, which matches how the writers place the sign:
// both -70 36 0 and 0 -30 0 read back correctly, as -70.6 and -0.5.
double fromparts(double d, double m, double s)
{
    const double size = std::abs(d) + std::abs(m) / 60.0 + std::abs(s) / 3600.0;
    return d < 0 || m < 0 || s < 0 ? -size : size;
}

StringList convertrow(const double* values, std::int32_t from, std::int32_t to)
{
    // The NA row takes its width from the headers, so outputheaders and the cells written below
    // must agree in number.
    const std::size_t width = outputheaders(to).size();
    const StringList na(width, kNA);
    const std::optional<LatLon> ll = readsource(values, from);
    if (!ll)
        return na;
    StringList out;
    switch (to) {
    case decimalDegrees:
        out = {base::formatGeneral(ll->lat, 9), base::formatGeneral(ll->lon, 9)};
        break;
    case degMin:
        writeminutes(out, ll->lat);
        writeminutes(out, ll->lon);
        break;
    case degMinSec:
        writeseconds(out, ll->lat);
        writeseconds(out, ll->lon);
        break;
    case rt90: {
        // The negated test also turns a NaN coordinate into NA.
        if (!(ll->lat >= 55 && ll->lat <= 70 && ll->lon >= 10 && ll->lon <= 25))
            return na;
        double a = ll->lat, b = ll->lon;
        gm::lltort90(a, b);
        out = {base::formatFixed(a, 2), base::formatFixed(b, 2)};
        break;
    }
    default: {
        // a and b enter as latitude and longitude and are overwritten with easting and northing;
        // ll keeps the latitude needed for the hemisphere letter.
        double a = ll->lat, b = ll->lon;
        std::int32_t zone = 0;
        switch (to) {
        case utmED50:
            zone = gm::lltoutm_ed50(a, b);
            break;
        case utmWGS84:
            zone = gm::lltoutm_wgs84(a, b);
            break;
        case utmNAD27:
            zone = gm::lltoutm_nad27(a, b);
            break;
        default:
            zone = gm::lltoutm_nad83(a, b);
            break;
        }
        if (!std::isfinite(a) || !std::isfinite(b))
            return na;
        // The hemisphere is written as a letter, as in 33N, whereas a source zone is a signed
        // number.
        out = {base::formatFixed(a, 2), base::formatFixed(b, 2), std::to_string(zone) + (ll->lat >= 0 ? "N" : "S")};
        break;
    }
    }
    return out;
}

std::vector<StringList> convert(const TarrayDD& arr, std::int32_t M, std::int32_t from, std::int32_t to)
{
    std::vector<StringList> rows;
    // M must not be negative: the cast would turn it into an enormous size.
    rows.reserve(static_cast<std::size_t>(M));
    for (std::int32_t r = 1; r <= M; ++r)
        rows.push_back(convertrow(arr.row(r), from, to));
    return rows;
}

} // namespace geometry::coordtrans
