/*
 * Turns the rows of a data grid into levels that carry taxon sets, and derives from these levels
 * which taxa lie above which others. Its stages share one UaState: buildlevels fills BGA,
 * completeranges closes the gaps in each taxon's range, local_maximal_horizons condenses BGA into
 * BGB, and the matrix builders read BGB to fill BGD, BGDOrig and revers. A smaller BGA position
 * means a higher level within its section, and the range and overlap tests depend on that. Marker
 * links and orglevel hold BGA positions, so makemarkerlinklist has to run after buildlevels and
 * setupmarkers, and BGA must not be reordered afterwards. Long loops poll the cancel query and
 * leave by throwing base::Cancelled.
 */
#include "stratigraphy/unitary.h"

#include "base/messages.h"

#include <algorithm>
#include <utility>

namespace stratigraphy::unitary {

levelT newlevel(std::int32_t section, std::int32_t level, std::int32_t gridrow)
{
    // The remaining fields keep the defaults of levelT, so callers fill in taxa, label and
    // orglevel themselves.
    levelT l;
    l.section = section;
    l.level = level;
    l.gridrow = gridrow;
    return l;
}

// ---- Taxon sets ----

bool setsetin(const setofbyte16& set1, const setofbyte16& set2)
{
    // One element of set1 that set2 lacks settles the answer. The empty set counts as contained in
    // every set, and equal sets contain each other, which the maximal-horizon searches have to
    // allow for.
    for (std::size_t k = 0; k < set1.sets.size(); ++k)
        if ((set1.sets[k] & ~set2.sets[k]).any())
            return false;
    return true;
}

bool emptydiff(const setofbyte16& set1, const setofbyte16& set2)
{
    // The difference set1 minus set2 is empty exactly when set1 is a subset of set2, so no
    // difference has to be built.
    return setsetin(set1, set2);
}

bool equalset(const setofbyte16& set1, const setofbyte16& set2)
{
    return set1 == set2;
}

bool empty(const setofbyte16& sett)
{
    return std::none_of(sett.sets.begin(), sett.sets.end(), [](const auto& b) { return b.any(); });
}

void addtoset(setofbyte16& sett, const setofbyte16& addset)
{
    for (std::size_t k = 0; k < sett.sets.size(); ++k)
        sett.sets[k] |= addset.sets[k];
}

void addsets(setofbyte16& sett, const setofbyte16& set1, const setofbyte16& set2)
{
    for (std::size_t k = 0; k < sett.sets.size(); ++k)
        sett.sets[k] = set1.sets[k] | set2.sets[k];
}

void subtractsets(setofbyte16& sett, const setofbyte16& set1, const setofbyte16& set2)
{
    // Each word is computed before it is stored and depends on no other word, so sett may be the
    // same object as set1 or set2.
    for (std::size_t k = 0; k < sett.sets.size(); ++k)
        sett.sets[k] = set1.sets[k] & ~set2.sets[k];
}

void intersect(setofbyte16& sett, const setofbyte16& set1, const setofbyte16& set2)
{
    for (std::size_t k = 0; k < sett.sets.size(); ++k)
        sett.sets[k] = set1.sets[k] & set2.sets[k];
}

void subtractfrom(setofbyte16& sett, int el)
{
    sett.exclude(el);
}

int setsize(const setofbyte16& sett)
{
    int c = 0;
    for (const auto& b : sett.sets)
        c += static_cast<int>(b.count());
    return c;
}

void setcardinality(LevelList& list, int N)
{
    for (auto& l : list) {
        // Counts elements 1..N only, whereas setsize counts whatever the set holds, including
        // element 0 and elements above N.
        int c = 0;
        for (int t = 1; t <= N; ++t)
            c += l.taxa.contains(t) ? 1 : 0;
        l.cardinality = c;
    }
}

std::int32_t min(std::int32_t a, std::int32_t b)
{
    return a < b ? a : b;
}
std::int32_t maxx(std::int32_t a, std::int32_t b)
{
    return a > b ? a : b;
}

bool isPresence(double value)
{
    // A NaN fails the first comparison and so counts as absent.
    return value > 0.0 && value != ::MISSING;
}

// ---- Sections and levels ----

SectionRuns sectionRuns(const numlib::Tmyarray& arr)
{
    SectionRuns out;
    // runs is indexed from 0 for row 1, while group1nums is read at the row number itself. Labels
    // 1, 1, 2, 2, 1 give runs 1, 1, 2, 2, 3 and three entries in labels: a label that comes back
    // opens a new run.
    out.runs.resize(static_cast<std::size_t>(std::max(arr.numrows, 0)));
    int run = 0;
    for (int r = 1; r <= arr.numrows; ++r) {
        const int label = arr.group1nums[static_cast<std::size_t>(r)];
        if (r == 1 || label != arr.group1nums[static_cast<std::size_t>(r - 1)]) {
            ++run;
            // Label numbers start at 1 and index group1names at label - 1. Numbers below 1 fall
            // back to the first name, and numbers past the list give an empty string, so labels
            // still gets one entry per run.
            const std::size_t idx = label >= 1 ? static_cast<std::size_t>(label - 1) : 0;
            out.labels.push_back(idx < arr.group1names.size() ? arr.group1names[idx] : std::string());
        }
        out.runs[static_cast<std::size_t>(r - 1)] = run;
    }
    return out;
}

std::string nonConsecutiveSection(const numlib::Tmyarray& arr)
{
    std::vector<int> seen;
    for (int r = 1; r <= arr.numrows; ++r) {
        const int label = arr.group1nums[static_cast<std::size_t>(r)];
        // Rows that continue a run are skipped, so seen receives only the label that opens each
        // run. Finding a label there again means that another label came in between.
        if (r > 1 && label == arr.group1nums[static_cast<std::size_t>(r - 1)])
            continue;
        if (std::find(seen.begin(), seen.end(), label) != seen.end()) {
            const std::size_t idx = label >= 1 ? static_cast<std::size_t>(label - 1) : 0;
            return idx < arr.group1names.size() ? arr.group1names[idx] : std::to_string(label);
        }
        seen.push_back(label);
    }
    return {};
}

void buildlevels(UaState& s, const numlib::Tmyarray& arr, const std::vector<bool>& selected)
{
    s.BGA.clear();
    // Sized for the case that each row is a section of its own. Entries from numsections onwards
    // stay 0.
    s.seclist.assign(static_cast<std::size_t>(arr.numrows) + 1, 0);
    int run = 0;
    int k = 0;
    int l = 1;
    bool runSelected = false;
    for (int r = 1; r <= arr.numrows; ++r) {
        const int label = arr.group1nums[static_cast<std::size_t>(r)];
        if (r == 1 || label != arr.group1nums[static_cast<std::size_t>(r - 1)]) {
            ++run;
            l = 1;
            // Runs beyond the end of selected count as not selected, so a short vector is allowed.
            runSelected =
                static_cast<std::size_t>(run - 1) < selected.size() && selected[static_cast<std::size_t>(run - 1)];
            if (runSelected) {
                // k numbers the selected runs without gaps, while run counts all of them. With
                // runs 1 and 3 of three selected, the sections are 1 and 2, and seclist starts 1,
                // 3.
                ++k;
                s.seclist[static_cast<std::size_t>(k - 1)] = run;
            }
        }
        if (runSelected) {
            levelT lv = newlevel(k, l, r);
            lv.levelabel = static_cast<std::size_t>(r - 1) < arr.rownames.size()
                               ? arr.rownames[static_cast<std::size_t>(r - 1)]
                               : std::string();
            lv.levetag = label;
            for (int j = 1; j <= arr.numcolumns; ++j)
                if (isPresence(arr.arr[r][j]))
                    lv.taxa.include(j);
            // Taken before the push, so it equals the level's own index in BGA.
            // local_maximal_horizons copies it into BGB, which lets a horizon be traced back to
            // its BGA position.
            lv.orglevel = static_cast<std::int32_t>(s.BGA.size());
            s.BGA.push_back(std::move(lv));
        }
        // Counts rows of unselected runs too, which does no harm because l restarts at 1 with each
        // run.
        ++l;
    }
    s.numsections = k;
}

// ---- Tables ----

void setupmarkers(UaState& s, const std::vector<std::array<std::string, 3>>& rows)
{
    std::size_t n = 0;
    // n ends up as the last row that names a sample. Rows after it are dropped, but blank rows
    // before it are kept: with samples in rows 1 and 3 of five, three markers result, the second
    // one blank.
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (!rows[r][0].empty() || !rows[r][1].empty())
            n = r + 1;
    if (n == 0) {
        // An absent list, unlike an empty one, tells makemarkerlinklist that there are no markers,
        // and it then returns at once.
        s.markerlist.reset();
        return;
    }
    std::vector<markerT> list;
    for (std::size_t r = 0; r < n; ++r) {
        markerT m;
        m.belowsample = rows[r][0];
        m.abovesample = rows[r][1];
        m.markername = rows[r][2];
        list.push_back(std::move(m));
    }
    s.markerlist = std::move(list);
}

void setuphardsuperpositions(UaState& s, const std::vector<std::array<std::string, 2>>& rows)
{
    // Cuts after the last row with both names. Incomplete rows before that stay in the list;
    // hardsuperpositions skips a pair when either name matches no taxon.
    std::size_t n = 0;
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (!rows[r][0].empty() && !rows[r][1].empty())
            n = r + 1;
    s.hardsupertaxlist.clear();
    for (std::size_t r = 0; r < n; ++r)
        s.hardsupertaxlist.push_back({rows[r][0], rows[r][1]});
}

// ---- Marker links ----

void makemarkerlinklist(UaState& s)
{
    if (!s.markerlist)
        return;
    // Starts from an empty list, and links are added only after all markers have been resolved. An
    // early return on an error therefore leaves no links, and completeranges then treats the
    // sections as unlinked.
    s.markerlinklist.emplace();
    // The bounds test comes first, so a position just past the end of BGA counts as lying in no
    // common section.
    const auto sameSection = [&](std::size_t a, std::size_t b) {
        return a < s.BGA.size() && b < s.BGA.size() && s.BGA[a].section == s.BGA[b].section;
    };
    for (auto& m : *s.markerlist) {
        // Counts the matches instead of stopping at the first, because a sample label has to
        // identify a single level. Exactly one of the two sides may match; the other is derived
        // from its neighbour below.
        int aboveCount = 0, belowCount = 0;
        std::size_t a = 0, b = 0;
        for (std::size_t p = 0; p < s.BGA.size(); ++p) {
            if (s.BGA[p].levelabel == m.abovesample) {
                ++aboveCount;
                a = p;
            }
            if (s.BGA[p].levelabel == m.belowsample) {
                ++belowCount;
                b = p;
            }
        }
        if (aboveCount == 0 && belowCount == 0) {
            if (!m.abovesample.empty())
                base::showError("Marker bed sample " + m.abovesample + " not found");
            else if (!m.belowsample.empty())
                base::showError("Marker bed sample " + m.belowsample + " not found");
            else
                base::showError("Marker bed above and below sample are blank");
            return;
        }
        if (aboveCount > 1) {
            base::showError("Marker bed sample " + m.abovesample + " not unique");
            return;
        }
        if (belowCount > 1) {
            base::showError("Marker bed sample " + m.belowsample + " not unique");
            return;
        }
        if (aboveCount == 1 && belowCount == 1) {
            base::showError("Both below and above sample given for marker bed - exiting");
            return;
        }
        // The bed lies between the matched level and its neighbour. A match as above sample at
        // position 4 gives abovelevel 4 and belowlevel 5 if position 5 is in the same section,
        // otherwise kNoLevelBelow, and the bed then cannot be the lower end of a link.
        if (aboveCount == 1) {
            m.abovelevel = static_cast<std::int32_t>(a);
            m.belowlevel = sameSection(a, a + 1) ? static_cast<std::int32_t>(a + 1) : kNoLevelBelow;
        } else {
            m.belowlevel = static_cast<std::int32_t>(b);
            m.abovelevel = b > 0 && sameSection(b - 1, b) ? static_cast<std::int32_t>(b - 1) : kNoLevelAbove;
        }
    }
    // Joins entries of the same marker name in both directions. Entries with levels 4/5 and 10/11
    // give the links 4 above 11 and 10 above 5. An entry is not paired with itself, since its two
    // levels are already neighbours in one section.
    const auto& list = *s.markerlist;
    for (std::size_t p = 0; p < list.size(); ++p)
        for (std::size_t q = 0; q < list.size(); ++q)
            if (p != q && list[p].markername == list[q].markername && list[p].abovelevel >= 0 &&
                list[q].belowlevel < kNoLevelBelow)
                s.markerlinklist->push_back({list[p].abovelevel, list[q].belowlevel});
}

// ---- Endemic taxa ----

void removeendemic(UaState& s, int N)
{
    for (int t = 1; t <= N; ++t) {
        // Counts changes of section rather than levels. This works because buildlevels stores each
        // section's levels together and numbers sections from 1, so the initial 0 matches none of
        // them.
        int sections = 0;
        std::int32_t last = 0;
        for (const auto& l : s.BGA)
            if (l.taxa.contains(t) && l.section != last) {
                ++sections;
                last = l.section;
            }
        // A taxon found in no section at all has a count of 0 and needs no removal.
        if (sections == 1)
            for (auto& l : s.BGA)
                l.taxa.exclude(t);
    }
}

void origtaxa(UaState& s)
{
    // Overwrites any earlier copy, so origtaxa shows the sets as they stand at the time of this
    // call; later changes to taxa do not reach it.
    for (auto& l : s.BGA)
        l.origtaxa = l.taxa;
}

// ---- Searches through sections and links ----

namespace {

// Depth-first search from `start` for a level holding `tax`, stepping up
// (or down) the section and across the links, on an explicit stack. A level
// met again on the current path is a cycle: err is set, the message shown once
// per computation, and that branch gives false.
bool searchLinked(UaState& s, int tax, int start, bool& err, bool upward, bool& cycleShown)
{
    const auto n = static_cast<int>(s.BGA.size());

    struct Frame {
        int level;
        std::size_t branch; // 0: section neighbour; 1..: link index + 1
    };
    const auto cycle = [&]() {
        err = true;
        if (!cycleShown) {
            base::showError("Cycle in section superpositions");
            cycleShown = true;
        }
    };
    auto& A = s.BGA;
    if (A[static_cast<std::size_t>(start)].visited) {
        cycle();
        return false;
    }
    // The start level itself counts as a hit, in both directions.
    if (A[static_cast<std::size_t>(start)].taxa.contains(tax))
        return true;
    std::vector<Frame> stack;
    A[static_cast<std::size_t>(start)].visited = true;
    stack.push_back({start, 0});
    const auto* links = s.markerlinklist ? &*s.markerlinklist : nullptr;
    bool found = false;
    while (!stack.empty() && !found) {
        // Fetched anew on each turn, because the push_back at the end of the loop may move the
        // frames and invalidate the reference.
        Frame& f = stack.back();
        int next = -1;
        if (f.branch == 0) {
            f.branch = 1;
            const int q = upward ? f.level - 1 : f.level + 1;
            if (q >= 0 && q < n &&
                A[static_cast<std::size_t>(q)].section == A[static_cast<std::size_t>(f.level)].section)
                next = q;
        }
        // Resumes at the link after the last one tried: with branch 3 the next link tested is
        // index 2. Going up, a link is entered at its lower level and left at its upper one; going
        // down, the reverse.
        while (next < 0 && links && f.branch - 1 < links->size()) {
            const auto& link = (*links)[f.branch - 1];
            ++f.branch;
            if (upward && link.belowlevel == f.level && link.abovelevel >= 0 && link.abovelevel < n)
                next = link.abovelevel;
            else if (!upward && link.abovelevel == f.level && link.belowlevel >= 0 && link.belowlevel < n)
                next = link.belowlevel;
        }
        if (next < 0) {
            // Clearing the flag on the way back makes visited mean "on the current path" rather
            // than "seen before". Without it, a level reached by two separate routes would be
            // reported as a cycle.
            A[static_cast<std::size_t>(f.level)].visited = false;
            stack.pop_back();
            continue;
        }
        auto& lv = A[static_cast<std::size_t>(next)];
        if (lv.visited) {
            // The frame stays on the stack, so its remaining links are still tried and the taxon
            // may yet be found although err is set.
            cycle();
            continue;
        }
        if (lv.taxa.contains(tax)) {
            found = true;
            break;
        }
        lv.visited = true;
        stack.push_back({next, 0});
    }
    // After a hit the path is still on the stack. Its flags must be cleared, or the next search
    // would take these levels for a cycle.
    for (const auto& f : stack)
        A[static_cast<std::size_t>(f.level)].visited = false;
    return found;
}

} // namespace

bool foundabove(UaState& s, int tax, int level, bool& err)
{
    // A caller that passes the same err again after a cycle does not get the message a second
    // time.
    bool shown = err;
    return searchLinked(s, tax, level, err, true, shown);
}

bool foundbelow(UaState& s, int tax, int level, bool& err)
{
    bool shown = err;
    return searchLinked(s, tax, level, err, false, shown);
}

bool completeranges(UaState& s, int N, const CancelQuery& cancel)
{
    const auto n = static_cast<int>(s.BGA.size());
    const bool linked = s.markerlinklist && !s.markerlinklist->empty();
    bool err = false;
    bool cycleShown = false;
    for (int t = 1; t <= N; ++t) {
        if (cancel && cancel())
            throw base::Cancelled();
        int first = 0;
        while (first < n) {
            int last = first;
            while (last + 1 < n &&
                   s.BGA[static_cast<std::size_t>(last + 1)].section == s.BGA[static_cast<std::size_t>(first)].section)
                ++last;
            // These start values describe an empty range: the taxon stays absent from the section
            // unless both ends are found.
            int B = kNoLevelBelow;
            int C = -1;
            if (!linked) {
                // Within a section alone the searches reduce to the highest
                // and lowest occurrence.
                for (int p = first; p <= last; ++p)
                    if (s.BGA[static_cast<std::size_t>(p)].taxa.contains(t)) {
                        B = std::min(B, p);
                        C = p;
                    }
            } else {
                for (int p = first; p <= last; ++p) {
                    // B becomes the first position with the taxon at or above it, C the last with
                    // the taxon at or below it. Through the links, a section can receive a taxon
                    // it does not hold itself, if the taxon occurs both above and below it.
                    const bool above = searchLinked(s, t, p, err, true, cycleShown);
                    const bool below = searchLinked(s, t, p, err, false, cycleShown);
                    if (above && p < B)
                        B = p;
                    if (below && p > C)
                        C = p;
                }
                // Ranges completed before the cycle was met stay in BGA, so a false result leaves
                // it partly completed.
                if (err)
                    return false;
            }
            // With occurrences at positions 3 and 6, positions 4 and 5 are filled in. For an
            // absent taxon B is 99999 and C is -1, and the loop does not run.
            for (int p = B; p <= C; ++p)
                s.BGA[static_cast<std::size_t>(p)].taxa.include(t);
            first = last + 1;
        }
    }
    return true;
}

// ---- Maximal horizons ----

void local_maximal_horizons(UaState& s, int M, int N)
{
    (void)N;
    s.BGB.clear();
    // Limits M to the number of levels, so a larger M simply means all of them.
    const int m = std::min<int>(M, static_cast<int>(s.BGA.size()));
    for (int p = 0; p < m; ++p) {
        auto& lp = s.BGA[static_cast<std::size_t>(p)];
        bool maximal = true;
        for (int q = 0; q < m && maximal; ++q) {
            const auto& lq = s.BGA[static_cast<std::size_t>(q)];
            // Levels already rejected are skipped, which keeps one of several equal sets. If
            // positions 0 and 1 both hold taxa 2 and 5, then 0 is rejected because of 1, and 1
            // ignores 0 and stays. This relies on notmax being false on entry, as buildlevels
            // leaves it.
            if (q != p && lq.section == lp.section && !lq.notmax && setsetin(lp.taxa, lq.taxa))
                maximal = false;
        }
        if (maximal) {
            levelT h = newlevel(lp.section, lp.level, lp.gridrow);
            h.taxa = lp.taxa;
            h.levelabel = lp.levelabel;
            h.orglevel = lp.orglevel;
            s.BGB.push_back(std::move(h));
        } else {
            lp.notmax = true;
        }
    }
}

void residual_maximal_horizons(UaState& s, int N)
{
    (void)N;
    s.BGC.clear();
    // Applies the same rule as local_maximal_horizons, but across all sections. Rejected horizons
    // are only flagged and remain in BGB, which the matrix builders read in full.
    for (std::size_t p = 0; p < s.BGB.size(); ++p) {
        auto& lp = s.BGB[p];
        bool maximal = true;
        for (std::size_t q = 0; q < s.BGB.size() && maximal; ++q)
            if (q != p && !s.BGB[q].notmax && setsetin(lp.taxa, s.BGB[q].taxa))
                maximal = false;
        if (maximal) {
            levelT h = newlevel(lp.section, lp.level, lp.gridrow);
            h.taxa = lp.taxa;
            h.levelabel = lp.levelabel;
            s.BGC.push_back(std::move(h));
        } else {
            lp.notmax = true;
        }
    }
}

void compactlist2(LevelList& list)
{
    for (std::size_t p = 0; p < list.size(); ++p)
        for (std::size_t q = 0; q < list.size(); ++q)
            if (q != p && !list[q].notmax && setsetin(list[p].taxa, list[q].taxa)) {
                list[p].notmax = true;
                break;
            }
    // Erasing waits until all comparisons are done, so the indices p and q stay valid. Entries
    // that were already flagged on entry go as well.
    std::erase_if(list, [](const levelT& l) { return l.notmax; });
}

// ---- Superposition matrix ----

void hardsuperpositions(UaState& s, int N, const std::vector<std::string>& taxonNames)
{
    // One extra row and column let taxa 1..N be used directly as indices.
    s.BGD = IntMatrix(N + 1, N + 1);
    s.revers = BoolMatrix(N + 1, N + 1);
    const auto find = [&](const std::string& name) {
        for (int t = 1; t <= N && static_cast<std::size_t>(t - 1) < taxonNames.size(); ++t)
            if (taxonNames[static_cast<std::size_t>(t - 1)] == name)
                return t;
        // Taxa are numbered from 1, so 0 can stand for "no such name". Such pairs are passed over
        // without a message.
        return 0;
    };
    for (const auto& h : s.hardsupertaxlist) {
        const int above = find(h.abovetaxon);
        const int below = find(h.belowtaxon);
        // The row is the lower taxon and the column the upper one. The counts follow the same
        // layout: a positive BGD[i][j] says that j lies above i.
        if (above > 0 && below > 0)
            s.BGD[below][above] = kHardSuperposition;
    }
}

namespace {

// The same-section rule for one section where both taxa occur; hi is the
// highest (smallest) position, lo the lowest.
inline void sameSection(std::int32_t& d, std::uint8_t& rev, int hiI, int loI, int hiJ, int loJ)
{
    // Ranges that share a position overlap: 2..4 and 4..7 give co-occurrence. With i at 2..3 and j
    // at 5..7, i is above and rev is set; with the ranges exchanged, d is incremented. Callers
    // must stop once d is -1, since a further increment would turn it into 0.
    if (loJ >= hiI && loI >= hiJ)
        d = kCooccurrence;
    else if (hiI < hiJ && loI < loJ)
        rev = 1;
    else
        ++d;
}

bool isHardPair(const UaState& s, int i, int j)
{
    // Tests both directions, so the builders leave the mirror cell of a hard pair alone too.
    return s.BGD[i][j] == kHardSuperposition || s.BGD[j][i] == kHardSuperposition;
}

// BGDOrig := BGD, then pairs seen both ways become co-occurrences.
void markContradictions(UaState& s, int N)
{
    // The copy has to come first, because it preserves the counts that are overwritten below. If j
    // is above i in two sections and below it in one, BGDOrig keeps 2 and 1, while both cells of
    // BGD become -1.
    s.BGDOrig = s.BGD;
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j)
            if (s.BGD[i][j] > 0 && s.BGD[i][j] != kHardSuperposition && s.revers[i][j])
                s.BGD[i][j] = kCooccurrence;
}

// Highest and lowest position of every taxon in every section of the local
// horizons, in one pass; positions are BGB indices or orglevels.
struct Ranges {
    int sections = 0;
    std::vector<std::int32_t> hi, lo; // [t * (S + 1) + k]; hi 99999 / lo -1 when absent
    // Each taxon has a row of sections + 1 cells, with section 0 unused. With 3 sections, taxon 2
    // in section 1 is at 2 * 4 + 1 = 9.
    std::int32_t& h(int t, int k) { return hi[static_cast<std::size_t>(t * (sections + 1) + k)]; }
    std::int32_t& l(int t, int k) { return lo[static_cast<std::size_t>(t * (sections + 1) + k)]; }
};

Ranges taxonRanges(const UaState& s, int N, bool orglevels)
{
    Ranges r;
    int S = s.numsections;
    // Raises the count to the largest section number found in BGB, so that each horizon's section
    // fits into the table.
    for (const auto& h : s.BGB)
        S = std::max<int>(S, h.section);
    r.sections = S;
    const auto size = static_cast<std::size_t>((N + 1) * (S + 1));
    r.hi.assign(size, kNoLevelBelow);
    r.lo.assign(size, -1);
    for (std::size_t p = 0; p < s.BGB.size(); ++p) {
        const auto& h = s.BGB[p];
        const std::int32_t pos = orglevels ? h.orglevel : static_cast<std::int32_t>(p);
        for (std::size_t w = 0; w < h.taxa.sets.size(); ++w) {
            if (h.taxa.sets[w].none())
                continue;
            for (int b = 0; b < 256; ++b) {
                if (!h.taxa.sets[w].test(static_cast<std::size_t>(b)))
                    continue;
                // Each word holds 256 elements, so bit 4 of word 1 is taxon 260. Element 0 is no
                // taxon, and elements above N would fall outside the table.
                const int t = static_cast<int>(w) * 256 + b;
                if (t < 1 || t > N)
                    continue;
                r.h(t, h.section) = std::min(r.h(t, h.section), pos);
                r.l(t, h.section) = std::max(r.l(t, h.section), pos);
            }
        }
    }
    return r;
}

} // namespace

