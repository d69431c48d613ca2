/*
 * Answers script calls for statistics, element-wise functions, matrix algebra, random draws and
 * fits. A routine reads its arguments from the CallContext, does the arithmetic here or in numlib,
 * and hands the answer back with setResult; a return before that leaves the call without a result.
 * Vectors and matrices are worked on as arrays whose index 0 is unused, so their sizes are one
 * more than the element count and loops start at 1. Long loops report to workDone, which is where
 * a Stop gets in. The random draws share one generator, taken for the length of a draw.
 */
#include "scripting/scriptnumerics.h"

#include "base/arrays.h"
#include "base/generatorlock.h"
#include "base/messages.h"
#include "numlib/descstat.h"
#include "numlib/distrib.h"
#include "numlib/eigen.h"
#include "numlib/linalg.h"
#include "numlib/random.h"
#include "numlib/specfun.h"
#include "scripting/outputvalues.h"
#include "scripting/scriptarrays.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace scripting {

namespace {

bool isArray(const Value& v)
{
    return v.kind() == ValueKind::Array;
}

// A finite result, else the missing value.
double defined(double x)
{
    // Infinities go as well as NaN: arrexp of 1000 overflows a double and comes out missing.
    return std::isfinite(x) ? x : MISSING;
}

// A matrix argument for the matrix algebra: missing elements refused.
TarrayDD algebraMatrix(const TarrayDD& a)
{
    // length() and rowlength() count the unused index 0, so a 2 x 3 matrix has lengths 3 and 4 and
    // this scan covers rows 1 to 2 and columns 1 to 3.
    for (std::ptrdiff_t i = 1; i < a.length(); ++i)
        for (std::ptrdiff_t j = 1; j < a.rowlength(); ++j)
            if (a[i][j] == MISSING)
                throw RuntimeError(base::kMissingNotSupported);
    return a;
}

// The rows x cols block of a from its first element as an algebra matrix, a
// row's work told at a time.
TarrayDD algebraBlock(const Value& a, std::int64_t rows, std::int64_t cols, char separator)
{
    TarrayDD m(rows + 1, cols + 1);
    for (std::int64_t i = 1; i <= rows; ++i) {
        for (std::int64_t j = 1; j <= cols; ++j)
            m[i][j] = realElement(a, i, j, separator);
        workDone(static_cast<std::size_t>(cols));
    }
    return algebraMatrix(m);
}

// f applied to a real, to each element of a vector or of a matrix; a missing
// element stays missing.
template <typename F>
void elementwise(CallContext& call, F f)
{
    // The test comes before f because the missing value is an ordinary finite number: arrsqrt
    // would otherwise turn it into about 46340.95. When f itself returns MISSING, defined lets it
    // through unchanged.
    const auto apply = [&](double x) { return x == MISSING ? MISSING : defined(f(x)); };
    const Value& a = call.value(0);
    const char sep = call.separator();
    if (!isArray(a)) {
        call.setResult(Value(apply(a.toReal(sep))));
        return;
    }
    if (a.dimensions() == 1) {
        const std::int64_t n = upperBound(a);
        // The answer is built in a new array, so an error or a Stop halfway sets no result.
        Value out = newVector(n);
        for (std::int64_t i = 1; i <= n; ++i) {
            out.elementForWrite(std::array{i}) = Value(apply(realElement(a, i, sep)));
            // Polling once per kWorkChunk elements keeps the cost of the check out of the single
            // element; a last part shorter than a chunk goes unreported.
            if (i % static_cast<std::int64_t>(kWorkChunk) == 0)
                workDone(kWorkChunk);
        }
        call.setResult(std::move(out));
        return;
    }
    const std::int64_t m = upperBound(a, 1);
    const std::int64_t n = upperBound(a, 2);
    Value out = newMatrix(m, n);
    for (std::int64_t i = 1; i <= m; ++i) {
        for (std::int64_t j = 1; j <= n; ++j)
            out.elementForWrite(std::array{i, j}) = Value(apply(realElement(a, i, j, sep)));
        workDone(static_cast<std::size_t>(n));
    }
    call.setResult(std::move(out));
}

// Runs a draw holding the shared generator, or refuses while a task holds it.
template <typename F>
double withSharedGenerator(F draw)
{
    // The lease must be a named local: it then lives until draw() has produced its value. A
    // temporary would be gone before the draw began.
    const numlib::RandomLease lease = numlib::RandomLease::tryAcquire(numlib::RandomLease::Shared);
    if (!lease.held())
        throw RuntimeError(base::kGeneratorBusyText);
    return draw();
}

// The n x (n + 1) result of svd and eig: the values d sorted with their
// vectors v, then the vectors (column k belongs to value k) and the values.
Value decompositionValue(TarrayDD& v, TarrayE& d, int n)
{
    // The sort has to come before the copying, as it reorders d and the columns of v together.
    numlib::eigensort(d, v, n);
    // For n = 2 this is 3 x 4 with index 0: row 1 holds v[1][1], v[1][2], d[1] and row 2 holds
    // v[2][1], v[2][2], d[2]. The value in row k thus belongs to the vector in column k.
    TarrayDD out(n + 1, n + 2);
    for (std::int64_t i = 1; i <= n; ++i) {
        for (std::int64_t k = 1; k <= n; ++k)
            out[i][k] = v[i][k];
        out[i][n + 1] = d[static_cast<std::size_t>(i)];
    }
    return matrixValue(out, n, n + 1);
}

} // namespace

