#pragma once
// The fixtures of the diversity tests: t(BCI) (taxa in rows, 50 plots in
// columns), the reference tables written by tests/reference/diversity.R, and
// the numeric rows of any fixture.

#include "common/testdata.h"
#include "base/arrays.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace divtest {

// Column c (1-based) of t(BCI) with every row, zeros kept: vec[1..225].
inline std::vector<TarrayE> bciColumns()
{
    std::ifstream in(ORVO_TEST_DATA + "/diversity/bci.csv");
    std::string line;
    std::getline(in, line); // header
    std::vector<TarrayE> cols;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string cell;
        std::getline(row, cell, ','); // taxon
        for (std::size_t c = 0; std::getline(row, cell, ','); ++c) {
            if (cols.size() <= c)
                cols.emplace_back(1, 0.0);
            cols[c].push_back(std::stod(cell));
        }
    }
    return cols;
}

// Key "case,unbiased,name" (or "name" for one-key tables) to its values.
inline std::map<std::string, std::vector<double>> readKeyed(const std::string& file, int keys)
{
    std::map<std::string, std::vector<double>> out;
    std::ifstream in(std::string(ORVO_TEST_DATA + "/diversity/") + file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream row(line);
        std::string cell, key;
        for (int k = 0; k < keys && std::getline(row, cell, ','); ++k)
            key += (k ? "," : "") + cell;
        std::vector<double> values;
        while (std::getline(row, cell, ','))
            values.push_back(cell == "NA" ? std::nan("") : std::stod(cell));
        out[key] = values;
    }
    return out;
}

// The numeric rows of a CSV file under tests/data/diversity ("NA" as NaN),
// skipping comment lines.
inline std::vector<std::vector<double>> readRows(const std::string& file)
{
    std::vector<std::vector<double>> rows;
    std::ifstream in(std::string(ORVO_TEST_DATA + "/diversity/") + file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream row(line);
        std::string cell;
        std::vector<double> v;
        while (std::getline(row, cell, ','))
            v.push_back(cell == "NA" ? std::nan("") : std::stod(cell));
        rows.push_back(v);
    }
    return rows;
}

// Rows of numbers as a 1-based matrix [1..rows][1..columns].
inline TarrayDD matrixOf(const std::vector<std::vector<double>>& rows)
{
    const auto M = static_cast<std::ptrdiff_t>(rows.size());
    const auto cols = static_cast<std::ptrdiff_t>(rows[0].size());
    TarrayDD arr(M + 1, cols + 1);
    for (std::ptrdiff_t i = 1; i <= M; ++i)
        for (std::ptrdiff_t j = 1; j <= cols; ++j)
            arr[i][j] = rows[static_cast<std::size_t>(i) - 1][static_cast<std::size_t>(j) - 1];
    return arr;
}

// t(dune): 30 taxa in rows, 20 sites in columns, from dune.csv.
inline TarrayDD duneTable()
{
    std::ifstream in(ORVO_TEST_DATA + "/diversity/dune.csv");
    std::string line;
    std::getline(in, line); // header
    std::vector<std::vector<double>> rows;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string cell;
        std::getline(row, cell, ','); // taxon
        std::vector<double> v;
        while (std::getline(row, cell, ','))
            v.push_back(std::stod(cell));
        rows.push_back(v);
    }
    return matrixOf(rows);
}

// dune's classification (genus, family, order, superorder, subclass; the
// lowest first) from dune_taxon.csv, each level's labels numbered from 1 in
// order of first appearance: [level][1..30].
inline std::vector<TarrayI> duneLevels()
{
    std::ifstream in(ORVO_TEST_DATA + "/diversity/dune_taxon.csv");
    std::string line;
    std::getline(in, line); // header
    std::vector<std::map<std::string, std::int32_t>> numbers(5);
    std::vector<TarrayI> levels(5, TarrayI(1, 0));
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string cell;
        std::getline(row, cell, ','); // species
        for (std::size_t k = 0; k < 5; ++k) {
            std::getline(row, cell, ',');
            levels[k].push_back(
                numbers[k].emplace(cell, static_cast<std::int32_t>(numbers[k].size()) + 1).first->second);
        }
    }
    return levels;
}

} // namespace divtest