void makematrix_A_fast(UaState& s, int N, const std::vector<std::string>& taxonNames,
                       const base::StatusCallback& status, const CancelQuery& cancel)
{
    base::reportStatus(status, kStageSlot, "Superpositions of taxa ...");
    // Must come before the pair loop, because isHardPair reads the codes entered here.
    hardsuperpositions(s, N, taxonNames);
    Ranges r = taxonRanges(s, N, false);
    const int S = r.sections;
    // Per taxon, the sections it occurs in with its range there.
    struct Occ {
        int section;
        std::int32_t hi, lo;
    };
    // Sections are added in ascending order, which the parallel walk over two lists below depends
    // on.
    std::vector<std::vector<Occ>> occ(static_cast<std::size_t>(N + 1));
    for (int t = 1; t <= N; ++t)
        for (int k = 1; k <= S; ++k)
            if (r.l(t, k) >= 0)
                occ[static_cast<std::size_t>(t)].push_back({k, r.h(t, k), r.l(t, k)});
    for (int i = 1; i <= N; ++i) {
        if (cancel && cancel())
            throw base::Cancelled();
        const auto& oi = occ[static_cast<std::size_t>(i)];
        for (int j = 1; j <= N; ++j) {
            if (isHardPair(s, i, j))
                continue;
            std::int32_t d = 0;
            std::uint8_t rev = 0;
            const auto& oj = occ[static_cast<std::size_t>(j)];
            std::size_t a = 0, b = 0;
            // Only sections that hold both taxa are compared. The walk ends at the first
            // co-occurrence, which outweighs any superposition. For i equal to j, the taxon
            // overlaps itself, so the diagonal is -1 if it occurs in BGB and 0 if not.
            while (a < oi.size() && b < oj.size() && d >= 0) {
                if (oi[a].section < oj[b].section)
                    ++a;
                else if (oj[b].section < oi[a].section)
                    ++b;
                else {
                    sameSection(d, rev, oi[a].hi, oi[a].lo, oj[b].hi, oj[b].lo);
                    ++a;
                    ++b;
                }
            }
            s.BGD[i][j] = d;
            s.revers[i][j] = rev;
        }
    }
    markContradictions(s, N);
}

