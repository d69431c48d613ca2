#include "univariate/fexact.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace univariate::fexact {

namespace {

// Log-scale tolerance of "not more probable than the observed table".
constexpr double kTol = 3.45254e-7;
// Past paths of one node whose lengths differ by less than this are one entry
// (their frequencies add): equal lengths summed in another order differ by
// rounding only.
constexpr double kMergeTol = 1e-9;
constexpr std::int32_t kEmpty = -9999;
// Slots of the hash index of a stage's past paths: at most half of them full.
constexpr std::int64_t kIndexSize = 2 * static_cast<std::int64_t>(kLdstp);
constexpr std::int64_t kIndexStart = 1 << 14;
constexpr double kNoValue = -9876.0;
// The key vector is the smaller dimension; the size limit keeps it at 6.
constexpr int kMaxKeyRows = 6;

// The work of one call: margins, log factorials and the fixed tables.
struct Work {
    int nro = 0;                   // length of the node vectors (the smaller dimension)
    int nco = 0;                   // stages (the larger dimension)
    std::vector<int> iro;          // [1..nro] row totals, ascending
    std::vector<int> ico;          // [1..nco] column totals, ascending
    std::vector<int> csum;         // [0..nco] csum[k] = ico[1] + ... + ico[k]
    std::vector<std::int32_t> kyy; // [1..nro] key multipliers
    std::vector<double> fact;      // fact[k] = ln k!

