#pragma once
// A synthetic constrained-optimisation data set for the window tests and the
// demo: taxa with true ranges on a time scale of 100 units, each section
// recording a window of that time at a rate of its own, every taxon appearing
// a little late and vanishing a little early, some missed altogether. Levels
// are whole numbers; an unobserved event is an empty cell. Taxon k has its FAD
// column named "Sp k" and its LAD column "Sp k LAD"; every FAD and LAD is seen
// in some section.

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace conopdata {

struct Data {
    std::vector<std::string> sections;
    std::vector<std::string> columns;            // 2 per taxon
    std::vector<std::vector<std::string>> cells; // [section][column]
};

inline Data synthetic(int sections, int taxa, unsigned seed)
{
    std::mt19937 rng(seed);
    const auto uniform = [&rng](double lo, double hi) { return lo + (hi - lo) * (rng() / 4294967296.0); };
    std::vector<double> fad(static_cast<std::size_t>(taxa)), lad(static_cast<std::size_t>(taxa));
    for (int k = 0; k < taxa; ++k) {
        fad[static_cast<std::size_t>(k)] = uniform(0, 75);
        lad[static_cast<std::size_t>(k)] = fad[static_cast<std::size_t>(k)] + uniform(5, 40);
    }
    Data d;
    double firstRate = 1;
    for (int k = 1; k <= taxa; ++k) {
        d.columns.push_back("Sp " + std::to_string(k));
        d.columns.push_back("Sp " + std::to_string(k) + " LAD");
    }
    for (int i = 0; i < sections; ++i) {
        d.sections.push_back("Section " + std::to_string(i + 1));
        const double from = i == 0 ? 0 : uniform(0, 40), to = i == 0 ? 120 : uniform(70, 120);
        const double rate = uniform(0.3, 1.2);
        if (i == 0)
            firstRate = rate;
        const auto level = [&](double time) {
            return std::to_string(static_cast<int>(std::lround((time - from) * rate)) + 1);
        };
        std::vector<std::string> row(static_cast<std::size_t>(2 * taxa));
        for (int k = 0; k < taxa; ++k) {
            if (uniform(0, 1) < 0.2)
                continue;
            const double f = std::max(
                std::min(fad[static_cast<std::size_t>(k)] + uniform(0, 8), lad[static_cast<std::size_t>(k)]), from);
            const double l = std::min(lad[static_cast<std::size_t>(k)] - uniform(0, 8), to);
            if (f > to || l < from)
                continue;
            row[static_cast<std::size_t>(2 * k)] = level(f);
            row[static_cast<std::size_t>(2 * k + 1)] = level(std::max(l, f));
        }
        d.cells.push_back(row);
    }
    // Every event seen somewhere: the first section records what nobody saw.
    for (int c = 0; c < 2 * taxa; ++c) {
        bool seen = false;
        for (const auto& row : d.cells)
            seen = seen || !row[static_cast<std::size_t>(c)].empty();
        if (!seen) {
            const int k = c / 2;
            const double t = c % 2 == 0 ? fad[static_cast<std::size_t>(k)] : lad[static_cast<std::size_t>(k)];
            d.cells[0][static_cast<std::size_t>(c)] = std::to_string(static_cast<int>(std::lround(t * firstRate)) + 1);
        }
    }
    return d;
}

} // namespace conopdata