void findfadlad(const UaState& s, int taxon, int section, std::int32_t& fad, std::int32_t& lad)
{
    // Start values beyond any real position let max and min work from the first hit, and they
    // remain as the result when the taxon is absent.
    fad = -1;
    lad = kNoLevelBelow;
    for (const auto& h : s.BGB)
        if (h.section == section && h.taxa.contains(taxon)) {
            fad = std::max(fad, h.orglevel);
            lad = std::min(lad, h.orglevel);
        }
}

namespace {

// For every BGA position a, the reachable part of each section going down
// from a through the sections and links: everything from the smallest reached
// position of a section to its end. Built on demand and kept for the whole
// computation of one matrix.
class Reachability {
public:
    // Holds a reference to the state and keeps its results, so BGA and the links must not change
    // while the object is in use.
    explicit Reachability(const UaState& s) : m_s(s)
    {
        const auto n = s.BGA.size();
        m_sectionEnd.resize(n);
        // Runs backwards so that each position can take over the end of its successor. Sections 1,
        // 1, 1, 2, 2 give ends 2, 2, 2, 4, 4.
        for (std::size_t p = n; p-- > 0;)
            m_sectionEnd[p] = (p + 1 < n && s.BGA[p + 1].section == s.BGA[p].section) ? m_sectionEnd[p + 1] : p;
        m_memo.resize(n);
    }

