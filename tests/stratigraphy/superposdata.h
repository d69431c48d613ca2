/*
 * Parses a text file of numbered cases into UaState inputs and the matrices expected from them.
 * readFixtures goes through the file once, mixing reads of single words with reads of whole lines,
 * so the order of the blocks and the line ends matter. The expected matrices stay outside the
 * state, which lets a test copy the state, compute on it and compare.
 */
#pragma once
// The random fixtures of tests/reference/ua_superpos.py: levels, horizons,
// hard pairs and marker links with the reference matrices BGD, BGDOrig and
// revers.

#include "common/testdata.h"
#include "stratigraphy/unitary.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace uatest {

namespace ua = stratigraphy::unitary;

struct Fixture {
    int id = 0, sections = 0, taxa = 0;
    ua::UaState state;
    std::vector<std::string> names;
    bool hasLinks = false;
    std::vector<std::vector<long long>> bgd, orig, revers;
};

// The result is indexed from 0, so taxon i is found at i - 1. Input that ends early leaves zeros
// and raises no error.
inline std::vector<std::vector<long long>> readMatrix(std::istream& in, int n)
{
    std::vector<std::vector<long long>> m(static_cast<std::size_t>(n),
                                          std::vector<long long>(static_cast<std::size_t>(n)));
    for (auto& row : m)
        for (auto& v : row)
            in >> v;
    return m;
}

inline std::vector<Fixture> readFixtures()
{
    std::ifstream in(std::string(ORVO_TEST_DATA) + "/stratigraphy/ua_superpos.txt");
    std::vector<Fixture> out;
    std::string line;
    while (std::getline(in, line)) {
        // This also skips the line end left over after the last matrix of the previous fixture.
        if (line.rfind("fixture", 0) != 0)
            continue;
        Fixture f;
        std::istringstream(line.substr(8)) >> f.id >> f.sections >> f.taxa;
        for (int t = 1; t <= f.taxa; ++t)
            f.names.push_back("T" + std::to_string(t));
        std::string word;
        in >> word; // levels
        std::getline(in, line);
        std::istringstream lv(line);
        int sec = 0;
        while (lv >> sec) {
            ua::levelT l = ua::newlevel(sec, 0, 0);
            // The level's position in the file, from 0, taken before the push.
            l.orglevel = static_cast<int>(f.state.BGA.size());
            f.state.BGA.push_back(l);
        }
        int h = 0;
        in >> word >> h;
        // Finishes the line of the count; otherwise the first horizon would be read as an empty
        // line.
        std::getline(in, line);
        for (int k = 0; k < h; ++k) {
            std::getline(in, line);
            std::istringstream hs(line);
            int section = 0, pos = 0, t = 0;
            hs >> section >> pos;
            ua::levelT l = ua::newlevel(section, 0, 0);
            l.orglevel = pos;
            while (hs >> t)
                l.taxa.include(t);
            f.state.BGB.push_back(l);
        }
        int hard = 0;
        in >> word >> hard;
        for (int k = 0; k < hard; ++k) {
            ua::hardsupertaxT p;
            in >> p.abovetaxon >> p.belowtaxon;
            f.state.hardsupertaxlist.push_back(p);
        }
        int links = 0;
        in >> word >> links;
        // A negative count means no link list at all, while 0 creates an empty one; tests choose
        // the matrix variant by this difference.
        if (links >= 0) {
            f.hasLinks = true;
            f.state.markerlinklist.emplace();
            for (int k = 0; k < links; ++k) {
                ua::markerlinkT link;
                in >> link.abovelevel >> link.belowlevel;
                f.state.markerlinklist->push_back(link);
            }
        }
        f.state.numsections = f.sections;
        in >> word;
        f.bgd = readMatrix(in, f.taxa);
        in >> word;
        f.orig = readMatrix(in, f.taxa);
        in >> word;
        f.revers = readMatrix(in, f.taxa);
        out.push_back(std::move(f));
    }
    return out;
}

} // namespace uatest
