// Timings of the first stages of unitary associations on the synthetic data of
// tests/reference/ua_bench_data.py (1,000 taxa, 20 sections of 50 levels):
// levels with range completion and both horizon lists, and both variants of
// the taxon superposition matrix; the later stages from the cliques to the
// association table; Z4 cycles on random co-occurrence graphs of 60 and 400
// taxa with half of all pairs co-occurring; the whole computation of Compute.
// The same data are timed in Python by
//   /usr/bin/python3 tests/reference/ua_superpos.py --bench tests/data/stratigraphy/ua_bench.txt
//   PYTHONPATH=tests/reference /usr/bin/python3 tests/reference/ua_graphs.py --bench 60 0.5 7
// The statistics and plots after a computation on the same data; the script
// times its statistics on a random state of the sizes reported here:
//   /usr/bin/python3 tests/reference/ua_stats.py --bench N S horizons levels cliques associations contradictions

#include "common/testdata.h"
#include "base/platformrandom.h"
#include "graph/core/grcontext.h"
#include "stratigraphy/conop.h"
#include "stratigraphy/radiocarbon.h"
#include "stratigraphy/uacliques.h"
#include "stratigraphy/uaplots.h"
#include "stratigraphy/uastats.h"
#include "stratigraphy/uacompute.h"
#include "stratigraphy/uasequence.h"
#include "stratigraphy/uaz4.h"
#include "stratigraphy/unitary.h"

#include "graph/core/output.h"
#include "graph/render/qtcanvas.h"
#include "stratigraphy/stratchart.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace ua = stratigraphy::unitary;

// Columns of the taxon matrix. The data file's taxon numbers index a row directly, so they must
// lie between 1 and this value.
constexpr int kTaxa = 1000;

// Reads the file into one matrix row per data line, with a 1 in the column of each taxon found
// there. Rows keep the order of the file, and the section number of each goes into group1nums.
numlib::Tmyarray benchData()
{
    std::ifstream in(std::string(ORVO_TEST_DATA) + "/stratigraphy/ua_bench.txt");
    std::vector<std::vector<int>> rows;
    std::vector<int> sections;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ls(line);
        int s = 0, l = 0, t = 0;
        // The second number is read only to move the stream past it. Whatever follows on the line,
        // up to its end, is a taxon number.
        ls >> s >> l;
        sections.push_back(s);
        rows.emplace_back();
        while (ls >> t)
            rows.back().push_back(t);
    }
    numlib::Tmyarray a;
    a.numrows = static_cast<int>(rows.size());
    a.numcolumns = kTaxa;
    // Rows and columns count from 1, hence the extra row and column. group1nums has the same
    // filler at index 0, while `rows` and `sections` count from 0, which is why r - 1 appears
    // below.
    a.arr = TarrayDD(a.numrows + 1, kTaxa + 1);
    a.group1nums.assign(rows.size() + 1, 0);
    // Names for sections 1 to 20. The count is repeated as the length of the selection lists in
    // horizons(), BM_Compute and computed(), so a data file with another number of sections needs
    // all of them changed.
    for (int s = 1; s <= 20; ++s)
        a.group1names.push_back(std::string(1, 'S').append(std::to_string(s)));
    for (int r = 1; r <= a.numrows; ++r) {
        a.group1nums[static_cast<std::size_t>(r)] = sections[static_cast<std::size_t>(r - 1)];
        a.rownames.push_back("L" + std::to_string(r));
        for (int t : rows[static_cast<std::size_t>(r - 1)])
            a.arr[r][t] = 1.0;
    }
    return a;
}

// Runs the stages up to both horizon lists on a fresh state. Each stage works on what the ones
// before it left in `s`, so their order is fixed.
ua::UaState horizons(const numlib::Tmyarray& a)
{
    ua::UaState s;
    ua::buildlevels(s, a, std::vector<bool>(20, true));
    ua::origtaxa(s);
    ua::completeranges(s, kTaxa);
    // The number of levels is taken from the state at this point, so this call can't move ahead of
    // buildlevels.
    ua::local_maximal_horizons(s, static_cast<int>(s.BGA.size()), kTaxa);
    ua::residual_maximal_horizons(s, kTaxa);
    return s;
}