void meanProc(CallContext& call)
{
    const TarrayE v = vectorArgument(call.value(0), call.separator());
    double sum = 0.0;
    std::int64_t count = 0;
    for (std::size_t i = 1; i < v.size(); ++i)
        if (v[i] != MISSING) {
            sum += v[i];
            ++count;
        }
    // The divisor is the number of present elements: 1, missing, 5 gives 6 / 2 = 3. With no
    // element present the division is skipped and the mean is missing.
    call.setResult(Value(count > 0 ? defined(sum / static_cast<double>(count)) : MISSING));
}

// The vector is passed on with its missing elements still in it; unlike meanProc, this routine
// leaves them, and the empty vector, to numlib.
void medianProc(CallContext& call)
{
    call.setResult(Value(numlib::medianvec(vectorArgument(call.value(0), call.separator()))));
}

void skewProc(CallContext& call)
{
    call.setResult(Value(numlib::skewvec(vectorArgument(call.value(0), call.separator()))));
}

void kurtosisProc(CallContext& call)
{
    call.setResult(Value(numlib::kurtvec(vectorArgument(call.value(0), call.separator()))));
}

void arrabsProc(CallContext& call)
{
    elementwise(call, [](double x) { return std::fabs(x); });
}

void arrcosProc(CallContext& call)
{
    elementwise(call, [](double x) { return std::cos(x); });
}

void arrsinProc(CallContext& call)
{
    elementwise(call, [](double x) { return std::sin(x); });
}

void arrtanProc(CallContext& call)
{
    elementwise(call, [](double x) { return std::tan(x); });
}

void arrsqrtProc(CallContext& call)
{
    elementwise(call, [](double x) { return x < 0.0 ? MISSING : std::sqrt(x); });
}

void arrlnProc(CallContext& call)
{
    // Zero is refused along with the negatives, since its logarithm is minus infinity; 1 gives 0.
    elementwise(call, [](double x) { return x <= 0.0 ? MISSING : std::log(x); });
}

void arrexpProc(CallContext& call)
{
    elementwise(call, [](double x) { return std::exp(x); });
}