    bool below(int alevel, int blevel)
    {
        if (alevel == blevel)
            return true;
        const auto n = static_cast<int>(m_s.BGA.size());
        if (alevel < 0 || alevel >= n || blevel < 0 || blevel >= n)
            return false;
        auto& reach = m_memo[static_cast<std::size_t>(alevel)];
        // Empty can serve as "not built yet", because build enters at least the section of its
        // start.
        if (reach.empty())
            reach = build(alevel);
        const int sec = m_s.BGA[static_cast<std::size_t>(blevel)].section;
        // Reaching a section at one position includes everything below it there, so a single bound
        // per section is enough.
        for (const auto& [section, from] : reach)
            if (section == sec && blevel >= from)
                return true;
        return false;
    }

private:
    std::vector<std::pair<int, int>> build(int start)
    {
        // (section, smallest reached position); a worklist re-walks a section
        // only when it is entered higher than before.
        std::vector<std::pair<int, int>> reach;
        std::vector<int> work{start};
        const auto* links = m_s.markerlinklist ? &*m_s.markerlinklist : nullptr;
        while (!work.empty()) {
            const int from = work.back();
            work.pop_back();
            const int sec = m_s.BGA[static_cast<std::size_t>(from)].section;
            auto it = std::find_if(reach.begin(), reach.end(), [&](const auto& e) { return e.first == sec; });
            int oldFrom = static_cast<int>(m_s.BGA.size());
            if (it != reach.end()) {
                // Entered before at this height or higher, so nothing new can be reached. This
                // also ends the search when links form a cycle, since the bound of a section can
                // only get smaller.
                if (it->second <= from)
                    continue;
                oldFrom = it->second;
                it->second = from;
            } else {
                reach.emplace_back(sec, from);
            }
            // New positions are from .. min(oldFrom - 1, section end).
            const int end = std::min(static_cast<int>(m_sectionEnd[static_cast<std::size_t>(from)]), oldFrom - 1);
            // Only links that leave from newly reached positions are followed. If a section ending
            // at 15 was entered at 13 and is now entered at 11, these are the links from 11 and
            // 12.
            if (links)
                for (const auto& link : *links)
                    if (link.abovelevel >= from && link.abovelevel <= end && link.belowlevel >= 0 &&
                        link.belowlevel < static_cast<int>(m_s.BGA.size()))
                        work.push_back(link.belowlevel);
        }
        return reach;
    }

