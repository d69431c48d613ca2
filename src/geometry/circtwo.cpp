/*
 * Compares two samples of angles by reducing each to sums of sines and cosines, from which the
 * means, resultant lengths and the Watson-Williams F follow. The second test ignores those sums:
 * it pools the angles, sorts them and works on their ranks alone. compute fills one Result, and
 * report turns that into marked-up text without further calculation. Samples are indexed from 1,
 * with element 0 unused.
 */
#include "geometry/circtwo.h"

#include "base/refusals.h"
#include "geometry/circone.h"
#include "numlib/descstat.h"
#include "numlib/reportwriter.h"
#include "numlib/specfun.h"

#include <cmath>
#include <numbers>

namespace geometry::circtwo {

namespace {

constexpr double kPi = std::numbers::pi;

struct Sums {
    double S = 0.0, C = 0.0;
};

// For axial data factor is 2, which makes opposite directions coincide: 10 and 190 degrees become
// 20 and 380, the same point on the circle.
Sums sums(const TarrayE& v, std::int32_t n, int factor)
{
    Sums s;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double phi = factor * v[i] * kPi / 180.0;
        s.S += std::sin(phi);
        s.C += std::cos(phi);
    }
    return s;
}

// Dividing by factor undoes the doubling done in sums, so both must be given the same factor.
double meandegrees(const Sums& s, int factor)
{
    return circone::meandirection(s.S, s.C) * 180.0 / kPi / factor;
}

} // namespace

Result compute(const Input& input, const Options& options)
{
    Result r;
    r.name1 = input.name1;
    r.name2 = input.name2;
    // Element 0 does not count; an empty vector gives -1 and is refused below like a single value.
    r.n1 = static_cast<std::int32_t>(input.vec1.size()) - 1;
    r.n2 = static_cast<std::int32_t>(input.vec2.size()) - 1;
    if (r.n1 < 2 || r.n2 < 2) {
        r.error = base::kMoreThanOneValue;
        return r;
    }
    const int factor = options.axial ? 2 : 1;
    const Sums s1 = sums(input.vec1, r.n1, factor);
    const Sums s2 = sums(input.vec2, r.n2, factor);
    r.mean1 = meandegrees(s1, factor);
    r.mean2 = meandegrees(s2, factor);
    r.R1 = std::hypot(s1.S, s1.C);
    r.R2 = std::hypot(s2.S, s2.C);

    // Watson-Williams.
    const double N = r.n1 + r.n2;
    const double k = 2.0;
    // The argument (R1 + R2) / N is the mean resultant length within the samples; it reaches 1
    // when neither sample has any spread.
    double kappa = circone::rtbis(0.0001, 2000.0, 0.0001, (r.R1 + r.R2) / N, N / 2.0);
    const double h = N / 2.0;
    // The shrinkage depends on h, the mean sample size. For h = 10 the factor is 729 / 1010, so a
    // kappa of 4 becomes about 2.89, and the corrections to F below use this reduced value.
    if (h <= 15.0 && kappa >= 2.0)
        kappa = (h - 1.0) * (h - 1.0) * (h - 1.0) * kappa / (h * h * h + h); // Best and Fisher
    r.kappa = kappa;
    r.R = std::hypot(s1.S + s2.S, s1.C + s2.C);
    const double denominator = (k - 1.0) * (N - r.R1 - r.R2);
    // R cannot exceed R1 + R2, and equals it when both means agree, which makes F 0. With N = 20,
    // R1 = 9, R2 = 8 and R = 16, F is 18 * 1 / 3 = 6 before correction.
    double F = (N - k) * (r.R1 + r.R2 - r.R) / denominator;
    // The overall concentration picks the correction: divide by c below 0.45, multiply by 1 + 3 /
    // (8 kappa) up to 0.95, and leave F alone from there on.
    const double rn = r.R / N;
    if (rn < 0.45) {
        const double c = 1.0 - kappa * kappa / 8.0 + k / (2.0 * N * kappa * kappa);
        F = F / c;
    } else if (rn < 0.95) {
        F = F * (1.0 + 3.0 / (8.0 * kappa));
    }
    // Every sample a single repeated direction (R1 + R2 = N, up to rounding)
    // or no concentration where the correction divides by it: F is undefined.
    r.Fdefined = N - r.R1 - r.R2 > 1e-12 * N && (rn >= 0.95 || kappa != 0.0) && std::isfinite(F);
    // Otherwise F and Fp keep their defaults of 0 and 1, and the report prints NA for both.
    if (r.Fdefined) {
        r.F = F;
        // Upper tail of the F distribution with k - 1 = 1 and N - k degrees of freedom, written as
        // an incomplete beta function.
        r.Fp = numlib::incbeta((N - k) / 2.0, (k - 1.0) / 2.0, (N - k) / ((N - k) + (k - 1.0) * F));
    }

    // Mardia-Watson-Wheeler on the pooled angles reduced into one turn.
    const auto Ni = r.n1 + r.n2;
    TarrayE a(Ni + 1, 0.0), label(Ni + 1, 0.0);
    for (std::int32_t i = 1; i <= Ni; ++i) {
        const double v = i <= r.n1 ? input.vec1[i] : input.vec2[i - r.n1];
        a[i] = circone::fmod(factor * v * kPi / 180.0, 2.0 * kPi);
        label[i] = i <= r.n1 ? 0.0 : 1.0;
    }
    // The labels must travel with the angles, since after sorting they alone tell which sample a
    // rank belongs to.
    numlib::heapsortpair(Ni, a, label);
    double C1 = 0.0, S1 = 0.0, C2 = 0.0, S2 = 0.0;
    for (std::int32_t i = 1; i <= Ni; ++i) {
        // Rank i is replaced by an evenly spaced angle, so only the order of the pooled angles
        // matters. Equal angles still receive successive ranks.
        const double score = 2.0 * kPi * i / N;
        if (label[i] == 0.0) {
            C1 += std::cos(score);
            S1 += std::sin(score);
        } else {
            C2 += std::cos(score);
            S2 += std::sin(score);
        }
    }
    // W grows as the samples separate. With two values each, the sorted labels 0, 1, 0, 1 give W =
    // 0, while 0, 0, 1, 1 give W = 4.
    r.W = 2.0 * ((C1 * C1 + S1 * S1) / r.n1 + (C2 * C2 + S2 * S2) / r.n2);
    // Chi-square tail with two degrees of freedom, equal to exp(-W / 2): W = 4 gives p of about
    // 0.135.
    r.Wp = numlib::gammaq(1.0, r.W / 2.0);
    return r;
}