void invProc(CallContext& call)
{
    const Value& a = call.value(0);
    if (!isArray(a))
        return;
    const char sep = call.separator();
    // A matrix, or a list of rows such as [[2, 0], [0, 4]], answered in the same form.
    const bool rows = a.dimensions() == 1 && upperBound(a) >= 1 && isArray(a.element(std::array<std::int64_t, 1>{1}));
    // A flat vector and an empty list are neither of the two forms and leave the result unset.
    if (a.dimensions() != 2 && !rows)
        return;
    const std::int64_t n = upperBound(a, 1);
    std::int64_t columns = 0;
    if (rows) {
        columns = -1;
        for (std::int64_t i = 1; i <= n; ++i) {
            const Value& row = a.element(std::array{i});
            // An entry that is not a one-dimensional array counts as length -1, so [[1, 2], 3]
            // compares -1 with 2 and is refused.
            const std::int64_t length = isArray(row) && row.dimensions() == 1 ? upperBound(row) : -1;
            if (i > 1 && length != columns)
                throw RuntimeError(kInvRowsDiffer);
            columns = length;
        }
    } else {
        columns = upperBound(a, 2);
    }
    // The rows agree in length by now, so one comparison settles squareness. A 2 x 3 argument is
    // reported with 2 rows and 3 columns.
    if (columns != n)
        throw RuntimeError(std::string(kInvNotSquare) + ": the argument has " + std::to_string(n) + " rows and " +
                           std::to_string(columns) + " columns");
    TarrayDD m(n + 1, n + 1);
    for (std::int64_t i = 1; i <= n; ++i) {
        for (std::int64_t j = 1; j <= n; ++j)
            m[i][j] = rows ? realElement(a.element(std::array{i}), j, sep) : realElement(a, i, j, sep);
        workDone(static_cast<std::size_t>(n));
    }
    m = algebraMatrix(m);
    // gaussjordan also solves for right-hand sides; b is a single column to satisfy the call, and
    // only m, which becomes the inverse, is read afterwards.
    TarrayDD b(n + 1, 2);
    int err = 0;
    // each pivot pass works on the whole matrix
    const auto pass = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    numlib::gaussjordan(m, static_cast<int>(n), b, 1, err, false, [pass] { workDone(pass); });
    // A matrix that cannot be inverted raises no script error: the result stays unset.
    if (err != 0)
        return;
    if (!rows) {
        call.setResult(matrixValue(m, n, n));
        return;
    }
    std::vector<Value> inverse;
    // One buffer serves all rows of the answer; its slot 0 stays unused.
    TarrayE line(static_cast<std::size_t>(n) + 1, 0.0);
    for (std::int64_t i = 1; i <= n; ++i) {
        for (std::int64_t j = 1; j <= n; ++j)
            line[static_cast<std::size_t>(j)] = m[i][j];
        inverse.push_back(vectorValue(line, n));
    }
    call.setResult(Value::fromList(std::move(inverse)));
}

void arrmultProc(CallContext& call)
{
    const Value& a = call.value(0);
    const Value& b = call.value(1);
    if (!isArray(a) || !isArray(b))
        return;
    const char sep = call.separator();
    const TarrayDD x = algebraMatrix(matrixArgument(a, sep));
    const std::int64_t m = x.length() - 1;
    // k sets how many rows are read from b and p the width of the product: 2 x 3 times 3 x 4 gives
    // k = 3, p = 4 and a 2 x 4 result.
    const std::int64_t k = x.rowlength() - 1;
    const std::int64_t p = upperBound(b, 2);
    const TarrayDD y = algebraBlock(b, k, p, sep);
    TarrayDD product(m + 1, p + 1);
    for (std::int64_t i = 1; i <= m; ++i) {
        for (std::int64_t j = 1; j <= p; ++j) {
            double sum = 0.0;
            for (std::int64_t l = 1; l <= k; ++l)
                sum += x[i][l] * y[l][j];
            product[i][j] = defined(sum);
        }
        // A product row costs p * k multiplications; the floor of 1 still counts its p elements
        // when k is 0.
        workDone(static_cast<std::size_t>(p * std::max<std::int64_t>(k, 1)));
    }
    call.setResult(matrixValue(product, m, p));
}

void svdProc(CallContext& call)
{
    const Value& a = call.value(0);
    if (!isArray(a))
        return;
    TarrayDD u = algebraMatrix(matrixArgument(a, call.separator()));
    const int m = static_cast<int>(u.length() - 1);
    const int n = static_cast<int>(u.rowlength() - 1);
    TarrayE w(static_cast<std::size_t>(n) + 1, 0.0);
    TarrayDD v(n + 1, n + 1);
    int err = 0;
    // The decomposition's pump reports a column's or a value's work at a time.
    numlib::svdecomp(
        u, m, n, w, v, err, [m, n] { workDone(static_cast<std::size_t>(m) * static_cast<std::size_t>(n)); }, false);
    // Only the values and v are returned, not u, so the result's size depends on the columns
    // alone: a 5 x 3 argument gives 3 x 4.
    call.setResult(decompositionValue(v, w, n));
}