// Taxon t has its name at index t - 1, so "T1" is at 0 and "T1000" at 999.
std::vector<std::string> names()
{
    std::vector<std::string> n;
    for (int t = 1; t <= kTaxa; ++t)
        n.push_back(std::string(1, 'T').append(std::to_string(t)));
    return n;
}

void BM_LevelsAndHorizons(benchmark::State& state)
{
    // The file is read and parsed before the loop, so the figure covers the stages alone.
    const auto a = benchData();
    for (auto _ : state)
        benchmark::DoNotOptimize(horizons(a).BGC.size());
}
BENCHMARK(BM_LevelsAndHorizons)->Unit(benchmark::kMillisecond);

void BM_SuperpositionsFast(benchmark::State& state)
{
    const auto base = horizons(benchData());
    const auto n = names();
    for (auto _ : state) {
        // The stage writes its matrix into the state, so each pass starts from a copy of the
        // prepared one. The copy is made inside the loop and is part of the time.
        ua::UaState s = base;
        ua::makematrix_A_fast(s, kTaxa, n);
        // Handing over one cell of the result keeps the compiler from dropping the matrix as
        // unused.
        benchmark::DoNotOptimize(s.BGD[1][2]);
    }
}
BENCHMARK(BM_SuperpositionsFast)->Unit(benchmark::kMillisecond);

void BM_SuperpositionsWithLinks(benchmark::State& state)
{
    auto base = horizons(benchData());
    // Done before the loop, so that every copy of the state carries the default-constructed
    // markerlinklist into makematrix_A.
    base.markerlinklist.emplace();
    const auto n = names();
    for (auto _ : state) {
        ua::UaState s = base;
        ua::makematrix_A(s, kTaxa, n);
        benchmark::DoNotOptimize(s.BGD[1][2]);
    }
}
BENCHMARK(BM_SuperpositionsWithLinks)->Unit(benchmark::kMillisecond);

void BM_CliquesToAssociations(benchmark::State& state)
{
    auto base = horizons(benchData());
    // The superposition matrix is an input of the cliques and is timed by the benchmarks above, so
    // it is made once here, outside the loop.
    ua::makematrix_A_fast(base, kTaxa, names());
    for (auto _ : state) {
        ua::UaState s = base;
        ua::maximal_cliques(s, kTaxa);
        ua::makematrix_h(s, kTaxa);
        ua::connexe(s, kTaxa);
        // Only a return value of 0 lets the later stages run. With any other value the pass ends
        // here, and the counters below show what the state holds by then.
        if (ua::maximumpath(s, kTaxa, 0) == 0) {
            ua::continuity(s, kTaxa);
            ua::insertedge(s, kTaxa);
            ua::residualarcs(s, kTaxa);
            ua::correlate(s);
            ua::reproducibility(s);
            ua::computeBp(s);
            ua::reducebiozones(s);
            ua::prepareUA(s, kTaxa);
        }
        state.counters["cliques"] = static_cast<double>(s.BGE.size());
        state.counters["associations"] = static_cast<double>(s.BGI.size());
    }
}
BENCHMARK(BM_CliquesToAssociations)->Unit(benchmark::kMillisecond);

// The whole computation as Compute runs it (every stage and Z4 cycles).
void BM_Compute(benchmark::State& state)
{
    stratigraphy::uacompute::Input in;
    // The matrix is built once and shared as const, so no pass can change what the next one
    // computes on.
    in.arr = std::make_shared<const numlib::Tmyarray>(benchData());
    in.selected.assign(20, true);
    for (auto _ : state) {
        const auto r = stratigraphy::uacompute::compute(in);
        // The number of associations is optional in the result; when there is none the counter
        // shows 0.
        state.counters["associations"] = static_cast<double>(r.associations.value_or(0));
    }
}
BENCHMARK(BM_Compute)->Unit(benchmark::kMillisecond);

