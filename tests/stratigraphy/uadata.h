/*
 * Turns literal rows into a numeric array with group labels, so that a test can spell out its data
 * as text. Rows, columns and group numbers count from 1.
 */
#pragma once
// Small selections for the unitary-associations tests: rows as strings of
// '1' (present), '0' (absent) and '.' (empty cell), grouped by a label each.

#include "base/arrays.h"
#include "numlib/records.h"

#include <string>
#include <vector>

namespace uatest {

struct Row {
    std::string section;
    std::string name;
    std::string cells;
};

// The first row sets the number of columns, so no other row may be shorter.
inline numlib::Tmyarray makeArray(const std::vector<Row>& rows)
{
    numlib::Tmyarray a;
    a.numrows = static_cast<int>(rows.size());
    a.numcolumns = rows.empty() ? 0 : static_cast<int>(rows[0].cells.size());
    a.arr = ::TarrayDD(a.numrows + 1, a.numcolumns + 1);
    a.group1nums.assign(static_cast<std::size_t>(a.numrows) + 1, 0);
    for (int j = 1; j <= a.numcolumns; ++j)
        a.colnames.push_back("T" + std::to_string(j));
    for (int r = 1; r <= a.numrows; ++r) {
        const Row& row = rows[static_cast<std::size_t>(r - 1)];
        a.rownames.push_back(row.name);
        std::size_t label = 0;
        // Labels are numbered in order of first appearance: sections S, R, S give 1, 2, 1. A label
        // seen before reuses its number even when its rows are not adjacent.
        while (label < a.group1names.size() && a.group1names[label] != row.section)
            ++label;
        if (label == a.group1names.size())
            a.group1names.push_back(row.section);
        a.group1nums[static_cast<std::size_t>(r)] = static_cast<int>(label) + 1;
        for (int j = 1; j <= a.numcolumns; ++j) {
            const char c = row.cells[static_cast<std::size_t>(j - 1)];
            // A character other than a dot or 1 counts as absent.
            a.arr[r][j] = c == '.' ? ::MISSING : (c == '1' ? 1.0 : 0.0);
        }
    }
    a.numgroups = 1;
    a.numgroups1 = static_cast<int>(a.group1names.size());
    return a;
}

} // namespace uatest
