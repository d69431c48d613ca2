// The script array and numerical routines, called as the engine calls them:
// statistics, matrix algebra, the fit and the distribution functions against
// R and SciPy (tests/reference/scriptnumerics.R, scriptfresnel.py), the
// missing-value rules, the shared generator and the errors.

#include "common/testdata.h"
#include "common/tolerance.h"

#include "base/arrays.h"
#include "base/generatorlock.h"
#include "numlib/random.h"
#include "scripting/engine.h"
#include "generatorholder.h"
#include "scripting/outputvalues.h"
#include "scripting/scriptarrays.h"
#include "scripting/scriptnumerics.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace scriptnumerics_test {

using scripting::CallContext;
using scripting::Value;
using scripting::ValueKind;
using Handler = void (*)(CallContext&);

// Joins the ORVO_TEST_DATA folder, its scripting subfolder and the file name. The reference tables
// of these tests are all opened through this path, so a new table has to lie in that subfolder.
std::string dataFile(const std::string& name)
{
    return std::string(ORVO_TEST_DATA) + "/scripting/" + name;
}

// Runs one handler the way a script call would, with the arguments in a CallContext. A handler
// that sets no result yields a default-constructed Value, which the tests recognise by
// ValueKind::Unassigned. Errors are not caught here; they pass to the test, or to runtimeError
// where an error is expected.
Value call(Handler handler, std::vector<Value> args)
{
    CallContext ctx(args, '.');
    handler(ctx);
    return ctx.resultAssigned() ? ctx.result() : Value();
}

// Makes a one-dimensional script list. Scripts count from 1, so v[0] becomes element 1.
Value vec(const std::vector<double>& v)
{
    std::vector<Value> items(v.begin(), v.end());
    return Value::fromList(std::move(items));
}

// Builds a script matrix from rows. There must be at least one row, because the column count is
// taken from the first, and no later row may be shorter, because it would be read past its end.
// Script indices start at 1, so rows[1][2] lands in element (2, 3).
Value mat(const std::vector<std::vector<double>>& rows)
{
    const auto m = static_cast<std::int64_t>(rows.size());
    const auto n = static_cast<std::int64_t>(rows.front().size());
    Value a = scripting::newMatrix(m, n);
    for (std::int64_t i = 1; i <= m; ++i)
        for (std::int64_t j = 1; j <= n; ++j)
            a.elementForWrite(std::array{i, j}) = Value(rows[i - 1][j - 1]);
    return a;
}

// Reads element i of a list, counted from 1, as a real.
double at(const Value& a, std::int64_t i)
{
    return a.element(std::array{i}).toReal();
}

double at(const Value& a, std::int64_t i, std::int64_t j)
{
    return a.element(std::array{i, j}).toReal();
}

// Turns an expected failure into its text so that tests can compare it. Only
// scripting::RuntimeError is caught; an exception of another type escapes and fails the test. A
// call that succeeds gives "no error", which contains none of the messages the tests look for.
std::string runtimeError(Handler handler, std::vector<Value> args)
{
    try {
        call(handler, std::move(args));
    } catch (const scripting::RuntimeError& e) {
        return e.what();
    }
    return "no error";
}

// The data columns of the fixture (trees, then mtcars), without their padding.
std::vector<std::vector<double>> dataColumns()
{
    // The data sets differ in length, so the table has empty cells that read as NaN. Dropping them
    // leaves each column at its own length. Values of one data set still line up by index as long
    // as the padding stands at the end of a column. Indices 0 to 2 are trees, 3 to 8 are mtcars.
    const auto table = testutil::readRefTable(dataFile("scriptdata.csv"));
    std::vector<std::vector<double>> cols(table.columns.size());
    for (const auto& row : table.rows)
        for (std::size_t k = 0; k < row.size(); ++k)
            if (!std::isnan(row[k]))
                cols[k].push_back(row[k]);
    return cols;
}

