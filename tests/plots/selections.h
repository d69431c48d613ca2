/*
 * Builds column sets, matrices and graph contexts in memory, so plot builders can run without a
 * sheet or window. Numeric data, row colours and group numbers are 1-based behind a filler
 * element, while row names, symbols and column names start at 0. Adding columns leaves the row
 * attributes alone, so a column set also needs its row set-up called with a matching count.
 */
#pragma once
// Selection records for the plot builder tests, built by hand.

#include "base/arrays.h"
#include "graph/core/grcontext.h"
#include "numlib/records.h"

#include <memory>
#include <string>
#include <vector>

namespace plotstest {

// Values {5, MISSING, 7} give vec {0, 5, MISSING, 7}, nall 3 and n 2: missing cells keep their
// place but are not counted in n.
inline void addColumn(numlib::Tcolumns& c, const std::string& name, const std::vector<double>& values)
{
    auto column = std::make_unique<numlib::Tcolumn>();
    column->name = name;
    column->nall = static_cast<int>(values.size());
    column->vec.assign(1, 0);
    column->vec.insert(column->vec.end(), values.begin(), values.end());
    for (double v : values)
        column->n += v != MISSING;
    c.columnlist.push_back(std::move(column));
    // Taken from the list's size, so numeric and text columns can be added in any order.
    c.numcolumns = static_cast<int>(c.columnlist.size());
}

inline void addStringColumn(numlib::Tcolumns& c, const std::string& name, const std::vector<std::string>& texts)
{
    auto column = std::make_unique<numlib::Tcolumn>();
    column->name = name;
    column->datatype = "String";
    // Empty texts count as present too, unlike MISSING in a numeric column.
    column->nall = column->n = static_cast<int>(texts.size());
    column->strings = std::make_unique<StringList>(texts);
    c.columnlist.push_back(std::move(column));
    c.numcolumns = static_cast<int>(c.columnlist.size());
}

// Row attributes for `rows` rows: names r1.., symbol "Dot", colours 0xFF000000 + i,
// one group.
inline void setRows(numlib::Tcolumns& c, int rows)
{
    c.numrows = rows;
    // Names are appended below, so clearing first lets a repeated call replace the old rows.
    c.rownames.clear();
    c.rowsymbols.assign(static_cast<std::size_t>(rows), "Dot");
    c.rowcolors.assign(1, 0);
    c.group1nums.assign(static_cast<std::size_t>(rows) + 1, 1);
    for (int i = 1; i <= rows; ++i) {
        c.rownames.push_back("r" + std::to_string(i));
        c.rowcolors.push_back(0xFF000000u + static_cast<std::uint32_t>(i));
    }
    c.group1names = {"All"};
    c.numgroups1 = 1;
}

// A matrix of the given rows, with names r1.. and c1.., colours 0xFF000000 + i.
inline numlib::Tmyarray matrix(const std::vector<std::vector<double>>& rows)
{
    numlib::Tmyarray a;
    a.numrows = static_cast<int>(rows.size());
    // The first row sets the width, so no later row may be shorter; no rows gives a 0 by 0 matrix.
    a.numcolumns = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    setlength(a.arr, a.numrows + 1, a.numcolumns + 1);
    a.rowcolors.assign(1, 0);
    a.group1nums.assign(1, 0);
    for (int i = 1; i <= a.numrows; ++i) {
        for (int j = 1; j <= a.numcolumns; ++j)
            a.arr[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
        a.rownames.push_back("r" + std::to_string(i));
        a.rowsymbols.push_back("Dot");
        a.rowcolors.push_back(0xFF000000u + static_cast<std::uint32_t>(i));
        a.group1nums.push_back(1);
    }
    for (int j = 1; j <= a.numcolumns; ++j)
        a.colnames.push_back("c" + std::to_string(j));
    a.numgroups1 = 1;
    return a;
}

// Objects of one kind, in list order.
inline std::vector<const graph::grobject*> objectsOf(const graph::grcontext& g, graph::otype kind)
{
    // The pointers refer into the graph's own list, so use them only while that graph lives and
    // its list is unchanged.
    std::vector<const graph::grobject*> found;
    for (const auto& o : g.grobjects)
        if (o.otyp == kind)
            found.push_back(&o);
    return found;
}

// A graph with a bitmap size, as a window's graph has.
inline graph::grcontext sizedGraph(int width = 392, int height = 360)
{
    graph::grcontext g;
    g.bitmapwidth = width;
    g.bitmapheight = height;
    return g;
}

} // namespace plotstest