// The state after a computation on the benchmark data.
const stratigraphy::uacompute::Result& computed()
{
    // Computed at the first call and kept until the program ends. The benchmark that asks first
    // waits for it ahead of its own loop, so it enters no timing, and the references taken into it
    // stay valid.
    static const stratigraphy::uacompute::Result r = [] {
        stratigraphy::uacompute::Input in;
        in.arr = std::make_shared<const numlib::Tmyarray>(benchData());
        in.selected.assign(20, true);
        return stratigraphy::uacompute::compute(in);
    }();
    return r;
}

// The values of the six statistics fills (the four-cycles per taxon come
// with the computation).
void BM_Statistics(benchmark::State& state)
{
    const auto& r = computed();
    const ua::UaState& base = *r.state;
    const int N = base.numspecies;
    namespace st = stratigraphy::uastats;
    for (auto _ : state) {
        // The sizes are added up so that the result of each fill is used and none of the calls can
        // be optimised away.
        std::size_t sink = st::cooccurrences(base, N).size();
        sink += st::localities(base, N).size();
        sink += st::diachronism(base, N).size();
        sink += st::cliqueLoads(base, N, r.z4.perTaxon).size();
        // Sorting works in place and the shared state is const, so each pass sorts its own copy
        // and meets the same unsorted order again.
        auto list = base.contralist;
        st::sortContradictions(list);
        sink += st::virtualEdges(base, N).size();
        benchmark::DoNotOptimize(sink);
    }
    state.counters["N"] = N;
    state.counters["S"] = base.numsections;
    state.counters["horizons"] = static_cast<double>(base.BGB.size());
    state.counters["levels"] = static_cast<double>(base.BGA.size());
    state.counters["cliques"] = static_cast<double>(base.BGE.size());
    state.counters["associations"] = static_cast<double>(base.BGI.size());
    state.counters["contradictions"] = static_cast<double>(base.contralist.size());
}
BENCHMARK(BM_Statistics)->Unit(benchmark::kMillisecond);

// The graph objects of the four plots: with the options a computation draws
// them with (0), and with every kind of arc and cycle shown (1).
void BM_Plots(benchmark::State& state)
{
    const ua::UaState& base = *computed().state;
    const int N = base.numspecies;
    const auto n = names();
    // The two Arg registrations below give one run with 0 and one with 1.
    const bool all = state.range(0) == 1;
    namespace up = stratigraphy::uaplots;
    for (auto _ : state) {
        // New contexts in each pass, so the object count is that of one drawing and doesn't grow
        // with the number of passes.
        graph::grcontext g1, g2, g3, g4;
        // Options not named here keep their defaults. cumulplot takes none, so its share is the
        // same in both runs.
        up::graphcliqplot(g1, base, {.cycles = all});
        up::graphreproplot(g2, base, {.merges = all});
        up::graphbioplot(g3, base, N, n, {.superpositions = all, .cycles = all});
        up::cumulplot(g4, base, N);
        state.counters["objects"] =
            static_cast<double>(g1.grobjects.size() + g2.grobjects.size() + g3.grobjects.size() + g4.grobjects.size());
    }
}
BENCHMARK(BM_Plots)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Declared ahead because the next benchmark uses it before its definition.
ua::IntMatrix randomCooccurrence(int n, double p, std::uint32_t seed);

