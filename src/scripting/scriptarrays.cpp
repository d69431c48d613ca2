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
    for (std::int64_t i = 1; i <= n; ++i)
        out.elementForWrite(std::array{i}) = Value(v[static_cast<std::size_t>(i)]);
    return out;
}

Value matrixValue(const TarrayDD& a, std::int64_t m, std::int64_t n)
{
    Value out = newMatrix(m, n);
    for (std::int64_t i = 1; i <= m; ++i)
        for (std::int64_t j = 1; j <= n; ++j)
            out.elementForWrite(std::array{i, j}) = Value(a[i][j]);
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
    TarrayE v(static_cast<std::size_t>(std::max<std::int64_t>(n, 0) + 1), 0.0);
    for (std::int64_t i = 1; i <= n; ++i)
        v[static_cast<std::size_t>(i)] = realElement(x, i, separator);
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

void rowProc(CallContext& call)
{
    const Value& a = call.value(0);
    const std::int64_t i = call.integer(1);
    const std::int64_t p = upperBound(a, 2);
    Value out = newVector(p);
    if (i <= upperBound(a, 1))
        for (std::int64_t j = 1; j <= p; ++j)
            out.elementForWrite(std::array{j}) = Value(realElement(a, i, j, call.separator()));
    call.setResult(std::move(out));
}

void columnProc(CallContext& call)
{
    const Value& a = call.value(0);
    const std::int64_t j = call.integer(1);
    const std::int64_t q = upperBound(a, 1);
    Value out = newVector(q);
    if (j <= upperBound(a, 2))
        for (std::int64_t i = 1; i <= q; ++i)
            out.elementForWrite(std::array{i}) = Value(realElement(a, i, j, call.separator()));
    call.setResult(std::move(out));
}

} // namespace scripting