// Matrix k of scriptmatrix_r.csv as rows.
std::vector<std::vector<double>> refMatrix(int k)
{
    const auto table = testutil::readRefTable(dataFile("scriptmatrix_r.csv"));
    std::vector<std::vector<double>> m;
    for (const auto& row : table.rows) {
        if (static_cast<int>(row[0]) != k)
            continue;
        const auto i = static_cast<std::size_t>(row[1]), j = static_cast<std::size_t>(row[2]);
        if (m.size() < i)
            m.resize(i);
        if (m[i - 1].size() < j)
            m[i - 1].resize(j);
        m[i - 1][j - 1] = row[3];
    }
    return m;
}

// The mtcars columns as a 32 x 6 matrix.
std::vector<std::vector<double>> mtcarsRows()
{
    // Turns columns 3 to 8 into rows. The row count comes from column 3 alone, so the other five
    // must be at least as long.
    const auto cols = dataColumns();
    std::vector<std::vector<double>> rows(cols[3].size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t k = 3; k < 9; ++k)
            rows[r].push_back(cols[k][r]);
    return rows;
}

TEST(ScriptNumerics, StatisticsAgainstR)
{
    const auto cols = dataColumns();
    const auto ref = testutil::readRefTable(dataFile("scriptstats_r.csv"));
    // Reference row k belongs to data column k, so the counts must agree before ref.rows[k] is
    // indexed below.
    ASSERT_EQ(ref.rows.size(), cols.size());
    testutil::WorstRow worst("statistics", 1e-12);
    const std::array<Handler, 4> handlers = {&scripting::meanProc, &scripting::medianProc, &scripting::skewProc,
                                             &scripting::kurtosisProc};
    const std::array<const char*, 4> names = {"mean", "median", "skew", "kurt"};
    for (std::size_t k = 0; k < cols.size(); ++k) {
        std::vector<double> withMissing = cols[k];
        // The fifth value is replaced, not removed, so the routine itself has to skip it. The
        // reference columns ending in _m are therefore for the data without that fifth value.
        withMissing[4] = MISSING;
        for (std::size_t h = 0; h < handlers.size(); ++h) {
            const std::string row = "column " + std::to_string(k + 1) + " " + names[h];
            worst.addRel(row, call(handlers[h], {vec(cols[k])}).toReal(), ref.rows[k][ref.col(names[h])], 1e-12);
            worst.addRel(row + " missing", call(handlers[h], {vec(withMissing)}).toReal(),
                         ref.rows[k][ref.col(std::string(names[h]) + "_m")], 1e-12);
        }
    }
    EXPECT_TRUE(worst.check());
}

