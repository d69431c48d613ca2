/*
 * Checks a column selection and turns it into a plain vector or 1-based pairs, leaving out MISSING
 * cells. Refusals travel as strings, an empty one meaning success, and a later step runs only
 * while the string is still empty. buildPairs indexes the column list untested, so checkColumns
 * must pass first, as readPairs arranges; oneColumnValues runs its own check.
 */
#include "timeseries/series.h"

#include "base/refusals.h"
#include "numlib/descstat.h"
#include "numlib/samerows.h"

namespace timeseries::series {

std::string checkColumns(const numlib::Tcolumns& columns)
{
    if (columns.numcolumns < 1 || columns.columnlist.empty())
        return base::kNoDataSelected;
    if (columns.numcolumns > 2)
        return "One or two columns must be selected";
    // Indexing the second column relies on the count test at the left of the && and on the earlier
    // returns.
    if (columns.numcolumns == 2 && !numlib::samerows(*columns.columnlist[0], *columns.columnlist[1]))
        return "Equal number of values in the two columns required";
    return numlib::textcolumnrefusal(columns);
}

std::string checkOneColumn(const numlib::Tcolumns& columns, std::int32_t minValues)
{
    if (columns.numcolumns != 1 || columns.columnlist.size() != 1)
        return base::kOneColumn;
    // nall counts rows, MISSING cells included, so passing does not guarantee minValues usable
    // numbers.
    if (columns.columnlist[0]->nall < minValues)
        return "At least " + std::to_string(minValues) + " values must be given";
    return numlib::textcolumnrefusal(columns);
}

std::string oneColumnValues(const numlib::Tcolumns& columns, std::vector<double>& values)
{
    if (std::string error = checkOneColumn(columns); !error.empty())
        return error;
    const numlib::Tcolumn& column = *columns.columnlist[0];
    values.clear();
    for (int i = 1; i <= column.nall; ++i)
        if (column.vec[i] != MISSING)
            values.push_back(column.vec[i]);
    return {};
}

Values oneColumnValues(const numlib::Tcolumns& columns, std::int32_t minValues, const char* tooFew)
{
    Values v;
    v.error = oneColumnValues(columns, v.values);
    // Counts what is left after MISSING cells are dropped: a column of five rows with three empty
    // has 2 values and is refused for minValues 3.
    if (v.error.empty() && static_cast<std::int32_t>(v.values.size()) < minValues)
        v.error = tooFew;
    return v;
}

std::int32_t completePairs(const numlib::Tcolumns& columns)
{
    if (columns.numcolumns != 2)
        return 0;
    const numlib::Tcolumn& a = *columns.columnlist[0];
    const numlib::Tcolumn& b = *columns.columnlist[1];
    std::int32_t count = 0;
    for (int i = 1; i <= a.nall; ++i)
        if (a.vec[i] != MISSING && b.vec[i] != MISSING)
            ++count;
    return count;
}

std::string buildPairs(const numlib::Tcolumns& columns, Pairs& pairs)
{
    // A fresh Pairs has one filler element at index 0 of t and x, so push_back fills from index 1
    // and n stays the last valid index.
    pairs = Pairs{};
    const numlib::Tcolumn& first = *columns.columnlist[0];
    for (int i = 1; i <= first.nall; ++i) {
        const double v = first.vec[i];
        if (v == MISSING)
            continue;
        if (columns.numcolumns == 1) {
            // The row number is the time: cells 5, empty, 7 give t = 1, 3 and x = 5, 7.
            pairs.t.push_back(i);
            pairs.x.push_back(v);
        } else {
            const double y = columns.columnlist[1]->vec[i];
            if (y == MISSING)
                continue;
            pairs.t.push_back(v);
            pairs.x.push_back(y);
        }
        ++pairs.n;
    }
    if (pairs.n < 2)
        return base::kMoreThanOnePair;
    return {};
}

ReadPairs readPairs(const numlib::Tcolumns& columns, const std::function<std::string(Pairs&)>& prepare)
{
    ReadPairs read;
    read.error = checkColumns(columns);
    if (read.error.empty())
        read.error = buildPairs(columns, read.pairs);
    // prepare sees only pairs that passed both checks, so it can count on n being at least 2.
    if (read.error.empty())
        read.error = prepare(read.pairs);
    return read;
}

void centreAndSort(Pairs& pairs)
{
    const double mean = numlib::meanvec(pairs.x);
    for (std::int32_t i = 1; i <= pairs.n; ++i)
        pairs.x[i] -= mean;
    numlib::heapsortpair(pairs.n, pairs.t, pairs.x);
}

} // namespace timeseries::series
