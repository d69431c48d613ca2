/*
 * Turns three text files into the inputs of the phylogenetic fit. readTsv splits a file into
 * string fields, from which loadTree links a node tree and dataTable builds a two-column selection
 * through table. Rows of the selection count from 1 and correspond to the taxon numbers of the
 * leaves.
 */
#pragma once
// The phylogenetic GLS fixture of tests/reference/pgls.R (a tree of 30
// leaves and two traits) read for the tests and the demo.

#include "common/tolerance.h"
#include "common/trees.h"

#include "numlib/records.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace testutil::pgls {

// Empty lines and lines starting with # are skipped. An empty field at the end of a line is
// dropped.
inline std::vector<std::vector<std::string>> readTsv(const std::string& file)
{
    std::ifstream in(testutil::dataPath("model/" + file));
    std::vector<std::vector<std::string>> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::stringstream s(line);
        std::string f;
        while (std::getline(s, f, '\t'))
            fields.push_back(f);
        out.push_back(fields);
    }
    return out;
}

inline void loadTree(trees::Owned& t)
{
    std::map<int, numlib::nodeP> nodes;
    // Creates a node at its first mention, as parent or child, so the edges may come in any order.
    auto get = [&](int k) {
        auto& p = nodes[k];
        if (!p)
            p = new numlib::nodeT;
        return p;
    };
    for (const auto& f : readTsv("pgls_tree.tsv")) {
        numlib::nodeP parent = get(std::stoi(f[0]));
        numlib::nodeP child = get(std::stoi(f[1]));
        child->branchlength = std::stod(f[2]);
        child->taxon = std::stoi(f[3]);
        child->parent = parent;
        (parent->left ? parent->right : parent->left) = child;
    }
    // The leaves are nodes 1 to 30 and the root is 31, as ape numbers them.
    t.tree->root = get(31);
}

inline numlib::Tmyarray table(const std::vector<double>& x, const std::vector<double>& y)
{
    numlib::Tmyarray a;
    a.numrows = static_cast<int>(x.size());
    a.numcolumns = 2;
    // One extra row and column, because index 0 stays unused.
    a.arr.setlength(a.numrows + 1, 3);
    for (int r = 1; r <= a.numrows; ++r) {
        a.arr[r][1] = x[static_cast<std::size_t>(r - 1)];
        a.arr[r][2] = y[static_cast<std::size_t>(r - 1)];
    }
    return a;
}

inline numlib::Tmyarray dataTable()
{
    std::vector<double> x, y;
    for (const auto& f : readTsv("pgls_data.tsv")) {
        x.push_back(std::stod(f[1]));
        y.push_back(std::stod(f[2]));
    }
    return table(x, y);
}

} // namespace testutil::pgls