TEST(ScriptNumerics, MatrixAlgebraAgainstR)
{
    const auto rows = mtcarsRows();
    // The covariance matrix comes from the reference table and not from covProc, so inv, arrmult
    // and eig are tested on input that does not depend on cov being right.
    const auto covm = refMatrix(1);
    // A failed ASSERT inside this lambda returns from the lambda only: the element comparison,
    // which would index outside the result, is skipped, and the test goes on with the next matrix.
    const auto compare = [](const char* what, const Value& ours, const std::vector<std::vector<double>>& ref,
                            double tol) {
        ASSERT_EQ(ours.kind(), ValueKind::Array) << what;
        ASSERT_EQ(ours.bound(1).high, static_cast<std::int64_t>(ref.size())) << what;
        ASSERT_EQ(ours.bound(2).high, static_cast<std::int64_t>(ref[0].size())) << what;
        // Relative to the largest element, so that tiny elements of a matrix
        // spanning many magnitudes do not decide.
        double scale = 0.0;
        // With a largest element of 2000 and a tolerance of 1e-12, every element may be off by
        // 2e-9, however small it is itself. The reference must have at least one element other
        // than zero, since the scale is a divisor below.
        for (const auto& r : ref)
            for (double v : r)
                scale = std::max(scale, std::fabs(v));
        testutil::WorstRow worst(what, tol);
        for (std::size_t i = 0; i < ref.size(); ++i)
            for (std::size_t j = 0; j < ref[i].size(); ++j)
                worst.add(std::to_string(i + 1) + "," + std::to_string(j + 1), at(ours, i + 1, j + 1), ref[i][j],
                          std::fabs(at(ours, i + 1, j + 1) - ref[i][j]) / scale);
        EXPECT_TRUE(worst.check());
    };
    compare("cov", call(&scripting::covProc, {mat(rows)}), covm, 1e-12);
    compare("inv", call(&scripting::invProc, {mat(covm)}), refMatrix(2), 1e-12);
    // Six rows of six columns times the 6 x 6 covariance matrix, so the product is 6 x 6 as well.
    compare("arrmult", call(&scripting::arrmultProc, {mat(std::vector(rows.begin(), rows.begin() + 6)), mat(covm)}),
            refMatrix(3), 1e-12);

    // svd of trees: V (columns up to sign), then the values in descending order.
    const auto cols = dataColumns();
    std::vector<std::vector<double>> trees(cols[0].size());
    for (std::size_t r = 0; r < trees.size(); ++r)
        trees[r] = {cols[0][r], cols[1][r], cols[2][r]};
    const Value svd = call(&scripting::svdProc, {mat(trees)});
    const auto d = refMatrix(4), v = refMatrix(5);
    // For n columns the result is n x (n + 1): the vectors fill columns 1 to n and the values
    // stand in column n + 1. Three columns of trees thus give 3 x 4, and the six of covm give 6 x
    // 7 below.
    ASSERT_EQ(svd.bound(1).high, 3);
    ASSERT_EQ(svd.bound(2).high, 4);
    // The eigen decomposition of covm the same way.
    const Value eig = call(&scripting::eigProc, {mat(covm)});
    const auto values = refMatrix(6), vectors = refMatrix(7);
    ASSERT_EQ(eig.bound(1).high, 6);
    ASSERT_EQ(eig.bound(2).high, 7);
    // Checks a result of that layout against a one-column matrix of values and a matrix of
    // vectors. Value k is compared with reference value k, so both sides must list them in the
    // same order.
    const auto decomposition = [](const char* what, const Value& ours, const std::vector<std::vector<double>>& vals,
                                  const std::vector<std::vector<double>>& vecs) {
        const std::int64_t n = static_cast<std::int64_t>(vals.size());
        testutil::WorstRow worst(what, 1e-10);
        for (std::int64_t k = 1; k <= n; ++k) {
            worst.addRel("value " + std::to_string(k), at(ours, k, n + 1), vals[k - 1][0]);
            // A vector is determined only up to its sign, so the first components decide whether
            // the whole column is flipped. With -0.5 here and 0.5 in the reference the product is
            // -0.25 and the column is multiplied by -1. If the product is zero, nothing is
            // flipped.
            const double sign = at(ours, 1, k) * vecs[0][k - 1] < 0 ? -1.0 : 1.0;
            for (std::int64_t i = 1; i <= n; ++i)
                worst.addAbs("vector " + std::to_string(k) + " row " + std::to_string(i), sign * at(ours, i, k),
                             vecs[i - 1][k - 1]);
        }
        EXPECT_TRUE(worst.check());
    };
    decomposition("svd", svd, d, v);
    decomposition("eig", eig, values, vectors);

    // The 2 x 2 identity: eigenvalues 1 and 1; svd of 3 x 2 gives 2 x 3.
    const Value identity = call(&scripting::eigProc, {mat({{1, 0}, {0, 1}})});
    // Only the values are checked, because with equal eigenvalues any orthonormal pair is a valid
    // set of vectors.
    EXPECT_EQ(at(identity, 1, 3), 1.0);
    EXPECT_EQ(at(identity, 2, 3), 1.0);
    const Value small = call(&scripting::svdProc, {mat({{1, 2}, {3, 4}, {5, 6}})});
    EXPECT_EQ(small.bound(1).high, 2);
    EXPECT_EQ(small.bound(2).high, 3);
}