// The biostratigraphic graph with S3 cycles on 300 taxa, half of all pairs
// co-occurring and the others superposed one way.
void BM_BiostratigraphicS3(benchmark::State& state)
{
    const int N = 300;
    ua::UaState s;
    s.BGD = randomCooccurrence(N, 0.5, 11);
    // Each pair that doesn't co-occur gets a 1 in just one of its two cells, chosen by the parity
    // of 7i + j. For (1, 2) the sum is 9, odd, so [1][2] is set; for (1, 3) it is 10, even, so
    // [3][1] is set. Testing [i][j] alone is enough because the matrix is symmetric up to here and
    // each pair is visited once.
    for (int i = 1; i <= N; ++i)
        for (int j = i + 1; j <= N; ++j)
            if (s.BGD[i][j] != -1)
                ((i * 7 + j) % 2 ? s.BGD[i][j] : s.BGD[j][i]) = 1;
    const std::vector<std::string> n(static_cast<std::size_t>(N), "t");
    for (auto _ : state) {
        graph::grcontext g;
        stratigraphy::uaplots::graphbioplot(g, s, N, n, {.s3 = true});
        state.counters["objects"] = static_cast<double>(g.grobjects.size());
    }
}
BENCHMARK(BM_BiostratigraphicS3)->Unit(benchmark::kMillisecond);

// A symmetric co-occurrence matrix with density p, drawn by the generator
// that ua_graphs.py --bench uses: x = x * 1664525 + 1013904223 (mod 2^32),
// (x >> 8) / 2^24 < p.
ua::IntMatrix randomCooccurrence(int n, double p, std::uint32_t seed)
{
    ua::IntMatrix D(n + 1, n + 1);
    for (int i = 1; i <= n; ++i) {
        // Every taxon co-occurs with itself. The diagonal takes no random number, which matters
        // for the sequence of draws.
        D[i][i] = -1;
        // One draw for each pair above the diagonal, row by row: 1,770 draws for 60 taxa. Another
        // order of the loops would give another graph from the same seed.
        for (int j = i + 1; j <= n; ++j) {
            seed = seed * 1664525u + 1013904223u;
            // The shift leaves 24 bits, so the quotient lies in [0, 1). From seed 7 the first draw
            // is 1025555898, shifted 4006077, divided about 0.239, so with p = 0.5 taxa 1 and 2
            // co-occur.
            if (static_cast<double>(seed >> 8) / 16777216.0 < p)
                D[i][j] = D[j][i] = -1;
        }
    }
    return D;
}

void BM_Z4(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    // Density and seed repeat the script's "0.5 7", so at 60 taxa both programs search the same
    // graph; a change here must be made there too.
    const ua::IntMatrix D = randomCooccurrence(n, 0.5, 7);
    for (auto _ : state) {
        const ua::Z4Result r = ua::computeZ4(D, n, 10000);
        state.counters["cycles"] = static_cast<double>(r.count);
    }
}
BENCHMARK(BM_Z4)->Arg(60)->Arg(400)->Unit(benchmark::kMillisecond);

// Constrained optimisation on tests/data/stratigraphy/conop_bench.txt (20
// sections, 75 taxa, 150 events, 100 random admissible sequences written by
// tests/reference/conop.py): the penalty of each sequence, timed in Python by
//   /usr/bin/python3 tests/reference/conop.py bench tests/data/stratigraphy/conop_bench.txt
// and whole Computes on the same data with the default parameters (300 steps
// of 20 trials) and with 1,000 steps of 100 trials.
struct ConopBench {
    // One row per section and two columns per taxon, both counted from 1.
    numlib::Tmyarray arr;
    // Each sequence has a filler at index 0 and its events from index 1.
    std::vector<TarrayI> sequences;
    // The script's sum of the penalties of all sequences, against which BM_ConopPenalty checks its
    // own.
    double total = 0;
};

