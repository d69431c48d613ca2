/*
 * Creates script arrays, converts between them and the 1-based numerical vectors and matrices, and
 * answers script calls about their size, rows and columns. Arrays made here from given dimensions
 * pass through newVector or newMatrix, which check the size before memory is asked for. The Proc
 * functions take their arguments from the CallContext by 0-based position and leave their answer
 * in it.
 */
#include "scripting/scriptarrays.h"

#include "scripting/outputvalues.h"

#include <algorithm>
#include <array>

namespace scripting {

namespace {

void checkSize(std::int64_t m, std::int64_t n)
{
    if (m < 0 || n < 0)
        throw RuntimeError("Invalid array bounds");
    // Dividing instead of multiplying keeps m * n from overflowing. With n = 3 the limit is
    // 33,333,333, so m = 33,333,334 is refused. Zero dimensions are allowed, and n = 0 must skip
    // the division.
    if (n != 0 && m > kMaxRoutineArray / n)
        throw RuntimeError("Out of memory");
}

} // namespace

Value newVector(std::int64_t n)
{
    checkSize(n, 1);
    return Value::makeArray({{1, n}}, Value(0.0));
}

Value newMatrix(std::int64_t m, std::int64_t n)
{
    checkSize(m, n);
    return Value::makeArray({{1, m}, {1, n}}, Value(0.0));
}

Value vectorValue(const TarrayE& v, std::int64_t n)
{
    Value out = newVector(n);
    // Entry 0 of v is skipped, so v needs at least n + 1 entries.
    for (std::int64_t i = 1; i <= n; ++i) {
        out.elementForWrite(std::array{i}) = Value(v[static_cast<std::size_t>(i)]);
        // Work is reported once per full chunk rather than per element; a remainder shorter than a
        // chunk is not reported.
        if (i % static_cast<std::int64_t>(kWorkChunk) == 0)
            workDone(kWorkChunk);
    }
    return out;
}

Value matrixValue(const TarrayDD& a, std::int64_t m, std::int64_t n)
{
    Value out = newMatrix(m, n);
    for (std::int64_t i = 1; i <= m; ++i) {
        for (std::int64_t j = 1; j <= n; ++j)
            out.elementForWrite(std::array{i, j}) = Value(a[i][j]);
        workDone(static_cast<std::size_t>(n));
    }
    return out;
}

Value stringVector(const std::vector<std::string>& items)
{
    std::vector<Value> values(items.begin(), items.end());
    return Value::fromList(std::move(values));
}

Value integerVector(const std::vector<std::int64_t>& items)
{
    std::vector<Value> values;
    values.reserve(items.size());
    for (std::int64_t k : items)
        values.emplace_back(k);
    return Value::fromList(std::move(values));
}

TarrayE vectorArgument(const Value& x, char separator)
{
    const std::int64_t n = upperBound(x);
    // One more than the upper bound, because entry 0 is unused. An empty array gives a vector of
    // length 1, and max keeps a negative bound from becoming a huge size.
    TarrayE v(static_cast<std::size_t>(std::max<std::int64_t>(n, 0) + 1), 0.0);
    for (std::int64_t i = 1; i <= n; ++i) {
        v[static_cast<std::size_t>(i)] = realElement(x, i, separator);
        if (i % static_cast<std::int64_t>(kWorkChunk) == 0)
            workDone(kWorkChunk);
    }
    return v;
}

void vectorProc(CallContext& call)
{
    call.setResult(newVector(call.integer(0)));
}

void arrayProc(CallContext& call)
{
    call.setResult(newMatrix(call.integer(0), call.integer(1)));
}

void nrowsProc(CallContext& call)
{
    call.setResult(Value(upperBound(call.value(0), 1)));
}

void ncolsProc(CallContext& call)
{
    call.setResult(Value(upperBound(call.value(0), 2)));
}

namespace {

// Row k (byRow) or column k of matrix a as a vector, all zeros when k is past
// the bound of its dimension.
Value matrixLine(const Value& a, std::int64_t k, bool byRow, char separator)
{
    // A row is as long as the second dimension and a column as long as the first, so the length
    // and the limit for k come from opposite dimensions.
    const int along = byRow ? 2 : 1;
    const std::int64_t length = upperBound(a, along);
    Value out = newVector(length);
    // newVector has already filled the result with zeros, so a line past the end needs no more
    // work: row 5 of a 2 x 3 matrix is three zeros.
    if (k <= upperBound(a, byRow ? 1 : 2))
        for (std::int64_t e = 1; e <= length; ++e)
            out.elementForWrite(std::array{e}) =
                Value(byRow ? realElement(a, k, e, separator) : realElement(a, e, k, separator));
    return out;
}

} // namespace

void rowProc(CallContext& call)
{
    call.setResult(matrixLine(call.value(0), call.integer(1), true, call.separator()));
}

void columnProc(CallContext& call)
{
    call.setResult(matrixLine(call.value(0), call.integer(1), false, call.separator()));
}

} // namespace scripting