    const UaState& m_s;
    std::vector<std::size_t> m_sectionEnd;
    std::vector<std::vector<std::pair<int, int>>> m_memo;
};

} // namespace

bool superpos_level(const UaState& s, int alevel, int blevel)
{
    // Builds its table for a single query; makematrix_A keeps one object for all its pairs
    // instead.
    Reachability r(s);
    return r.below(alevel, blevel);
}

void makematrix_A(UaState& s, int N, const std::vector<std::string>& taxonNames, const base::StatusCallback& status,
                  const CancelQuery& cancel)
{
    hardsuperpositions(s, N, taxonNames);
    // Reachability works on BGA positions, hence orglevels here instead of the BGB indices that
    // makematrix_A_fast uses.
    Ranges r = taxonRanges(s, N, true); // fad = lo, lad = hi, as orglevels
    const int S = r.sections;
    Reachability reach(s);
    for (int i = 1; i <= N; ++i) {
        base::reportStatus(status, kStageSlot, "Superpositions: taxon " + std::to_string(i));
        if (cancel && cancel())
            throw base::Cancelled();
        for (int j = 1; j <= N; ++j) {
            if (isHardPair(s, i, j))
                continue;
            std::int32_t d = 0;
            std::uint8_t rev = 0;
            for (int k = 1; k <= S && d >= 0; ++k) {
                const std::int32_t fadI = r.l(i, k), ladI = r.h(i, k);
                if (fadI < 0)
                    continue;
                for (int l = 1; l <= S && d >= 0; ++l) {
                    const std::int32_t fadJ = r.l(j, l), ladJ = r.h(j, l);
                    if (fadJ < 0)
                        continue;
                    // Within one section plain positions decide. Across sections, j counts as
                    // above i when the highest position of i can be reached going down from the
                    // lowest of j, so the whole ranges are separated. If neither direction is
                    // connected, the pair of sections contributes nothing.
                    if (k == l)
                        sameSection(d, rev, ladI, fadI, ladJ, fadJ);
                    else if (reach.below(fadJ, ladI))
                        ++d;
                    else if (reach.below(fadI, ladJ))
                        rev = 1;
                }
            }
            s.BGD[i][j] = d;
            s.revers[i][j] = rev;
        }
    }
    // Needs the complete counts and revers flags, so it runs after the last pair.
    markContradictions(s, N);
}

std::string finddict(const std::string& code, const Dictionary& dictionary)
{
    // An unset dictionary tests false, and a lookup without a result falls through to the code as
    // well.
    if (dictionary)
        if (auto name = dictionary(code))
            return *name;
    return code;
}

} // namespace stratigraphy::unitary