const ConopBench& conopBench()
{
    static const ConopBench data = [] {
        ConopBench d;
        std::ifstream in(std::string(ORVO_TEST_DATA) + "/stratigraphy/conop_bench.txt");
        std::string line;
        // Skips the leading comment lines and leaves the first other line in `line`, which is the
        // header with the three sizes. The empty body is intended.
        while (std::getline(in, line) && line[0] == '#') {
        }
        std::istringstream head(line);
        int nsct = 0, nspc = 0, nseq = 0;
        head >> nsct >> nspc >> nseq;
        d.arr.numrows = nsct;
        d.arr.numcolumns = 2 * nspc;
        d.arr.arr = TarrayDD(nsct + 1, 2 * nspc + 1);
        // From here on values are read with >>, so line breaks no longer count, only the order:
        // matrix, sequences, a word, the total.
        for (int i = 1; i <= nsct; ++i)
            for (int j = 1; j <= 2 * nspc; ++j)
                in >> d.arr.arr[i][j];
        for (int j = 1; j <= 2 * nspc; ++j)
            d.arr.colnames.push_back("T" + std::to_string(j));
        for (int s = 0; s < nseq; ++s) {
            TarrayI p(static_cast<std::size_t>(2 * nspc + 1), 0);
            for (int e = 1; e <= 2 * nspc; ++e)
                in >> p[static_cast<std::size_t>(e)];
            d.sequences.push_back(std::move(p));
        }
        // The word in front of the total is read only to get past it.
        std::string tag;
        in >> tag >> d.total;
        return d;
    }();
    return data;
}

void BM_ConopPenalty(benchmark::State& state)
{
    const ConopBench& d = conopBench();
    stratigraphy::conop::Conop c;
    // The penalties are evaluated on the data loaded here, so this comes before any FNABR call; it
    // is done once and not timed.
    c.readSelection(d.arr.arr, d.arr.numrows, d.arr.numcolumns);
    double total = 0;
    for (auto _ : state) {
        // Starts again at 0 in each pass, so that after the loop it holds the sum of one pass,
        // whatever the number of iterations.
        total = 0;
        for (const TarrayI& p : d.sequences) {
            double pen = 0;
            c.FNABR(p, pen);
            total += pen;
        }
        benchmark::DoNotOptimize(total);
    }
    // The comparison is exact, without tolerance: a change that moves the sum even in its last
    // digit turns the run into an error.
    if (total != d.total)
        state.SkipWithError("the penalties differ from the script's");
    // The rate is sequences times iterations over time, and kInvert turns it into seconds per
    // sequence. A pass of 0.5 ms over 100 sequences gives 5e-6, printed with the suffix u.
    state.counters["per_sequence_us"] =
        benchmark::Counter(static_cast<double>(d.sequences.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ConopPenalty)->Unit(benchmark::kMillisecond);

void BM_ConopCompute(benchmark::State& state)
{
    const ConopBench& d = conopBench();
    const stratigraphy::conop::Parameters p{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 400,
                                            0.95};
    for (auto _ : state) {
        // Seeded again before every run, so that each starts from the same random numbers and
        // doesn't depend on what was drawn earlier.
        base::platformRandom().setSeed(1);
        const auto r = stratigraphy::conop::simana(d.arr, p);
        benchmark::DoNotOptimize(r.BSTPEN);
    }
}
// The pairs are steps and trials. One iteration each, since a run is a whole optimisation.
BENCHMARK(BM_ConopCompute)->Args({300, 20})->Args({1000, 100})->Iterations(1)->Unit(benchmark::kMillisecond);

// 1,000 samples over IntCal20 (about 70 %) and Marine20 with delta R, from
// tests/data/stratigraphy/radiocarbon_bench.txt, calibrated with the level
// set; the same samples are timed in R by
//   Rscript tests/reference/radiocarbon.R bench
void BM_RadiocarbonSamples(benchmark::State& state)
{
    struct Row {
        stratigraphy::radiocarbon::Curve curve;
        double age, err, dr, sdr;
    };
    std::vector<Row> rows;
    std::ifstream in(std::string(ORVO_TEST_DATA) + "/stratigraphy/radiocarbon_bench.txt");
    std::string line, curve;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ls(line);
        // Zeroed first, so values missing at the end of a line stay 0.
        Row r{};
        ls >> curve >> r.age >> r.err >> r.dr >> r.sdr;
        // Any curve name other than "marine" means IntCal20.
        r.curve =
            curve == "marine" ? stratigraphy::radiocarbon::Curve::Marine20 : stratigraphy::radiocarbon::Curve::IntCal20;
        rows.push_back(r);
    }
    for (auto _ : state) {
        double sum = 0;
        for (const Row& r : rows) {
            const auto s = stratigraphy::radiocarbon::calibrate(r.curve, r.age, r.err, r.dr, r.sdr,
                                                                stratigraphy::radiocarbon::Format::BP1950);
            // The sum has no meaning of its own; it makes both the median and the intervals count
            // as used.
            sum += s.median + static_cast<double>(s.intervals.size());
        }
        benchmark::DoNotOptimize(sum);
    }
    // A file that can't be opened leaves no rows and the loop would time nothing, so the run is
    // marked as an error. The count must be exact: adding samples to the file means changing it
    // here.
    if (rows.size() != 1000)
        state.SkipWithError("radiocarbon_bench.txt not read");
}
BENCHMARK(BM_RadiocarbonSamples)->Unit(benchmark::kMillisecond);

} // namespace

