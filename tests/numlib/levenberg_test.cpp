/*
 * Fits models with levmarfit and compares parameters, residual norm and outcome code with SciPy,
 * with R's nls and with cases worked out by hand. A row of the case table names a point set, a
 * model, a start and the control settings; runCase turns it into one call and returns parameters
 * and status together. Parameters are 0-based and are overwritten by the fit, while points are
 * 1-based. Bad settings are reported through the outcome code and failed arithmetic through
 * NumericError, and in both cases the start values must survive.
 */
#include "numlib/levenberg.h"

#include "base/messages.h"
#include "common/tolerance.h"
#include "numlib/numcore.h"
#include "refhelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace {

using namespace numlib;
using numlibtest::cell;
using testutil::dataPath;
using testutil::nearRel;
using testutil::readRefTable;

struct Points {
    // The initial 0.0 occupies index 0, so the points appended later begin at 1 and m() subtracts
    // it.
    TarrayE x{0.0}, y{0.0}; // 1-based
    int m() const { return static_cast<int>(x.size()) - 1; }
};

std::map<int, Points> readSets()
{
    std::map<int, Points> sets;
    for (const char* file : {"numlib/levenberg_data_r.csv", "numlib/levenberg_data_synthetic.csv"})
        sets.merge(testutil::readBySet<Points>(dataPath(file), [](Points& p, const auto& t, const auto& row) {
            p.x.push_back(cell(t, row, "x"));
            p.y.push_back(cell(t, row, "y"));
        }));
    return sets;
}

struct Fit {
    // Holds the start before the call and the fitted values after it.
    TarrayE par;
    lmstatusT status;
};

Fit runCase(const testutil::RefTable& t, const std::vector<double>& row, const std::map<int, Points>& sets)
{
    const int n = static_cast<int>(cell(t, row, "n"));
    // An unknown set number throws here instead of yielding an empty set.
    const Points& pts = sets.at(static_cast<int>(cell(t, row, "set")));
    Fit f;
    for (int j = 0; j < n; ++j)
        f.par.push_back(cell(t, row, ("s" + std::to_string(j)).c_str()));
    // The table overrides three settings; the tolerances stay at their defaults.
    lmcontrolT control = lmcontroldefault;
    control.patience = static_cast<int>(cell(t, row, "patience"));
    control.stepbound = cell(t, row, "stepbound");
    control.scalediag = static_cast<int>(cell(t, row, "scalediag"));
    // The table stores drop as a number, and anything but 0 means true. The final 0 keeps the fit
    // from sending progress text.
    levmarfit(n, f.par, pts.x, pts.y, pts.m(), static_cast<int>(cell(t, row, "model")), cell(t, row, "drop") != 0.0,
              control, f.status, 0);
    return f;
}

TEST(Levenberg, DefaultControl)
{
    EXPECT_EQ(lmcontroldefault.ftol, 1e-14);
    EXPECT_EQ(lmcontroldefault.xtol, 1e-14);
    EXPECT_EQ(lmcontroldefault.gtol, 1e-14);
    EXPECT_EQ(lmcontroldefault.epsilon, 1e-14);
    EXPECT_EQ(lmcontroldefault.stepbound, 100.0);
    EXPECT_EQ(lmcontroldefault.patience, 100);
    EXPECT_EQ(lmcontroldefault.scalediag, 1);
    EXPECT_EQ(lmcontroldefault.printflags, 0);
    // The exact-fit limit is a subnormal: the build must not flush it to zero.
    volatile double dwarf = 9.9e-324;
    // volatile forces the multiplication to happen at run time, under the floating-point mode of
    // the build. The constant is stored as twice the smallest subnormal, and the next check
    // confirms that it lies below the normal range.
    EXPECT_GT(dwarf * 1.0, 0.0);
    EXPECT_LT(dwarf, 2.3e-308);
}