TEST(ScriptNumerics, CovWithAMissingCellByThePairwiseRule)
{
    // The missing cell is in row 2 of column 2, so column 2 has four present values while columns
    // 1 and 3 keep all five.
    const std::vector<std::vector<double>> x = {{1, 2, 0.5}, {2, MISSING, 1.5}, {4, 3, 0.5}, {7, 9, 2.5}, {3, 1, 1}};
    const Value c = call(&scripting::covProc, {mat(x)});
    // Column means over each column's own present rows.
    std::array<double, 3> mean{};
    std::array<int, 3> count{};
    for (const auto& r : x)
        for (int j = 0; j < 3; ++j)
            if (r[j] != MISSING) {
                mean[j] += r[j];
                ++count[j];
            }
    for (int j = 0; j < 3; ++j)
        mean[j] /= count[j];
    // Each pair of columns uses the rows where both are present, but the means from above. For
    // columns 1 and 2 the means are 3.4, with row 2 still counted, and 3.75. The four shared rows
    // give 4.2 - 0.45 + 18.9 + 1.1 = 23.75, and dividing by 4 - 1 gives about 7.917. Leaving row 2
    // out of the mean of column 1 as well would be another rule.
    for (int j = 0; j < 3; ++j)
        for (int l = 0; l < 3; ++l) {
            double sum = 0.0;
            int k = 0;
            for (const auto& r : x)
                if (r[j] != MISSING && r[l] != MISSING) {
                    sum += (r[j] - mean[j]) * (r[l] - mean[l]);
                    ++k;
                }
            EXPECT_TRUE(testutil::nearRel(at(c, j + 1, l + 1), sum / (k - 1), 1e-14)) << j << "," << l;
        }
}