// --- The stratigraphic chart: nine panels, one of every type, of 10,000 rows
// each, redrawn on the bitmap and written as SVG and PDF (in memory).

namespace chartbench {

namespace sc = stratigraphy::stratchart;

// The panels refer to their columns by number, so the chart is only of use together with these
// columns.
struct ChartData {
    numlib::Tcolumns columns;
    sc::Chart chart;
};

// Makes a text or a number column; `kind` picks the list of words or the formula. Text rows count
// from 0, number rows from 1 with a filler at index 0.
numlib::TcolumnP benchColumn(const std::string& name, int rows, bool text, int kind)
{
    auto c = std::make_unique<numlib::Tcolumn>();
    c->name = name;
    c->nall = rows;
    if (text) {
        c->datatype = "String";
        static const char* stages[] = {"Hettangian", "Sinemurian", "Toarcian", "Bajocian", "Oxfordian", "Tithonian"};
        static const char* rocks[] = {"SST", "SLT", "SLS", "CST", "CGL", "SHA", "LST", "IGN", "MIS"};
        c->strings = std::make_unique<StringList>();
        // Words come in runs, 50 rows for a stage and 40 for a rock, and then repeat. Index 120
        // gives 120 / 50 = 2, "Toarcian", or 120 / 40 = 3, "CST".
        for (int i = 0; i < rows; ++i)
            c->strings->push_back(kind == 0 ? stages[i / 50 % 6] : rocks[i / 40 % 9]);
        return c;
    }
    c->vec.assign(static_cast<std::size_t>(rows) + 1, 0.0);
    // Kind 0 is the row number, 1 a sine between 15 and 65, 2 a cosine between 5 and 35, and the
    // rest steps from 60 to 100: row 7 gives 60 + 2 * 10 = 80.
    for (int i = 1; i <= rows; ++i)
        c->vec[static_cast<std::size_t>(i)] = kind == 0   ? i
                                              : kind == 1 ? 40 + 25 * std::sin(i / 300.0)
                                              : kind == 2 ? 20 + 15 * std::cos(i / 500.0)
                                                          : 60 + i % 5 * 10;
    return c;
}

ChartData& chartData()
{
    static ChartData d = [] {
        constexpr int kRows = 10000;
        ChartData x;
        // The order of these columns counts, because the table below names them by number.
        x.columns.columnlist.push_back(benchColumn("level", kRows, false, 0));
        x.columns.columnlist.push_back(benchColumn("a", kRows, false, 1));
        x.columns.columnlist.push_back(benchColumn("b", kRows, false, 2));
        x.columns.columnlist.push_back(benchColumn("zone", kRows, true, 0));
        x.columns.columnlist.push_back(benchColumn("rock", kRows, true, 1));
        x.columns.columnlist.push_back(benchColumn("width", kRows, false, 3));
        // One pair of column numbers per panel type, in the order of the types.
        const int data[9][2] = {{1, 1}, {2, 2}, {1, 1}, {1, 1}, {2, 2}, {1, 2}, {1, 2}, {3, 3}, {4, 5}};
        for (int type = 0; type < 9; ++type) {
            sc::Panel p;
            p.type = type;
            p.data = data[type][0];
            p.data2 = data[type][1];
            p.levels = type == 0;
            x.chart.graphs.push_back(p);
        }
        // The width depends on the panels, so it is set after all nine are added and before the
        // image is made from it.
        x.chart.chartwidth = x.chart.widthOfPanels();
        x.chart.depth = true;
        double bottom = 0, top = 0;
        // Fills `bottom` and `top` from the chart and its columns; both go into the chart before
        // its first drawing.
        sc::bracketlevels(x.chart, &x.columns, bottom, top);
        x.chart.bottomlevel = bottom;
        x.chart.toplevel = top;
        QImage image(x.chart.chartwidth, x.chart.chartheight, QImage::Format_ARGB32_Premultiplied);
        graph::QtCanvas canvas(image);
        // The only drawing with `true`. It happens while the shared chart is being set up, so the
        // benchmarks, which pass `false`, start from a chart drawn once already.
        sc::Renderer(x.chart, &x.columns, canvas).redrawchart(true);
        return x;
    }();
    return d;
}

void BM_ChartRedraw(benchmark::State& state)
{
    ChartData& d = chartData();
    QImage image(d.chart.chartwidth, d.chart.chartheight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        graph::QtCanvas canvas(image);
        sc::Renderer(d.chart, &d.columns, canvas).redrawchart(false);
    }
}
BENCHMARK(BM_ChartRedraw)->Unit(benchmark::kMillisecond);

// One panel of the nine, alone.
void BM_ChartPanel(benchmark::State& state)
{
    ChartData& d = chartData();
    // A copy, because the other benchmarks need the shared chart with its nine panels.
    sc::Chart one = d.chart;
    one.graphs = {d.chart.graphs[static_cast<std::size_t>(state.range(0))]};
    // Only panel 0 has this flag set, so the line makes a difference for that one alone.
    one.graphs[0].levels = false;
    // Worked out again for the single panel, before the image takes its size from it.
    one.chartwidth = one.widthOfPanels();
    QImage image(one.chartwidth, one.chartheight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        graph::QtCanvas canvas(image);
        sc::Renderer(one, &d.columns, canvas).redrawchart(false);
    }
    // The panels were added in the order of their types, so the index of the panel is also that of
    // its type name.
    state.SetLabel(sc::kTypeNames[static_cast<std::size_t>(state.range(0))]);
}
BENCHMARK(BM_ChartPanel)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

void BM_ChartExport(benchmark::State& state)
{
    ChartData& d = chartData();
    QImage image(d.chart.chartwidth, d.chart.chartheight, QImage::Format_ARGB32_Premultiplied);
    std::size_t bytes = 0;
    for (auto _ : state) {
        graph::QtCanvas canvas(image);
        // 0 writes SVG and 1 PDF. The renderer gets a pointer to the writer in use and null for
        // the other; building the final text is part of the time.
        if (state.range(0) == 0) {
            graph::SvgWriter svg;
            sc::Renderer(d.chart, &d.columns, canvas, {&svg, nullptr}).redrawchart(false);
            bytes = svg.text().size();
        } else {
            graph::PdfWriter pdf;
            sc::Renderer(d.chart, &d.columns, canvas, {nullptr, &pdf}).redrawchart(false);
            bytes = pdf.text().size();
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ChartExport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace chartbench

int main(int argc, char** argv)
{
    // Qt chooses its platform while the application object is constructed, so this must come
    // first. A value already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must exist before the chart benchmarks paint text. It also takes Qt's own options out of
    // argv, so the benchmark library then parses what remains.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