// Every fit from the same start as SciPy's leastsq with the same settings.
TEST(Levenberg, FitsMatchScipyLeastsq)
{
    const auto sets = readSets();
    const auto t = readRefTable(dataPath("numlib/levenberg_scipy.csv"));
    ASSERT_FALSE(t.rows.empty());
    // The norm can be held to a tighter limit than the parameters: near a minimum it is flat, so a
    // small error in a parameter changes it only to second order.
    testutil::WorstRow params("parameters", 1e-5), norms("fnorm", 1e-8);
    for (const auto& row : t.rows) {
        const int c = static_cast<int>(cell(t, row, "case"));
        // Rows with less patience stop before they converge; ScalingAndEvaluationLimit deals with
        // them.
        if (cell(t, row, "patience") < 100)
            continue;
        const Fit f = runCase(t, row, sets);
        const std::string name = "case " + std::to_string(c);
        // Leaves out 0, an exact fit, and 10, rejected input: neither may occur among these cases.
        EXPECT_GE(f.status.info, 1) << name;
        EXPECT_LE(f.status.info, 8) << name;
        for (std::size_t j = 0; j < f.par.size(); ++j)
            params.addRel(name + " p" + std::to_string(j), f.par[j], cell(t, row, ("p" + std::to_string(j)).c_str()));
        norms.addRel(name, f.status.fnorm, cell(t, row, "fnorm"));
    }
    EXPECT_TRUE(params.check());
    EXPECT_TRUE(norms.check());
}

TEST(Levenberg, FitsAgreeWithRNls)
{
    const auto sets = readSets();
    const auto t = readRefTable(dataPath("numlib/levenberg_scipy.csv"));
    const auto r = readRefTable(dataPath("numlib/levenberg_nls_r.csv"));
    std::map<int, std::vector<double>> nls;
    // Column 0 is the case number, which links a row of this table to the SciPy table.
    for (const auto& row : r.rows)
        nls[static_cast<int>(row[0])] = row;
    testutil::WorstRow worst("parameters against nls", 1e-5);
    for (const auto& row : t.rows) {
        const int c = static_cast<int>(cell(t, row, "case"));
        // Cases without an nls result are skipped. The count also ensures that nls[c] below finds
        // a row and does not insert an empty one.
        if (!nls.count(c) || cell(t, row, "patience") < 100)
            continue;
        const Fit f = runCase(t, row, sets);
        for (std::size_t j = 0; j < f.par.size(); ++j)
            worst.addRel("case " + std::to_string(c) + " p" + std::to_string(j), f.par[j],
                         cell(r, nls[c], ("p" + std::to_string(j)).c_str()));
    }
    EXPECT_TRUE(worst.check());

    // Puromycin, treated: Michaelis-Menten.
    const Points& pur = sets.at(1);
    TarrayE p = {200.0, 0.1};
    lmstatusT status;
    levmarfit(2, p, pur.x, pur.y, pur.m(), 5, false, lmcontroldefault, status, 0);
    // The limits are half a unit in the last digit given, for both parameters.
    EXPECT_NEAR(p[0], 212.6837, 5e-5);
    EXPECT_NEAR(p[1], 0.06412128, 5e-9);
}

// With one step allowed inside a tight step bound, the point reached depends
// on the scaling: column norms (scalediag 1) or all 1 (scalediag 0), as
// SciPy's modes 1 and 2.
TEST(Levenberg, ScalingAndEvaluationLimit)
{
    const auto sets = readSets();
    const auto t = readRefTable(dataPath("numlib/levenberg_scipy.csv"));
    // Counts the limited rows, so that the test cannot pass by finding none.
    int seen = 0;
    for (const auto& row : t.rows) {
        if (cell(t, row, "patience") >= 100)
            continue;
        ++seen;
        const Fit f = runCase(t, row, sets);
        SCOPED_TRACE("case " + std::to_string(static_cast<int>(cell(t, row, "case"))));
        // Outcome 5 means the evaluation limit ended the fit.
        EXPECT_EQ(f.status.info, 5);
        EXPECT_EQ(f.status.nfev, static_cast<int>(cell(t, row, "nfev")));
        // Tighter than for the converged fits, since after a single step both programs should
        // stand at the same point, wherever the minimum is.
        for (std::size_t j = 0; j < f.par.size(); ++j)
            EXPECT_TRUE(nearRel(f.par[j], cell(t, row, ("p" + std::to_string(j)).c_str()), 1e-9));
        EXPECT_TRUE(nearRel(f.status.fnorm, cell(t, row, "fnorm"), 1e-9));
    }
    EXPECT_EQ(seen, 2);
}