void eigProc(CallContext& call)
{
    const Value& a = call.value(0);
    if (!isArray(a))
        return;
    // The column count fixes the order, and the block read is the first n rows of those n columns.
    const std::int64_t n = upperBound(a, 2);
    TarrayDD s = algebraBlock(a, n, n, call.separator());
    // Starts empty, unlike w in svdProc: eigensym has to size it, as decompositionValue reads d[1]
    // to d[n].
    TarrayE d;
    TarrayDD v(n + 1, n + 1);
    int iterations = 0;
    const int order = static_cast<int>(n);
    // a row of the reduction or an eigenvalue of the iteration at a time
    const auto row = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    numlib::eigensym(s, order, d, v, iterations, false, [row] { workDone(row); });
    call.setResult(decompositionValue(v, d, order));
}

void covProc(CallContext& call)
{
    const Value& a = call.value(0);
    if (!isArray(a))
        return;
    // Taken without algebraMatrix, because missing elements are allowed here and skipped below.
    const TarrayDD x = matrixArgument(a, call.separator());
    const std::int64_t m = x.length() - 1;
    const std::int64_t n = x.rowlength() - 1;
    TarrayE mean(static_cast<std::size_t>(n) + 1, 0.0);
    for (std::int64_t j = 1; j <= n; ++j) {
        double sum = 0.0;
        std::int64_t count = 0;
        for (std::int64_t r = 1; r <= m; ++r)
            if (x[r][j] != MISSING) {
                sum += x[r][j];
                ++count;
            }
        // A column with nothing present gets a missing mean, which never enters a product: the
        // pair test below fails for each of its rows.
        mean[static_cast<std::size_t>(j)] = count > 0 ? sum / static_cast<double>(count) : MISSING;
    }
    TarrayDD c(n + 1, n + 1);
    for (std::int64_t j = 1; j <= n; ++j) {
        // A row counts for a pair of columns only when both elements are present, while each mean
        // comes from all present elements of its own column. With l equal to j the result is the
        // variance.
        for (std::int64_t l = 1; l <= n; ++l) {
            double sum = 0.0;
            std::int64_t count = 0;
            for (std::int64_t r = 1; r <= m; ++r)
                if (x[r][j] != MISSING && x[r][l] != MISSING) {
                    sum +=
                        (x[r][j] - mean[static_cast<std::size_t>(j)]) * (x[r][l] - mean[static_cast<std::size_t>(l)]);
                    ++count;
                }
            // Divides by one less than the pairs, so a single pair gives missing. Columns 1, 2, 3
            // and 2, 4, 6 have means 2 and 4, products 2 + 0 + 2 = 4, and covariance 4 / 2 = 2.
            c[j][l] = count > 1 ? defined(sum / static_cast<double>(count - 1)) : MISSING;
        }
        workDone(static_cast<std::size_t>(n * std::max<std::int64_t>(m, 1)));
    }
    call.setResult(matrixValue(c, n, n));
}

void tanProc(CallContext& call)
{
    call.setResult(Value(defined(std::tan(call.real(0)))));
}

void arctan2Proc(CallContext& call)
{
    // The first argument is the ordinate: (1, 0) gives pi / 2. Finite arguments, (0, 0) included,
    // have a finite angle, so defined is not needed.
    call.setResult(Value(std::atan2(call.real(0), call.real(1))));
}

void fresnelProc(CallContext& call)
{
    double s = 0.0, c = 0.0;
    numlib::fresnelint(call.real(0), s, c);
    // The leading 0.0 fills the unused slot; the script receives s, then c.
    call.setResult(vectorValue(TarrayE{0.0, s, c}, 2));
}