TEST(ScriptNumerics, LinfitAgainstR)
{
    const auto cols = dataColumns();
    const auto ref = testutil::readRefTable(dataFile("scriptlinfit_r.csv"));
    const Value fit = call(&scripting::linfitProc, {vec(cols[0]), vec(cols[2])});
    ASSERT_EQ(fit.bound(1).high, 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(testutil::nearRel(at(fit, k + 1), ref.rows[0][k], 1e-10)) << ref.columns[k];
    // The points lie on y = 2x. A first element of 2 and not 0.5 also fixes the argument order as
    // x, then y; the other three elements vanish for an exact line through the origin.
    const Value exact = call(&scripting::linfitProc, {vec({1, 2, 3}), vec({2, 4, 6})});
    EXPECT_TRUE(testutil::nearAbs(at(exact, 1), 2.0, 1e-14));
    EXPECT_TRUE(testutil::nearAbs(at(exact, 2), 0.0, 1e-14));
    EXPECT_TRUE(testutil::nearAbs(at(exact, 3), 0.0, 1e-14));
    EXPECT_TRUE(testutil::nearAbs(at(exact, 4), 0.0, 1e-14));
    // No spread in x: slope 0 and three missing values.
    const Value flat = call(&scripting::linfitProc, {vec({2, 2, 2}), vec({1, 4, 6})});
    EXPECT_EQ(at(flat, 1), 0.0);
    // MISSING is an ordinary number that equals itself, unlike NaN, so EXPECT_EQ can test for it.
    EXPECT_EQ(at(flat, 2), MISSING);
    EXPECT_EQ(at(flat, 3), MISSING);
    EXPECT_EQ(at(flat, 4), MISSING);
}

TEST(ScriptNumerics, DistributionFunctions)
{
    const auto ref = testutil::readRefTable(dataFile("scriptdist_r.csv"));
    // cumulnorm to double precision; at z = 16 the rounding of x / (sd sqrt 2) alone moves it by 2e-14.
    testutil::WorstRow quantile("invnorm", 1.5e-8), cdf("cumulnorm", 1e-13), chi("invchi2 tail", 1e-3),
        chiLarge("invchi2 df > 30", 1e-3), chiTails("invchi2 df > 30, p 0.001 and 0.99", 2e-3);
    // The first column selects the routine: 1 is invnorm, 2 is cumulnorm, anything else is
    // invchi2. The next two hold the arguments, the fourth R's answer. The fifth is read only for
    // invchi2, as the density at R's quantile. Each routine collects its deviations in a WorstRow
    // of its own, because the tolerances differ widely.
    for (const auto& r : ref.rows) {
        const int kind = static_cast<int>(r[0]);
        const std::string row = std::to_string(r[1]) + ", " + std::to_string(r[2]);
        if (kind == 1) {
            quantile.addAbs(row, call(&scripting::invnormProc, {Value(r[1])}).toReal(), r[3]);
        } else if (kind == 2) {
            cdf.addRel(row, call(&scripting::cumulnormProc, {Value(r[1]), Value(r[2])}).toReal(), r[3], 1e-300);
        } else {
            const double p = r[1], df = r[2];
            const double ours = call(&scripting::invchi2Proc, {Value(p), Value(df)}).toReal();
            // 30 itself still belongs to this branch. Above it the quantiles are compared
            // directly, with a wider tolerance when p is below 0.01 or above 0.95.
            if (df <= 30) {
                // R's upper tail at our value, to first order about R's quantile,
                // against the routine's relative tolerance on the smaller tail.
                const double tail = p - r[4] * (ours - r[3]);
                // With p = 0.05, a density of 0.02 and our value 0.001 too high, the tail is 0.05
                // - 0.00002 = 0.04998. The error is 0.00002 / 0.05 = 0.0004, within the limit of
                // 1e-3. For p = 0.99 the divisor is 0.01, the lower tail.
                chi.add(row, tail, p, std::fabs(tail - p) / std::min(p, 1 - p));
            } else if (p >= 0.01 && p <= 0.95) {
                chiLarge.addRel(row, ours, r[3]);
            } else {
                // Wilson-Hilferty's own error in the far tails near df 30.
                chiTails.addRel(row, ours, r[3]);
            }
        }
    }
    EXPECT_TRUE(quantile.check());
    EXPECT_TRUE(cdf.check());
    EXPECT_TRUE(chi.check());
    EXPECT_TRUE(chiLarge.check());
    EXPECT_TRUE(chiTails.check());

    // The ends and the undefined cases.
    EXPECT_EQ(call(&scripting::invnormProc, {Value(0.5)}).toReal(), 0.0);
    // The two ends are not mirror images: p = 0 answers a large negative number, while p = 1
    // answers MISSING, as an argument below 0 does.
    EXPECT_EQ(call(&scripting::invnormProc, {Value(0.0)}).toReal(), -2147483647.0);
    EXPECT_EQ(call(&scripting::invnormProc, {Value(1.0)}).toReal(), MISSING);
    EXPECT_EQ(call(&scripting::invnormProc, {Value(-0.5)}).toReal(), MISSING);
    // pnorm(0) and pnorm(1) to the last digit (0 once gave 0.500000015).
    EXPECT_EQ(call(&scripting::cumulnormProc, {Value(0), Value(3.0)}).toReal(), 0.5);
    EXPECT_TRUE(
        testutil::nearRel(call(&scripting::cumulnormProc, {Value(1), Value(1)}).toReal(), 0.84134474606854293, 1e-15));
    // A standard deviation of 0 is undefined and gives MISSING instead of a division by zero.
    EXPECT_EQ(call(&scripting::cumulnormProc, {Value(1), Value(0)}).toReal(), MISSING);
    // Far out in the tail, rounding must not push a probability above 1.
    EXPECT_LE(call(&scripting::cumulnormProc, {Value(40), Value(1)}).toReal(), 1.0);
    EXPECT_EQ(call(&scripting::invchi2Proc, {Value(0.0), Value(3)}).toReal(), MISSING);

    const auto fres = testutil::readRefTable(dataFile("scriptfresnel_scipy.csv"));
    testutil::WorstRow fresnel("fresnel", 6e-8);
    for (const auto& r : fres.rows) {
        // One call answers both integrals as a list, S first and then C.
        const Value sc = call(&scripting::fresnelProc, {Value(r[0])});
        fresnel.addAbs("S " + std::to_string(r[0]), at(sc, 1), r[1]);
        fresnel.addAbs("C " + std::to_string(r[0]), at(sc, 2), r[2]);
    }
    EXPECT_TRUE(fresnel.check());
    const Value tiny = call(&scripting::fresnelProc, {Value(1e-12)});
    // Near zero S(x) is about pi/6 times x cubed, here some 5e-37, and C(x) is x itself to double
    // precision.
    EXPECT_LT(std::fabs(at(tiny, 1)), 1e-30);
    EXPECT_EQ(at(tiny, 2), 1e-12);
    EXPECT_DOUBLE_EQ(call(&scripting::tanProc, {Value(0.5)}).toReal(), std::tan(0.5));
    // The point (-1, 1) lies in the second quadrant, at three quarters of pi. Taking the
    // arctangent of the quotient -1 would give minus a quarter of pi, so this checks that both
    // signs are used and that y comes first.
    EXPECT_DOUBLE_EQ(call(&scripting::arctan2Proc, {Value(1.0), Value(-1.0)}).toReal(), 3 * std::atan(1.0));
}

TEST(ScriptNumerics, SharedGenerator)
{
    // The numbers are first drawn from the library directly, a normal and then a gamma. The script
    // routines must repeat them exactly from the same seed, which works only if they use the same
    // generator and draw in the same order.
    numlib::setrandomseed(-2);
    const double n1 = numlib::randomnormal();
    const double g1 = numlib::randomgamma(3);
    numlib::setrandomseed(-2);
    // The replay has to start from the state n1 was drawn in, so this reset goes with the seed
    // before each repeated normal draw.
    numlib::resetnormalspare(0);
    EXPECT_EQ(call(&scripting::gaussProc, {Value(0.0), Value(1.0)}).toReal(), n1);
    EXPECT_EQ(call(&scripting::gammaProc, {Value(3)}).toReal(), g1);
    EXPECT_EQ(call(&scripting::gammaProc, {Value(0)}).toReal(), 0.0);
    numlib::setrandomseed(-2);
    numlib::resetnormalspare(0);
    // The same draw as n1, shifted by the mean 10 and stretched by the standard deviation 2.
    EXPECT_EQ(call(&scripting::gaussProc, {Value(10.0), Value(2.0)}).toReal(), 10.0 + 2.0 * n1);

    // While another thread holds the shared generator, a draw is refused.
    {
        // The holder keeps the generator for this block only; its destruction at the closing brace
        // has to come before the last draw.
        const scriptingtest::SharedGeneratorHolder holder;
        EXPECT_EQ(runtimeError(&scripting::gaussProc, {Value(0.0), Value(1.0)}), base::kGeneratorBusyText);
        EXPECT_EQ(runtimeError(&scripting::gammaProc, {Value(2)}), base::kGeneratorBusyText);
    }
    // A draw succeeds again after the release; a refusal would throw out of call and fail the
    // test.
    EXPECT_NE(call(&scripting::gaussProc, {Value(0.0), Value(1.0)}).kind(), ValueKind::Unassigned);
}

TEST(ScriptNumerics, ArraysElementwiseAndMissingValues)
{
    const Value v = call(&scripting::vectorProc, {Value(3)});
    ASSERT_EQ(v.dimensions(), 1);
    EXPECT_EQ(v.bound(1).low, 1);
    EXPECT_EQ(v.bound(1).high, 3);
    for (std::int64_t i = 1; i <= 3; ++i)
        EXPECT_EQ(v.element(std::array{i}).toReal(), 0.0);
    // The lower bound is 1, so index 0 is an error. The index is spelled as std::int64_t because
    // std::array{0} would deduce int.
    EXPECT_THROW(v.element(std::array{std::int64_t{0}}), scripting::RuntimeError);
    const Value a = call(&scripting::arrayProc, {Value(2), Value(3)});
    EXPECT_EQ(call(&scripting::nrowsProc, {a}).toInteger(), 2);
    EXPECT_EQ(call(&scripting::ncolsProc, {a}).toInteger(), 3);

    const Value m = mat({{1, 2, 3}, {4, 5, 6}});
    // A row past the end is no error: row 5 of two gives zeros in the matrix's width of 3. Column
    // 4 of three behaves likewise below, whereas row 0 is refused, as the table of errors shows.
    const Value past = call(&scripting::rowProc, {m, Value(5)});
    EXPECT_EQ(past.bound(1).high, 3);
    EXPECT_EQ(at(past, 1) + at(past, 2) + at(past, 3), 0.0);
    const Value second = call(&scripting::rowProc, {m, Value(2)});
    EXPECT_EQ(at(second, 3), 6.0);
    const Value col = call(&scripting::columnProc, {m, Value(2)});
    EXPECT_EQ(col.bound(1).high, 2);
    EXPECT_EQ(at(col, 2), 5.0);
    EXPECT_EQ(at(call(&scripting::columnProc, {m, Value(4)}), 1), 0.0);

    // Element-wise: a real stays a real, shapes are kept, missing stays
    // missing, values outside the domain are missing.
    const Value root = call(&scripting::arrsqrtProc, {Value(4)});
    EXPECT_EQ(root.kind(), ValueKind::Real);
    EXPECT_EQ(root.real(), 2.0);
    const Value roots = call(&scripting::arrsqrtProc, {m});
    EXPECT_EQ(roots.bound(1).high, 2);
    EXPECT_EQ(roots.bound(2).high, 3);
    EXPECT_DOUBLE_EQ(at(roots, 2, 3), std::sqrt(6.0));
    const Value logs = call(&scripting::arrlnProc, {vec({std::exp(1.0), MISSING, 0.0, -1.0})});
    EXPECT_DOUBLE_EQ(at(logs, 1), 1.0);
    EXPECT_EQ(at(logs, 2), MISSING);
    EXPECT_EQ(at(logs, 3), MISSING);
    EXPECT_EQ(at(logs, 4), MISSING);
    EXPECT_EQ(at(call(&scripting::arrsqrtProc, {vec({-4})}), 1), MISSING);
    // exp(1000) overflows a double; the answer is MISSING and not infinity.
    EXPECT_EQ(at(call(&scripting::arrexpProc, {vec({1000})}), 1), MISSING);
    EXPECT_EQ(at(call(&scripting::arrabsProc, {vec({-2.5})}), 1), 2.5);

    // Statistics skip missing values; none present is missing.
    EXPECT_EQ(call(&scripting::meanProc, {vec({1, MISSING, 3})}).toReal(), 2.0);
    EXPECT_EQ(call(&scripting::medianProc, {vec({1, MISSING, 3})}).toReal(), 2.0);
    EXPECT_EQ(call(&scripting::meanProc, {vec({MISSING})}).toReal(), MISSING);
    EXPECT_EQ(call(&scripting::medianProc, {vec({MISSING})}).toReal(), MISSING);

    // inv of a list of rows answers a list of rows.
    const Value rows = call(&scripting::invProc, {Value::fromList({vec({2, 0}), vec({0, 4})})});
    ASSERT_EQ(rows.kind(), ValueKind::Array);
    ASSERT_EQ(rows.dimensions(), 1);
    ASSERT_EQ(scripting::upperBound(rows), 2);
    // The inverse of a diagonal matrix holds the reciprocals, 1/2 and 1/4. Both are exact in
    // binary, so the elements can be compared with EXPECT_EQ.
    const double inverse[2][2] = {{0.5, 0}, {0, 0.25}};
    for (std::int64_t i = 1; i <= 2; ++i) {
        const Value& row = rows.element(std::array{i});
        ASSERT_EQ(scripting::upperBound(row), 2);
        for (std::int64_t j = 1; j <= 2; ++j)
            EXPECT_EQ(at(row, j), inverse[i - 1][j - 1]) << i << "," << j;
    }

    // Routines that set no result, and the errors.
    EXPECT_EQ(call(&scripting::invProc, {vec({1, 2})}).kind(), ValueKind::Unassigned);
    EXPECT_EQ(call(&scripting::arrmultProc, {Value(1), m}).kind(), ValueKind::Unassigned);
    EXPECT_EQ(call(&scripting::linfitProc, {Value(1), vec({1})}).kind(), ValueKind::Unassigned);
    // One failing call: a label for the test output, the handler, its arguments and a piece of the
    // expected message.
    struct Bad {
        const char* what;
        Handler handler;
        std::vector<Value> args;
        const char* message;
    };
    // m has 2 rows and 3 columns, so m times m fails on the inner sizes 3 and 2, and inv reports
    // its shape. The huge array asks for 10^12 elements; it has to be refused as a
    // scripting::RuntimeError, since a std::bad_alloc would escape runtimeError and end the test.
    const std::vector<Bad> bad = {
        {"ncols of a vector", &scripting::ncolsProc, {vec({1, 2})}, "Wrong number of array indices"},
        {"mean of a matrix", &scripting::meanProc, {m}, "Wrong number of array indices"},
        {"mean of a real", &scripting::meanProc, {Value(2.0)}, "Variant is not an array"},
        {"row 0", &scripting::rowProc, {m, Value(0)}, "Array index out of bounds"},
        {"arrmult 2x3 by 2x3", &scripting::arrmultProc, {m, m}, "Array index out of bounds"},
        {"inv with fewer columns",
         &scripting::invProc,
         {mat({{1, 2}, {3, 4}, {5, 6}})},
         "inv needs a square matrix: the argument has 3 rows and 2 columns"},
        {"inv with more columns",
         &scripting::invProc,
         {m},
         "inv needs a square matrix: the argument has 2 rows and 3 columns"},
        {"inv of rows of another length",
         &scripting::invProc,
         {Value::fromList({vec({1, 2, 3}), vec({4, 5, 6})})},
         "inv needs a square matrix: the argument has 2 rows and 3 columns"},
        {"inv of ragged rows",
         &scripting::invProc,
         {Value::fromList({vec({1, 2}), vec({4})})},
         "inv needs a square matrix: the rows differ in length"},
        {"inv with a missing element",
         &scripting::invProc,
         {mat({{1, MISSING}, {3, 4}})},
         "Missing values not supported"},
        {"arrmult with a missing element",
         &scripting::arrmultProc,
         {m, mat({{1}, {MISSING}, {2}})},
         "Missing values not supported"},
        {"svd with a missing element",
         &scripting::svdProc,
         {mat({{1, MISSING}, {3, 4}})},
         "Missing values not supported"},
        {"eig with a missing element",
         &scripting::eigProc,
         {mat({{1, MISSING}, {MISSING, 4}})},
         "Missing values not supported"},
        {"vector of -1", &scripting::vectorProc, {Value(-1)}, "Invalid array bounds"},
        {"a huge array", &scripting::arrayProc, {Value(1000000), Value(1000000)}, "Out of memory"},
    };
    for (const Bad& b : bad) {
        const std::string error = runtimeError(b.handler, b.args);
        // The message only has to occur somewhere in the error text. If a call succeeds, its "no
        // error" does not contain it and the entry fails under its label.
        EXPECT_NE(error.find(b.message), std::string::npos) << b.what << ": " << error;
    }
}

} // namespace scriptnumerics_test