TEST(Levenberg, OutcomeCodes)
{
    // Points exactly on the model: outcome 0 after one evaluation, start kept.
    TarrayE x = {0.0, 1.0, 2.0, 3.0, 4.0};
    TarrayE y = {0.0};
    // The values follow 2x / (0.5 + x), for instance 2 / 1.5 at x = 1, which is model 5 with the
    // parameters used below. The residuals come out as exactly 0, not merely small.
    for (int i = 1; i <= 4; ++i)
        y.push_back(2.0 * x[static_cast<std::size_t>(i)] / (0.5 + x[static_cast<std::size_t>(i)]));
    TarrayE p = {2.0, 0.5};
    lmstatusT status;
    levmarfit(2, p, x, y, 4, 5, false, lmcontroldefault, status, 0);
    EXPECT_EQ(status.info, 0);
    EXPECT_EQ(status.nfev, 1);
    EXPECT_EQ(status.fnorm, 0.0);
    EXPECT_EQ(p, (TarrayE{2.0, 0.5}));

    // Rejected input: parameters unchanged, nothing evaluated, fnorm 0.
    const struct {
        // Each row breaks one condition and keeps the other settings valid, so the name tells
        // which check failed.
        const char* name;
        int n, m;
        double stepbound;
        double ftol;
    } rejected[] = {{"m < n", 2, 1, 100.0, 1e-14}, {"stepbound 0", 2, 4, 0.0, 1e-14}, {"ftol < 0", 2, 4, 100.0, -1.0}};
    for (const auto& r : rejected) {
        TarrayE q = {1.0, 1.0};
        lmcontrolT control = lmcontroldefault;
        control.stepbound = r.stepbound;
        control.ftol = r.ftol;
        levmarfit(r.n, q, x, y, r.m, 5, false, control, status, 0);
        EXPECT_EQ(status.info, 10) << r.name;
        // status still holds the count 1 from the exact fit, so a 0 shows that the rejected call
        // resets it.
        EXPECT_EQ(status.nfev, 0) << r.name;
        EXPECT_EQ(status.fnorm, 0.0) << r.name;
        EXPECT_EQ(q, (TarrayE{1.0, 1.0})) << r.name;
    }
}