void gaussProc(CallContext& call)
{
    const double mean = call.real(0);
    const double sd = call.real(1);
    // The generator is held for the draw alone, not for the scaling. A draw of 1.5 with mean 10
    // and sd 2 gives 13.
    call.setResult(Value(defined(withSharedGenerator([] { return numlib::randomnormal(); }) * sd + mean)));
}

void gammaProc(CallContext& call)
{
    const std::int64_t order = call.integer(0);
    // Clamped before the narrowing, which would wrap: 4294967297 would become 1, but arrives as
    // 1000000000. All negative orders become -1.
    const auto k = static_cast<std::int32_t>(std::clamp<std::int64_t>(order, -1, 1'000'000'000));
    call.setResult(Value(withSharedGenerator([k] { return numlib::randomgamma(k); })));
}

void invnormProc(CallContext& call)
{
    // p = 0 gives the most negative number a script writes; no quantile is missing.
    const double p = call.real(0);
    // Kept for p = 1, for p outside 0 to 1 and for NaN, as none of them meets either condition
    // below.
    double z = MISSING;
    if (p == 0.0)
        z = -MISSING;
    else if (p > 0.0 && p < 1.0)
        z = numlib::normquantile_oe(p);
    call.setResult(Value(z));
}

void cumulnormProc(CallContext& call)
{
    const double x = call.real(0);
    const double sd = call.real(1);
    // Written as a negation so that a NaN sd is refused too, along with zero and negatives.
    if (!(sd > 0.0)) {
        call.setResult(Value(MISSING));
        return;
    }
    // The normal distribution about 0 by the complementary error function, which keeps precision
    // far in the lower tail: x = 0 gives 0.5 * 1 = 0.5. The min stops rounding from lifting a
    // probability above 1.
    call.setResult(Value(std::min(1.0, 0.5 * numlib::erfcomp(-x / (sd * std::sqrt(2.0))))));
}

void invchi2Proc(CallContext& call)
{
    const double p = call.real(0);
    const double df = call.real(1);
    if (!(p > 0.0 && p < 1.0 && df > 0.0)) {
        call.setResult(Value(MISSING));
        return;
    }
    std::int32_t err = 0;
    // chi2quantile takes df before p, the reverse of the script's order.
    call.setResult(Value(defined(numlib::chi2quantile(df, p, err))));
}

void linfitProc(CallContext& call)
{
    const Value& xv = call.value(0);
    const Value& yv = call.value(1);
    if (!isArray(xv) || !isArray(yv))
        return;
    const char sep = call.separator();
    // x alone sets the number of pairs; y is read at the same indices.
    const std::int64_t n = upperBound(xv);
    // Reserved, then filled in the loop that polls: writing the zeros of a
    // filled vector first would cost as much again with no Stop.
    TarrayE x, y;
    x.reserve(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)) + 1);
    y.reserve(x.capacity());
    // Slot 0 has to be pushed first, so that pair i lands at index i.
    x.push_back(0.0);
    y.push_back(0.0);
    for (std::int64_t i = 1; i <= n; ++i) {
        x.push_back(realElement(xv, i, sep));
        y.push_back(realElement(yv, i, sep));
        if (i % static_cast<std::int64_t>(kWorkChunk) == 0)
            workDone(kWorkChunk);
    }
    double a = 0.0, b = 0.0, siga = 0.0, sigb = 0.0, chi2 = 0.0, q = 0.0;
    bool failed = false;
    // The fit's passes over the pairs take the Stop too.
    numlib::linefit(x, y, static_cast<std::int32_t>(n), TarrayE(), 0, a, b, siga, sigb, chi2, q, false, failed,
                    [] { workDone(numlib::kLinefitChunk); });
    // Both outcomes have four elements, so a script can index the answer without testing for
    // failure first. b and its sigb come before a and siga, the reverse of linefit's order; chi2
    // and q are not passed on.
    if (failed)
        call.setResult(vectorValue(TarrayE{0.0, 0.0, MISSING, MISSING, MISSING}, 4));
    else
        call.setResult(vectorValue(TarrayE{0.0, defined(b), defined(a), defined(sigb), defined(siga)}, 4));
}

} // namespace scripting