std::string report(const Result& r)
{
    using numlib::num;
    numlib::ReportWriter w;
    // Starts the right-hand half of a row: its label at tab 200 and its value at 310, against 115
    // for the left-hand value.
    const auto second = [&w](const char* label) { w.tab(200).text(label).tab(310); };
    w.text("<i><b>").plain(r.name1).text("</b></i>").tab(200).text("<i><b>").plain(r.name2).text("</b></i><br><br>");
    w.text("<b><i>N</i>:</b>").tab(115).text(std::to_string(r.n1));
    second("<b><i>N</i> :</b>");
    w.text(std::to_string(r.n2)).text("<br>");
    w.text("<b>Mean:</b>").tab(115).text(num(r.mean1, 5));
    second("<b>Mean:</b>");
    w.text(num(r.mean2, 5)).text("<br>");
    w.text("<b>Rayleigh\u00B4s <i>R</i>:</b>").tab(115).text(num(r.R1, 5));
    second("<b>Rayleigh\u00B4s <i>R</i> :</b>");
    w.text(num(r.R2, 5)).text("<br><br>");
    w.text("<b>Watson-Williams test for equal means</b><br>");
    w.text("<b>Overall <i>kappa</i> :</b>").tab(115).text(num(r.kappa, 5)).text("<br>");
    w.text("<b>Overall <i>R</i> :</b>").tab(115).text(num(r.R, 5)).text("<br>");
    // The row labelled U shows the corrected F.
    w.text("<b><i>U</i> :</b>").tab(115).text(r.Fdefined ? num(r.F, 5) : "NA");
    second("<b><i>p</i> (same mean):</b>");
    w.text(r.Fdefined ? num(r.Fp, 5) : "NA").text("<br><br>");
    w.text("<b>Mardia-Watson-Wheeler test for equal distributions</b><br>");
    w.text("<b><i>W</i> :</b>").tab(115).text(num(r.W, 5));
    second("<b><i>p</i> (same):</b>");
    w.text(num(r.Wp, 5)).text("<br>");
    return w.str();
}

} // namespace geometry::circtwo