    // Nodes of the current and the next stage: keys and the first past path of
    // each. The key tables belong to the thread (workTables) and are all empty
    // between calls; slots lists the filled slots of each half.
    std::int32_t* key = nullptr;
    std::int32_t* ipoin = nullptr;
    std::vector<std::int32_t> slots[2];
    // Bounds of the nodes met as daughters within a stage, and the filled slots.
    std::int32_t* key2 = nullptr;
    std::vector<std::int32_t> slots2;
    double* dlp = nullptr;
    double* dsp = nullptr;
    double* tm = nullptr;
    // Past paths of both stages: length, frequency, next in the node's list;
    // the hash index and the owning node slots serve the stage being filled.
    // All of these belong to the thread (workTables).
    double* stp = nullptr;
    double* frq = nullptr;
    std::int32_t* npoin = nullptr;
    std::int32_t* index = nullptr;
    std::int32_t* owner = nullptr;
    std::int64_t indexSize = 0; // slots of the index in use
    std::int64_t indexPeak = 0; // largest index size of the call
    std::int32_t topPeak = 0;   // most paths held by one stage in the call
    std::int32_t itop[2] = {0, 0};
    std::int32_t nkeys[2] = {0, 0};
    std::int32_t nkey2 = 0;
};

void fail(FexactState& state, const char* text)
{
    state.exact_err = true;
    state.errmsg = text;
}

// Sorts v[1..n] ascending (n is small: insertion).
void isort(int n, int* v)
{
    for (int i = 2; i <= n; ++i) {
        const int x = v[i];
        int j = i - 1;
        while (j >= 1 && v[j] > x) {
            v[j + 1] = v[j];
            --j;
        }
        v[j + 1] = x;
    }
}

// Log of the multinomial coefficient ntot! / (ir[1]! ... ir[n]!): the total
// length of all completions of a node.
double f9xact(int n, int ntot, const int* ir, const double* fact)
{
    double s = fact[ntot];
    for (int i = 1; i <= n; ++i)
        s -= fact[ir[i]];
    return s;
}

// Removes entry i of v[1..n] (the vector shrinks by one).
void f8xact(std::vector<int>& v, int i)
{
    v.erase(v.begin() + i);
}

std::int32_t nodekey(const Work& w, const int* r)
{
    std::int32_t k = 0;
    for (int i = 1; i <= w.nro; ++i)
        k += r[i] * w.kyy[static_cast<std::size_t>(i)];
    return k;
}

void decodekey(const Work& w, std::int32_t k, int* r)
{
    for (int i = w.nro; i >= 1; --i) {
        r[i] = k / w.kyy[static_cast<std::size_t>(i)];
        k %= w.kyy[static_cast<std::size_t>(i)];
    }
}

// Smallest sum of ln x! over x[1..n] with sum total and x[i] <= caps[i]
// (caps ascending): the total spread as evenly as the caps allow.
double evensplit(int total, const int* caps, int n, const double* fact)
{
    double s = 0.0;
    int rem = total;
    int left = n;
    int i = 1;
    for (; i <= n; ++i) {
        if (caps[i] * left > rem)
            break;
        s += fact[caps[i]];
        rem -= caps[i];
        --left;
    }
    if (left > 0) {
        const int q = rem / left;
        const int extra = rem % left;
        s += extra * fact[q + 1] + (left - extra) * fact[q];
    }
    return s;
}

// Largest sum of ln x! over the same set: the largest caps filled first.
double concentrate(int total, const int* caps, int n, const double* fact)
{
    double s = 0.0;
    int rem = total;
    for (int i = n; i >= 1 && rem > 0; --i) {
        const int x = std::min(caps[i], rem);
        s += fact[x];
        rem -= x;
    }
    return s;
}

// Exact shortest and longest completion of a node with two columns left
// (ico[1], ico[2]): its sub-table follows from the first of them, so every
// allocation is tried. lo receives the least, hi the greatest length.
void f10act(const Work& w, const int* r, double& lo, double& hi)
{
    const double* fact = w.fact.data();
    const int n = w.nro;
    const int c2 = w.ico[2];
    int cap[kMaxKeyRows + 2];
    cap[n + 1] = 0;
    for (int i = n; i >= 1; --i)
        cap[i] = cap[i + 1] + std::min(r[i], c2);
    lo = 1e300;
    hi = -1e300;
    const double base = fact[w.ico[1]] + fact[c2];
    // Depth-first over the rows; s carries the sum of ln x! + ln (r - x)!.
    auto walk = [&](auto&& self, int i, int rem, double s) -> void {
        if (i > n) {
            const double v = base - s;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            return;
        }
        const int top = std::min(r[i], rem);
        const int bottom = std::max(0, rem - cap[i + 1]);
        for (int x = bottom; x <= top; ++x)
            self(self, i + 1, rem - x, s + fact[x] + fact[r[i] - x]);
    };
    walk(walk, 1, c2, 0.0);
}

// The sums of ln x! of a node with columns ico[1..k] left under a relaxation
// `split` (evensplit or concentrate) that keeps only the column totals (bycol)
// or only the row totals (byrow), and the sum over the column totals (top).
struct Relaxed {
    double top = 0.0, bycol = 0.0, byrow = 0.0;
};

Relaxed relaxed(const Work& w, const int* r, int k, double (*split)(int, const int*, int, const double*))
{
    const double* fact = w.fact.data();
    const int* ico = w.ico.data();
    Relaxed sums;
    for (int j = 1; j <= k; ++j) {
        sums.bycol += split(ico[j], r, w.nro, fact);
        sums.top += fact[ico[j]];
    }
    for (int i = 1; i <= w.nro; ++i)
        sums.byrow += split(r[i], ico, k, fact);
    return sums;
}

// Upper bound of the longest completion (the most probable sub-table): the
// least sum of ln x! is at least that of each relaxation.
double f3xact(const Work& w, const int* r, int k)
{
    const Relaxed sums = relaxed(w, r, k, evensplit);
    return sums.top - std::max(sums.bycol, sums.byrow);
}

// Lower bound of the shortest completion (the least probable sub-table): the
// greatest sum of ln x! is at most that of either relaxation.
double f4xact(const Work& w, const int* r, int k)
{
    const Relaxed sums = relaxed(w, r, k, concentrate);
    return sums.top - std::min(sums.bycol, sums.byrow);
}

// The bounds of a daughter node with k columns left, computed once per stage.
bool nodebounds(Work& w, FexactState& state, std::int32_t kval, const int* r, int k, double& lo, double& hi)
{
    constexpr std::int32_t size = 2 * kLdkey;
    std::int32_t s = kval % size + 1;
    for (std::int32_t n = 0; n < size; ++n) {
        if (w.key2[s] == kval) {
            hi = w.dlp[s];
            lo = w.dsp[s];
            return true;
        }
        if (w.key2[s] == kEmpty) {
            if (k == 2) {
                f10act(w, r, lo, hi);
            } else {
                hi = f3xact(w, r, k);
                lo = f4xact(w, r, k);
            }
            w.key2[s] = kval;
            w.slots2.push_back(s);
            w.dlp[s] = hi;
            w.dsp[s] = lo;
            w.tm[s] = kNoValue;
            ++w.nkey2;
            return true;
        }
        s = s % size + 1;
    }
    fail(state, kExactTooLarge);
    return false;
}

// Slot of (length bucket q, node slot s) in an index of `size` slots.
std::int64_t indexslot(std::int64_t q, std::int32_t s, std::int64_t size)
{
    std::uint64_t h =
        static_cast<std::uint64_t>(q) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(s) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    return static_cast<std::int64_t>(h % static_cast<std::uint64_t>(size));
}

// Starts the index of a new stage small; it grows with the stage.
void clearindex(Work& w)
{
    w.indexSize = kIndexStart;
    std::fill_n(w.index, w.indexSize, 0);
}

// Doubles the index (up to its full size) and puts paths 1..top back in.
void growindex(Work& w, const double* stp, std::int32_t top)
{
    w.indexSize = std::min(2 * w.indexSize, kIndexSize);
    w.indexPeak = std::max(w.indexPeak, w.indexSize);
    const std::int64_t size = w.indexSize;
    std::int32_t* index = w.index;
    std::fill_n(index, size, 0);
    for (std::int32_t e = 1; e <= top; ++e) {
        const auto q = static_cast<std::int64_t>(std::floor(stp[e] / kMergeTol));
        std::int64_t h = indexslot(q, w.owner[e], size);
        while (index[h] != 0)
            h = h + 1 == size ? 0 : h + 1;
        index[h] = e;
    }
}

// Adds a past path of length pastp and frequency ifreq to node kval of the
// stage in half `half`, merging it with a path of the same length. The paths
// of the stage being filled are found through a hash index on (node slot,
// length bucket); a path within the merge tolerance lies in the same or a
// neighbouring bucket.
bool f5xact(Work& w, FexactState& state, int half, std::int32_t kval, double pastp, double ifreq)
{
    std::int32_t* key = w.key + half * kLdkey;
    std::int32_t* ipoin = w.ipoin + half * kLdkey;
    std::int32_t s = state.f5xact_itp;
    if (s < 1 || s > kLdkey || key[s] != kval) {
        s = kval % kLdkey + 1;
        std::int32_t n = 0;
        for (; n < kLdkey; ++n) {
            if (key[s] == kval)
                break;
            if (key[s] == kEmpty) {
                if (w.nkeys[half] >= kLdkey - 1) {
                    fail(state, kExactNodeTableFull);
                    return false;
                }
                key[s] = kval;
                ipoin[s] = 0;
                w.slots[half].push_back(s);
                ++w.nkeys[half];
                break;
            }
            s = s % kLdkey + 1;
        }
        if (n == kLdkey) {
            fail(state, kExactNodeTableFull);
            return false;
        }
    }
    state.f5xact_itp = s;

    double* stp = w.stp + static_cast<std::ptrdiff_t>(half) * kLdstp;
    double* frq = w.frq + static_cast<std::ptrdiff_t>(half) * kLdstp;
    std::int32_t* npoin = w.npoin + static_cast<std::ptrdiff_t>(half) * kLdstp;
    std::int32_t* index = w.index;
    std::int32_t* owner = w.owner;

    const std::int64_t size = w.indexSize;
    const auto bucket = static_cast<std::int64_t>(std::floor(pastp / kMergeTol));
    for (std::int64_t q = bucket - 1; q <= bucket + 1; ++q) {
        for (std::int64_t h = indexslot(q, s, size);; h = h + 1 == size ? 0 : h + 1) {
            const std::int32_t e = index[h];
            if (e == 0)
                break;
            if (owner[e] == s && std::fabs(stp[e] - pastp) <= kMergeTol) {
                frq[e] += ifreq;
                return true;
            }
        }
    }
    if (w.itop[half] >= kLdstp) {
        fail(state, kExactTooLarge);
        return false;
    }
    const std::int32_t e = ++w.itop[half];
    w.topPeak = std::max(w.topPeak, e);
    stp[e] = pastp;
    frq[e] = ifreq;
    owner[e] = s;
    if (2 * static_cast<std::int64_t>(e) > size && size < kIndexSize) {
        growindex(w, stp, e);
    } else {
        std::int64_t h = indexslot(bucket, s, size);
        while (index[h] != 0)
            h = h + 1 == size ? 0 : h + 1;
        index[h] = e;
    }
    // First path of the node, or linked in after the first.
    const std::int32_t first = ipoin[s];
    if (first == 0) {
        npoin[e] = 0;
        ipoin[s] = e;
    } else {
        npoin[e] = npoin[first];
        npoin[first] = e;
    }
    return true;
}

// Empties the filled slots of the key table of half `half`.
void clearhalf(Work& w, int half)
{
    std::int32_t* key = w.key + half * kLdkey;
    for (const std::int32_t s : w.slots[half])
        key[s] = kEmpty;
    w.slots[half].clear();
}

void clearbounds(Work& w)
{
    for (const std::int32_t s : w.slots2)
        w.key2[s] = kEmpty;
    w.slots2.clear();
    w.nkey2 = 0;
}

// The tables of this thread. The key tables are allocated and cleared once,
// then left empty by every call, which touches only the slots it fills. The
// other tables are written before they are read, so they are not cleared;
// keeping them saves every call the page faults of fresh memory. Path tables
// that a large call filled far are given back when it ends, so that one large
// table does not leave a worker thread holding that memory.
struct WorkTables {
    std::unique_ptr<std::int32_t[]> key, key2, ipoin;
    std::unique_ptr<double[]> dlp, dsp, tm;
    std::unique_ptr<double[]> stp, frq;
    std::unique_ptr<std::int32_t[]> npoin, index, owner;
};

// Paths per stage that a thread keeps room for between calls (4 MiB of tables).
constexpr std::int32_t kKeptPaths = 1 << 17;

WorkTables& workTables()
{
    thread_local WorkTables tables;
    if (!tables.key) {
        tables.key.reset(new std::int32_t[2 * kLdkey + 1]);
        tables.key2.reset(new std::int32_t[2 * kLdkey + 1]);
        std::fill_n(tables.key.get(), 2 * kLdkey + 1, kEmpty);
        std::fill_n(tables.key2.get(), 2 * kLdkey + 1, kEmpty);
        tables.ipoin.reset(new std::int32_t[2 * kLdkey + 1]);
        tables.dlp.reset(new double[2 * kLdkey + 1]);
        tables.dsp.reset(new double[2 * kLdkey + 1]);
        tables.tm.reset(new double[2 * kLdkey + 1]);
    }
    if (!tables.stp) {
        tables.stp.reset(new double[2 * static_cast<std::size_t>(kLdstp) + 1]);
        tables.frq.reset(new double[2 * static_cast<std::size_t>(kLdstp) + 1]);
        tables.npoin.reset(new std::int32_t[2 * static_cast<std::size_t>(kLdstp) + 1]);
        tables.index.reset(new std::int32_t[static_cast<std::size_t>(kIndexSize)]);
        tables.owner.reset(new std::int32_t[static_cast<std::size_t>(kLdstp) + 1]);
    }
    return tables;
}

// Lends the thread's tables to one call; leaves the key tables empty however
// the call ends, and gives back the path tables after a large call.
struct WorkTablesLease {
    Work& w;
    WorkTables& tables;
    WorkTablesLease(Work& work, WorkTables& t) : w(work), tables(t)
    {
        w.key = t.key.get();
        w.key2 = t.key2.get();
        w.ipoin = t.ipoin.get();
        w.dlp = t.dlp.get();
        w.dsp = t.dsp.get();
        w.tm = t.tm.get();
        w.stp = t.stp.get();
        w.frq = t.frq.get();
        w.npoin = t.npoin.get();
        w.index = t.index.get();
        w.owner = t.owner.get();
    }
    WorkTablesLease(const WorkTablesLease&) = delete;
    WorkTablesLease& operator=(const WorkTablesLease&) = delete;
    ~WorkTablesLease()
    {
        clearhalf(w, 0);
        clearhalf(w, 1);
        clearbounds(w);
        if (w.topPeak > kKeptPaths || w.indexPeak > kIndexStart) {
            tables.stp.reset();
            tables.frq.reset();
            tables.npoin.reset();
            tables.index.reset();
            tables.owner.reset();
        }
    }
};

// One daughter of a node: the node key, the arc length and the number of
// allocations that lead there with that length.
struct Daughter {
    std::int32_t key;
    double arc;
    double mult;
    int r[kMaxKeyRows + 1];
};

// Generates the daughters of node r[1..nro] when a column of total c is
// allocated. Rows with equal totals are interchangeable, so among them only
// non-increasing allocations are generated, each counted with the number of
// its rearrangements.
void f7xact(const Work& w, const int* r, int c, std::vector<Daughter>& out)
{
    out.clear();
    const int n = w.nro;
    const double* fact = w.fact.data();
    static constexpr double kFactorial[] = {1, 1, 2, 6, 24, 120, 720};
    int cap[kMaxKeyRows + 2];
    cap[n + 1] = 0;
    for (int i = n; i >= 1; --i)
        cap[i] = cap[i + 1] + r[i];
    int x[kMaxKeyRows + 1];
    auto emit = [&] {
        Daughter d;
        double lx = 0.0;
        double mult = 1.0;
        int i = 1;
        while (i <= n) {
            int g = i;
            while (g + 1 <= n && r[g + 1] == r[i])
                ++g;
            if (g > i) {
                double m = kFactorial[g - i + 1];
                int run = 1;
                for (int k = i + 1; k <= g; ++k) {
                    if (x[k] == x[k - 1]) {
                        ++run;
                    } else {
                        m /= kFactorial[run];
                        run = 1;
                    }
                }
                m /= kFactorial[run];
                mult *= m;
            }
            i = g + 1;
        }
        for (int k = 1; k <= n; ++k) {
            lx += fact[x[k]];
            d.r[k] = r[k] - x[k];
        }
        isort(n, d.r);
        d.key = nodekey(w, d.r);
        d.arc = fact[c] - lx;
        d.mult = mult;
        out.push_back(d);
    };
    auto walk = [&](auto&& self, int i, int rem) -> void {
        if (i > n) {
            emit();
            return;
        }
        int top = std::min(r[i], rem);
        if (i > 1 && r[i] == r[i - 1])
            top = std::min(top, x[i - 1]);
        const int bottom = std::max(0, rem - cap[i + 1]);
        for (int v = top; v >= bottom; --v) {
            x[i] = v;
            self(self, i + 1, rem - v);
        }
    };
    walk(walk, 1, c);
}

// The network loop: stage k allocates column ico[k], from the largest column
// down; daughters with one column left are complete tables. Returns the
// accumulated p value, or a negative number after a failure.
long double f2xact(Work& w, FexactState& state, double obs, double dro, const std::function<bool()>& cancelled)
{
    const int n = w.nro;
    long double pre = 0.0L;
    int cur = 0;
    w.itop[0] = w.itop[1] = 0;
    w.nkeys[0] = w.nkeys[1] = 0;
    state.f5xact_itp = 0;
    clearindex(w);
    if (!f5xact(w, state, cur, nodekey(w, w.iro.data()), 0.0, 1.0))
        return -1.0L;

    std::vector<Daughter> daughters;
    std::vector<std::pair<double, double>> paths;
    std::vector<double> values;
    std::vector<long double> prefix;
    int r[kMaxKeyRows + 1];

    for (int k = w.nco; k >= 2; --k) {
        const int nxt = 1 - cur;
        // Only the next half's own slots: its slot 0 would be slot kLdkey of
        // the half still to be read.
        clearhalf(w, nxt);
        w.itop[nxt] = 0;
        w.nkeys[nxt] = 0;
        state.f5xact_itp = 0;
        clearindex(w);
        if (k - 1 >= 2)
            clearbounds(w);
        const double* stp = w.stp + static_cast<std::ptrdiff_t>(cur) * kLdstp;
        const double* frq = w.frq + static_cast<std::ptrdiff_t>(cur) * kLdstp;
        const std::int32_t* npoin = w.npoin + static_cast<std::ptrdiff_t>(cur) * kLdstp;

        // The nodes of this stage in slot order; each slot is emptied as it is read.
        std::vector<std::int32_t> order;
        order.swap(w.slots[cur]);
        std::sort(order.begin(), order.end());
        std::int32_t* curkey = w.key + cur * kLdkey;
        const std::int32_t* curpoin = w.ipoin + cur * kLdkey;
        for (const std::int32_t slot : order) {
            const std::int32_t kval = curkey[slot];
            curkey[slot] = kEmpty;
            const std::int32_t first = curpoin[slot];
            if (first == 0)
                continue;
            if (cancelled && cancelled()) {
                fail(state, kExactCancelled);
                return -1.0L;
            }
            decodekey(w, kval, r);
            paths.clear();
            for (std::int32_t e = first; e != 0; e = npoin[e])
                paths.emplace_back(stp[e], frq[e]);
            std::sort(paths.begin(), paths.end());
            const double v0 = paths.front().first;
            values.resize(paths.size());
            prefix.resize(paths.size() + 1);
            prefix[0] = 0.0L;
            for (std::size_t i = 0; i < paths.size(); ++i) {
                values[i] = paths[i].first;
                prefix[i + 1] = prefix[i] + static_cast<long double>(paths[i].second) *
                                                std::exp(static_cast<long double>(paths[i].first - v0));
            }

            f7xact(w, r, w.ico[static_cast<std::size_t>(k)], daughters);
            std::size_t count = 0;
            for (const Daughter& d : daughters) {
                if ((++count & 255u) == 0 && cancelled && cancelled()) {
                    fail(state, kExactCancelled);
                    return -1.0L;
                }
                double lo, hi, total;
                if (k - 1 == 1) {
                    lo = hi = total = f9xact(n, w.ico[1], d.r, w.fact.data());
                } else {
                    if (!nodebounds(w, state, d.key, d.r, k - 1, lo, hi))
                        return -1.0L;
                    total = f9xact(n, w.csum[static_cast<std::size_t>(k - 1)], d.r, w.fact.data());
                }
                // Paths whose every completion is not more probable than the observed table.
                const auto all = static_cast<std::size_t>(
                    std::upper_bound(values.begin(), values.end(), obs - d.arc - hi) - values.begin());
                if (all > 0)
                    pre += static_cast<long double>(d.mult) *
                           std::exp(static_cast<long double>(v0 + d.arc + total - dro)) * prefix[all];
                // Paths with some completions on either side go on.
                const auto some =
                    static_cast<std::size_t>(std::upper_bound(values.begin() + static_cast<std::ptrdiff_t>(all),
                                                              values.end(), obs - d.arc - lo) -
                                             values.begin());
                for (std::size_t i = all; i < some; ++i)
                    if (!f5xact(w, state, nxt, d.key, paths[i].first + d.arc, paths[i].second * d.mult))
                        return -1.0L;
            }
        }
        cur = nxt;
    }
    return pre;
}

} // namespace

