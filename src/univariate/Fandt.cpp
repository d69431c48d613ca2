#include "univariate/Fandt.h"

#include "base/format.h"
#include "numlib/numcore.h"
#include "numlib/teststat.h"

#include <cmath>

namespace fandt {

namespace {

std::string num(double x)
{
    return std::isfinite(x) ? base::formatGeneral(x, 5) : std::string("NA");
}

} // namespace

std::string compute(const FandtInput& input)
{
    const auto m1 = base::tryParseReal(input.mean1);
    if (!m1)
        return "Invalid value for mean 1<br>";
    const auto v1 = base::tryParseReal(input.var1);
    if (!v1)
        return "Invalid value for variance 1<br>";
    const auto n1 = base::tryParseInteger(input.n1);
    if (!n1)
        return "Invalid value for sample 1 size N<br>";
    const auto m2 = base::tryParseReal(input.mean2);
    if (!m2)
        return "Invalid value for mean 2<br>";
    const auto v2 = base::tryParseReal(input.var2);
    if (!v2)
        return "Invalid value for variance 2<br>";
    const auto n2 = base::tryParseInteger(input.n2);
    if (!n2)
        return "Invalid value for sample 2 size<br>";
    if (*v1 <= 0.0 || *v2 <= 0.0)
        return "Invalid value (negative or zero) for variance<br>";
    if (*n1 < 2 || *n2 < 2)
        return "Invalid value for sample size N<br>";

    double t = 0.0, pt = 0.0, tw = 0.0, pw = 0.0, F = 0.0, pF = 0.0, df1 = 0.0, df2 = 0.0;
    try {
        numlib::ttestparams(*v1, *v2, *m1, *m2, *n1, *n2, t, pt);
        numlib::welchtestparams(*v1, *v2, *m1, *m2, *n1, *n2, tw, pw);
        numlib::ftestparams(*v1, *v2, *n1, *n2, F, pF, df1, df2);
    } catch (const numlib::NumericError& e) {
        // Values so extreme that the arithmetic overflows.
        return std::string(e.what()) + "<br>";
    }

    std::string r;
    r += "<b><i>F</i> :</b><ind x=\"100\">" + num(F) + "<ind x=\"200\"><b><i>p</i> (same var.)</b>:<ind x=\"310\">"
         + num(pF) + "<br>";
    r += "<b><i>t</i> :</b><ind x=\"100\">" + num(t) + "<ind x=\"200\"><b><i>p</i> (same mean)</b>:<ind x=\"310\">"
         + num(pt) + "<br>";
    r += "<b>Uneq. var. <i>t</i> :</b><ind x=\"100\">" + num(tw)
         + "<ind x=\"200\"><b><i>p</i> (same mean)</b>:<ind x=\"310\">" + num(pw) + "<br>";
    return r;
}

} // namespace fandt
