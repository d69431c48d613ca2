#pragma once
// Tolerance helpers shared by the numerical tests: relative and absolute
// comparisons, and a table runner that reports the worst row with both values.

#include "common/testdata.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace testutil {

// |a - b| / max(|b|, floor): relative error, absolute near zero.
inline double relError(double a, double b, double floor = 1e-300)
{
    return std::fabs(a - b) / std::max(std::fabs(b), floor);
}

inline ::testing::AssertionResult nearRel(double actual, double expected, double tol)
{
    if (std::isfinite(actual) && relError(actual, expected) <= tol)
        return ::testing::AssertionSuccess();
    std::ostringstream os;
    os.precision(17);
    os << "actual " << actual << " expected " << expected << " relative error " << relError(actual, expected) << " > "
       << tol;
    return ::testing::AssertionFailure() << os.str();
}

inline ::testing::AssertionResult nearAbs(double actual, double expected, double tol)
{
    if (std::isfinite(actual) && std::fabs(actual - expected) <= tol)
        return ::testing::AssertionSuccess();
    std::ostringstream os;
    os.precision(17);
    os << "actual " << actual << " expected " << expected << " absolute error " << std::fabs(actual - expected) << " > "
       << tol;
    return ::testing::AssertionFailure() << os.str();
}

// Collects the error of every row of a table and fails once, naming the worst row.
class WorstRow {
public:
    WorstRow(std::string table, double tol) : m_table(std::move(table)), m_tol(tol) {}
    void add(const std::string& row, double actual, double expected, double error)
    {
        ++m_rows;
        const double e = (std::isfinite(actual) && !std::isnan(error)) ? error : INFINITY;
        if (m_worstRow.empty() || e > m_worst) {
            m_worst = e;
            std::ostringstream os;
            os.precision(17);
            os << row << ": actual " << actual << " expected " << expected;
            m_worstRow = os.str();
        }
    }
    void addRel(const std::string& row, double actual, double expected, double floor = 1e-300)
    {
        add(row, actual, expected, relError(actual, expected, floor));
    }
    void addAbs(const std::string& row, double actual, double expected)
    {
        add(row, actual, expected, std::fabs(actual - expected));
    }
    ::testing::AssertionResult check() const
    {
        if (m_rows > 0 && m_worst <= m_tol)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << m_table << ": " << m_rows << " rows, worst error " << m_worst << " > "
                                             << m_tol << " at " << m_worstRow;
    }

private:
    std::string m_table;
    double m_tol;
    double m_worst = 0.0;
    int m_rows = 0;
    std::string m_worstRow;
};

// Reads a reference table: lines starting with '#' are provenance, the first
// other line names the columns, then comma-separated numbers (NA, Inf allowed).
struct RefTable {
    std::vector<std::string> columns;
    std::vector<std::vector<double>> rows;
    int col(const std::string& name) const
    {
        const auto it = std::find(columns.begin(), columns.end(), name);
        return it == columns.end() ? -1 : static_cast<int>(it - columns.begin());
    }
};

inline std::vector<std::string> splitCsv(const std::string& line)
{
    std::vector<std::string> out;
    std::string cell;
    std::istringstream is(line);
    while (std::getline(is, cell, ','))
        out.push_back(cell);
    return out;
}

inline RefTable readRefTable(const std::string& path)
{
    RefTable t;
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (t.columns.empty()) {
            t.columns = splitCsv(line);
            continue;
        }
        std::vector<double> row;
        for (const auto& cell : splitCsv(line)) {
            if (cell == "NA" || cell == "NaN")
                row.push_back(NAN);
            else if (cell == "Inf")
                row.push_back(INFINITY);
            else if (cell == "-Inf")
                row.push_back(-INFINITY);
            else
                row.push_back(std::stod(cell));
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

// A long table's rows gathered by its "set" column, each set an Item that
// starts as `first` (a 1-based array starts with its unused slot) and takes
// `add(item, table, row)` for each of its rows, in file order.
template <typename Item, typename Add>
std::map<int, Item> readBySet(const std::string& path, Add add, const Item& first = Item{})
{
    std::map<int, Item> sets;
    const RefTable t = readRefTable(path);
    const int set = t.col("set");
    EXPECT_GE(set, 0) << path << " has no set column";
    if (set < 0)
        return sets;
    for (const auto& row : t.rows)
        add(sets.try_emplace(static_cast<int>(row[set]), first).first->second, t, row);
    return sets;
}

// The cells of a table's data rows, for tables with text columns: lines
// starting with '#' and the header line skipped.
inline std::vector<std::vector<std::string>> readCsvCells(const std::string& path)
{
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (header) {
            header = false;
            continue;
        }
        rows.push_back(splitCsv(line));
    }
    return rows;
}

inline std::string dataPath(const std::string& relative)
{
    std::string path = ORVO_TEST_DATA;
    path += '/';
    return path + relative;
}

} // namespace testutil