TEST(Levenberg, ModelDetails)
{
    lmstatusT status;
    // Gompertz clamps both exponents at 70: p2 x = 100 evaluates exp(70)
    // inside, p1 exp(...) = 1000 evaluates exp(70) outside; unclamped, the
    // second would overflow.
    const double inner = std::exp(1e-30 * std::exp(70.0));
    // exp(70) is about 2.5e30, so the outer exponent is about 2.5 and the value near 12.4. Three
    // equal points are enough, since m must not be below n.
    TarrayE p = {1.0, 1e-30, 10.0};
    TarrayE x3 = {0.0, 10.0, 10.0, 10.0};
    TarrayE y3 = {0.0, inner, inner, inner};
    levmarfit(3, p, x3, y3, 3, 7, false, lmcontroldefault, status, 0);
    EXPECT_EQ(status.info, 0);
    EXPECT_EQ(status.nfev, 1);
    TarrayE xo = {0.0, 1.0, 1.0, 1.0};
    TarrayE yo = {0.0, std::exp(70.0), std::exp(70.0), std::exp(70.0)};
    // With p2 = 0 the inner exponential is 1, which leaves 1000 as the outer exponent and puts
    // only the outer clamp to the test.
    TarrayE q = {1.0, 1000.0, 0.0};
    levmarfit(3, q, xo, yo, 3, 7, false, lmcontroldefault, status, 0);
    // An exact fit at the start is possible only if the model used the clamped exponent.
    EXPECT_EQ(status.info, 0);

    // Model 99 ignores drop.
    const auto sets = readSets();
    const Points& u = sets.at(11);
    // Both fits begin at the same start, so if drop has no influence they take the same path and
    // end on equal values after equally many evaluations.
    TarrayE a = {1.0, 1.0}, b = {1.0, 1.0};
    lmstatusT sa, sb;
    levmarfit(2, a, u.x, u.y, u.m(), 99, true, lmcontroldefault, sa, 0);
    levmarfit(2, b, u.x, u.y, u.m(), 99, false, lmcontroldefault, sb, 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(sa.nfev, sb.nfev);
    EXPECT_LE(sa.nfev, 300);
}

TEST(Levenberg, InvalidModelValuesEndTheFitWithTheStartKept)
{
    // A negative base with a fractional power.
    TarrayE x = {0.0, -1.0, 2.0, 3.0};
    TarrayE y = {0.0, 1.0, 2.0, 3.0};
    // At x = -1 this start asks for (-1)^0.5, which has no real value.
    TarrayE p = {1.0, 0.5, 0.0};
    lmstatusT status;
    try {
        levmarfit(3, p, x, y, 3, 2, false, lmcontroldefault, status, 0);
        ADD_FAILURE() << "no error";
    } catch (const NumericError& e) {
        EXPECT_STREQ(e.what(), kInvalidOperation);
    }
    // The parameters are passed by reference, so the caller would see any change made before the
    // error.
    EXPECT_EQ(p, (TarrayE{1.0, 0.5, 0.0}));

    // An overflow inside the first Jacobian: the start stays, not the
    // perturbed point.
    TarrayE xe = {0.0, 709.78271, 1.0, 2.0}; // exp just below its overflow
    TarrayE ye = {0.0, 1.0, 1.0, 1.0};
    // At the start the exponent is 709.78271, just under the logarithm of the largest double,
    // about 709.782713. Raising the factor on x by one part in 10^8 adds about 7e-6 and goes past
    // it, so the start itself can be evaluated but a perturbed point cannot.
    TarrayE q = {1.0, 1.0, 0.0};
    try {
        levmarfit(3, q, xe, ye, 3, 3, false, lmcontroldefault, status, 0);
        ADD_FAILURE() << "no error";
    } catch (const NumericError& e) {
        // The kind of error matters too: this is an overflow, not the invalid operation of the
        // case above.
        EXPECT_STREQ(e.what(), kOverflow);
    }
    EXPECT_EQ(q, (TarrayE{1.0, 1.0, 0.0}));
}

TEST(Levenberg, ProgressLinesGoToTheSinkAsOneMessage)
{
    TarrayE x = {0.0, 1.0, 2.0, 3.0, 4.0};
    TarrayE y = {0.0, 1.2, 1.5, 1.8, 1.9};
    TarrayE p = {2.0, 1.0};
    lmcontrolT control = lmcontroldefault;
    // Bits 1 and 4 are set and bit 2 is not; the checks below expect progress and residual lines
    // but no parameter line.
    control.printflags = 1 | 4;
    lmstatusT status;
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    levmarfit(2, p, x, y, 4, 5, false, control, status, 0);
    // With 0 as the last argument nothing is sent, whatever printflags says.
    EXPECT_TRUE(sink.messages.empty());
    // p is not reset, so this fit starts where the first one ended. Only its text is checked, and
    // status.nfev below belongs to this call.
    levmarfit(2, p, x, y, 4, 5, false, control, status, 1);
    // Stops the test here on failure, because the next line reads the first message.
    ASSERT_EQ(sink.messages.size(), 1u);
    const std::string& text = sink.messages[0].second;
    // rfind with position 0 can match only at the very beginning, so this tests how the text
    // starts.
    EXPECT_EQ(text.rfind("starting minimization\ndetermining gradient (iteration 1)\n", 0), 0u) << text;
    EXPECT_NE(text.find("trying step in gradient direction"), std::string::npos);
    EXPECT_NE(text.find("terminated after " + std::to_string(status.nfev) + " evaluations\nresiduals:\nfvec[0]="),
              std::string::npos);
    // The residuals are numbered from 0, so the four points end at fvec[3].
    EXPECT_NE(text.find("\nfvec[3]="), std::string::npos);
    EXPECT_EQ(text.find("par:"), std::string::npos);
}

} // namespace