void fexact(std::int32_t nrow, std::int32_t ncol, const TarrayII& table, std::int32_t ldtabl, double expect,
            double percnt, double emin, double& prt, double& pre, FexactState& state,
            const std::function<bool()>& cancelled)
{
    // The hybrid of asymptotic approximations is not built: always exact.
    (void)expect;
    (void)percnt;
    (void)emin;
    prt = 0.0;
    pre = 0.0;

    if (nrow > ldtabl) {
        fail(state, kExactLdtabl);
        return;
    }
    std::int64_t ntot = 0;
    for (int i = 1; i <= nrow; ++i)
        for (int j = 1; j <= ncol; ++j) {
            if (table[i][j] < 0) {
                fail(state, kExactNegative);
                return;
            }
            ntot += table[i][j];
        }
    if (ntot == 0) {
        fail(state, kExactAllZero);
        return;
    }
    if (static_cast<std::int64_t>(nrow) * ncol > 40 || (static_cast<std::int64_t>(nrow) * ncol > 6 && ntot > 120)) {
        fail(state, kExactTooLargeForFisher);
        return;
    }
    if (ncol < 2) {
        fail(state, kExactNcol);
        return;
    }
    if (nrow < 2) {
        fail(state, kExactNrow);
        return;
    }

    // The log factorials alone would outgrow the work tables.
    if (ntot > kLdstp) {
        fail(state, kExactTooLarge);
        return;
    }

    try {
        Work w;
        const int n = static_cast<int>(ntot);
        w.fact.assign(static_cast<std::size_t>(n) + 2, 0.0);
        for (int k = 2; k <= n + 1; ++k)
            w.fact[static_cast<std::size_t>(k)] =
                w.fact[static_cast<std::size_t>(k) - 1] + std::log(static_cast<double>(k));

        // Margins; empty rows and columns take no part.
        std::vector<int> rows(1, 0), cols(1, 0);
        for (int i = 1; i <= nrow; ++i) {
            int s = 0;
            for (int j = 1; j <= ncol; ++j)
                s += table[i][j];
            rows.push_back(s);
        }
        for (int j = 1; j <= ncol; ++j) {
            int s = 0;
            for (int i = 1; i <= nrow; ++i)
                s += table[i][j];
            cols.push_back(s);
        }
        double cellterms = 0.0;
        for (int i = 1; i <= nrow; ++i)
            for (int j = 1; j <= ncol; ++j)
                cellterms += w.fact[static_cast<std::size_t>(table[i][j])];
        for (int i = static_cast<int>(rows.size()) - 1; i >= 1; --i)
            if (rows[static_cast<std::size_t>(i)] == 0)
                f8xact(rows, i);
        for (int j = static_cast<int>(cols.size()) - 1; j >= 1; --j)
            if (cols[static_cast<std::size_t>(j)] == 0)
                f8xact(cols, j);
        const int nr = static_cast<int>(rows.size()) - 1;
        const int nc = static_cast<int>(cols.size()) - 1;
        if (nr < 2 || nc < 2) {
            // One table only.
            prt = pre = 1.0;
            return;
        }
        // The smaller dimension makes the node vectors; the table is transposed
        // when needed, which changes no probability.
        if (nr <= nc) {
            w.iro = rows;
            w.ico = cols;
        } else {
            w.iro = cols;
            w.ico = rows;
        }
        w.nro = static_cast<int>(w.iro.size()) - 1;
        w.nco = static_cast<int>(w.ico.size()) - 1;
        isort(w.nro, w.iro.data());
        isort(w.nco, w.ico.data());
        // Observed length: sum over the stages' columns of ln c! less the cells'
        // ln n!; dro = ln N! - sum ln r! turns lengths into probabilities.
        double vobs = -cellterms;
        for (int j = 1; j <= w.nco; ++j)
            vobs += w.fact[static_cast<std::size_t>(w.ico[static_cast<std::size_t>(j)])];
        double dro = w.fact[static_cast<std::size_t>(n)];
        for (int i = 1; i <= w.nro; ++i)
            dro -= w.fact[static_cast<std::size_t>(w.iro[static_cast<std::size_t>(i)])];
        prt = std::exp(vobs - dro);
        w.csum.assign(static_cast<std::size_t>(w.nco) + 1, 0);
        for (int k = 1; k <= w.nco; ++k)
            w.csum[static_cast<std::size_t>(k)] =
                w.csum[static_cast<std::size_t>(k) - 1] + w.ico[static_cast<std::size_t>(k)];

        w.kyy.assign(static_cast<std::size_t>(w.nro) + 1, 0);
        std::int64_t mult = 1;
        for (int i = 1; i <= w.nro; ++i) {
            w.kyy[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(mult);
            mult *= w.iro[static_cast<std::size_t>(i)] + 1;
            if (mult > 2147483647) {
                fail(state, kExactHashKey);
                return;
            }
        }

        const WorkTablesLease lease{w, workTables()};

        const long double p = f2xact(w, state, vobs + kTol, dro, cancelled);
        if (p < 0.0L)
            return;
        pre = std::min(1.0, static_cast<double>(p));
    } catch (const std::bad_alloc&) {
        prt = 0.0;
        fail(state, kExactTooLarge);
    }
}

} // namespace univariate::fexact
