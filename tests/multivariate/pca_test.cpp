// Principal components against R's prcomp (eigenvalues, loadings after the
// sign rule, scores, group modes, supplementary correlations, loadings as
// correlations), the sphericity report against psych, the broken stick
// against vegan, the bootstrap against a NumPy run of the same generator, the
// iterative imputation on a rank-2 matrix made in R, and the failures.

#include "pcadata.h"

#include "base/messages.h"
#include "base/platformrandom.h"
#include "common/tolerance.h"
#include "multivariate/pca.h"
#include "numlib/reportwriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pca = multivariate::pca;
using mvtest::PcaReference;

namespace {

// The id is the key into the reference table, so it must stay in step with that table; the tests
// also branch on it. The input is a function, which means the data are made when the case runs and
// not when the list is built.
struct Case {
    int id;
    const char* name;
    pca::Input (*input)();
    pca::Options options;
};

// A plain function without parameters is needed here, because default arguments are not part of a
// function pointer's type and mvtest::iris itself wouldn't fit Case::input.
pca::Input irisAll()
{
    return mvtest::iris();
}
pca::Input irisGroups()
{
    return mvtest::iris({0, 1, 2, 3}, true);
}
pca::Input usa()
{
    return mvtest::usarrests();
}

// envn counts supplementary variables from the first column on: envn = 1 takes column 1 out of the
// analysis and correlates it with the scores.
pca::Options opts(pca::MatrixType m, pca::GroupMode g = pca::GroupMode::Disregard, int envn = 0)
{
    pca::Options o;
    o.matrix = m;
    o.groups = g;
    o.envn = envn;
    return o;
}

// Ten copies each of (1, 0), (-1, 0), (0, 1), (0, -1): a perfectly spherical cloud.
pca::Input sphere()
{
    pca::Input in;
    in.M = 40;
    in.N = 2;
    in.arr = TarrayDD(41, 3);
    const double points[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // Integer division picks the point: rows 1 to 10 get (1, 0), rows 31 to 40 get (0, -1). Each
    // column then sums to 0 with a sum of squares of 20, and the cross product is 0, so both
    // directions have the same variance.
    for (int i = 1; i <= 40; ++i)
        for (int j = 1; j <= 2; ++j)
            in.arr[i][j] = points[(i - 1) / 10][j - 1];
    in.colnames = {"x", "y"};
    return in;
}

pca::Input set12x4()
{
    return mvtest::inputOf(testutil::readRefTable(testutil::dataPath("multivariate/pca_sphere12x4.csv")), {0, 1, 2, 3});
}

const pca::MatrixType kCov = pca::MatrixType::VarCovar;
const pca::MatrixType kCor = pca::MatrixType::Correlation;

// Ids 6 and 8 are the between-group cases and id 9 the supplementary one; the comparison with the
// reference relies on these numbers.
const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        {1, "iris covariance", irisAll, opts(kCov)},
        {2, "iris correlation", irisAll, opts(kCor)},
        {3, "USArrests covariance", usa, opts(kCov)},
        {4, "USArrests correlation", usa, opts(kCor)},
        {5, "iris within covariance", irisGroups, opts(kCov, pca::GroupMode::Within)},
        {6, "iris between covariance", irisGroups, opts(kCov, pca::GroupMode::Between)},
        {7, "iris within correlation", irisGroups, opts(kCor, pca::GroupMode::Within)},
        {8, "iris between correlation", irisGroups, opts(kCor, pca::GroupMode::Between)},
        {9, "iris Sepal.Length supplementary", irisAll, opts(kCov, pca::GroupMode::Disregard, 1)},
    };
    return all;
}

// Runs the computation with its messages caught. Without a sink of the caller's they land in the
// local one and are dropped. The local sink is declared before the scope, so it is destroyed after
// the scope has let go of it.
pca::Result run(const pca::Input& in, const pca::Options& o, base::RecordingSink* sink = nullptr)
{
    base::RecordingSink local;
    base::ScopedMessageSink scope(sink ? *sink : local);
    return pca::compute(in, o);
}

} // namespace

TEST(Pca, AgreesWithPrcompOnEveryCase)
{
    const PcaReference ref;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const pca::Input in = c.input();
        const pca::Result r = run(in, c.options);
        ASSERT_TRUE(r.error.empty()) << r.error;
        const int p = r.p;
        // The three iris species give three group means, and three points around their common mean
        // span at most two directions. The between-group cases therefore keep 2 components instead
        // of p.
        EXPECT_EQ(r.numcomp, (c.id == 6 || c.id == 8) ? 2 : p);
        testutil::WorstRow eig("eigenvalues", 1e-10), load("loadings", 1e-10), score("scores", 1e-10),
            corr("loadings as correlations", 1e-10);
        for (int k = 1; k <= r.numcomp; ++k) {
            // Eigenvalues are compared relative to their size, because they differ widely between
            // the data sets. Loadings and correlations lie between -1 and 1 and get an absolute
            // limit.
            eig.addRel("k " + std::to_string(k), r.d[static_cast<std::size_t>(k)],
                       ref.at(c.id, mvtest::Eigenvalue, k, 1));
            for (int j = 1; j <= p; ++j) {
                load.addAbs(std::to_string(j) + "," + std::to_string(k), r.V[j][k],
                            ref.at(c.id, mvtest::Loading, j, k));
                const double rc = pca::loadingcorrelation(r, j, k);
                corr.addAbs(std::to_string(j) + "," + std::to_string(k), rc,
                            ref.at(c.id, mvtest::LoadingCorrelation, j, k));
                // The small excess over 1 leaves room for rounding when a variable lies almost
                // wholly on one component.
                EXPECT_LE(std::fabs(rc), 1 + 1e-12);
            }
            for (int i = 1; i <= r.M; ++i) {
                // The error is absolute for scores up to 1 in size and relative above that: an
                // expected -5 missed by 1e-10 counts as 2e-11. Scores near 0 would otherwise fail
                // on rounding alone.
                const double expected = ref.at(c.id, mvtest::Score, i, k);
                score.add("row " + std::to_string(i) + " k " + std::to_string(k), pca::score(r.arr, r.V, p, i, k),
                          expected,
                          std::fabs(pca::score(r.arr, r.V, p, i, k) - expected) / std::max(1.0, std::fabs(expected)));
            }
        }
        // The checks stand after the loops, so each quantity is judged once per case and not cell
        // by cell.
        EXPECT_TRUE(eig.check());
        EXPECT_TRUE(load.check());
        EXPECT_TRUE(score.check());
        EXPECT_TRUE(corr.check());
        if (c.id == 9) {
            ASSERT_EQ(r.envn, 1);
            for (int k = 1; k <= r.numcomp; ++k)
                EXPECT_TRUE(testutil::nearAbs(r.envcorr[1][k], ref.at(9, mvtest::Supplementary, 1, k), 1e-10)) << k;
        }
    }
}

TEST(Pca, SummaryPercentagesAndSignRule)
{
    // The summary rows on iris: 2.9185 / 72.962 ... under "Correlation".
    const pca::Result r = run(mvtest::iris(), opts(kCor));
    // Under correlation each of the four variables has variance 1, so the total is 4 and the first
    // share is 2.9185 / 4 = 72.962 percent. The four percentages add up to 100 apart from
    // rounding.
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"2.9185", "72.962"}, {"0.91403", "22.851"}, {"0.146757", "3.6689"}, {"0.0207148", "0.51787"}};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(numlib::num(r.d[static_cast<std::size_t>(k)], 6), rows[static_cast<std::size_t>(k - 1)].first);
        EXPECT_EQ(numlib::num(100 * r.d[static_cast<std::size_t>(k)] / r.total, 5),
                  rows[static_cast<std::size_t>(k - 1)].second);
    }
    // Reversing the columns leaves every loading vector with a non-negative
    // sum and the scores unchanged.
    pca::Input reversed = mvtest::iris({3, 2, 1, 0});
    // An eigenvector is fixed only up to its sign. The rule on the sum doesn't depend on the
    // column order, so both runs must choose the same sign, and the scores can be compared without
    // taking absolute values.
    const pca::Result back = run(reversed, opts(kCor));
    for (int k = 1; k <= 4; ++k) {
        double sum = 0;
        for (int j = 1; j <= 4; ++j)
            sum += back.V[j][k];
        EXPECT_GE(sum, 0);
        // The step of 37 samples rows 1, 38, 75, 112 and 149.
        for (int i = 1; i <= 150; i += 37)
            EXPECT_NEAR(pca::score(back.arr, back.V, 4, i, k), pca::score(r.arr, r.V, 4, i, k), 1e-10);
    }
}

TEST(Pca, SphericityReportsEqualTheWrittenTexts)
{
    // The report's template filled by hand with the R values for iris (psych for
    // the correlation matrix, the formula of the sphericity test for var-covar).
    const std::string correlation = "<b>Bartletts\u00b4s sphericity test</b><br><br>"
                                    "<b>Determinant:</b><ind x=\"150\">0.0081096<br>"
                                    "<b><i>chi2</i>:</b><ind x=\"150\">706.96<br>"
                                    "<b><i>df</i>:</b><ind x=\"150\">6<br>"
                                    "<b><i>p</i> (spherical):</b><ind x=\"150\">1.9227E-149<br><br>"
                                    "<b>Kaiser-Meyer-Olkin measure</b><br><br>"
                                    "<b><i>KMO</i>:</b><ind x=\"150\">0.54008 (\"mediocre\")<br><br>";
    // The whole text is compared, tags and line breaks included, so a change of the report's
    // wording or number format has to be made here as well.
    EXPECT_EQ(run(mvtest::iris(), opts(kCor)).sphericity, correlation);
    const std::string covariance =
        "<b>Bartletts\u00b4s sphericity test</b><br><br>"
        "Warning: Bartlett\u00b4s test on the var-covar matrix is unconventional, see the Orvo manual<br>"
        "<b>Determinant:</b><ind x=\"150\">0.0011197<br>"
        "<b><i>chi2</i>:</b><ind x=\"150\">1008.4<br>"
        "<b><i>df</i>:</b><ind x=\"150\">9<br>"
        "<b><i>p</i> (spherical):</b><ind x=\"150\">2.6035E-211<br><br>"
        "<b>Kaiser-Meyer-Olkin measure</b><br><br>"
        "KMO on the var-covar matrix is not supported<br>";
    EXPECT_EQ(run(mvtest::iris(), opts(kCov)).sphericity, covariance);

    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("multivariate/pca_sphericity_r.csv"));
    ASSERT_EQ(t.rows.size(), 6u);
    // Each row holds the id in field 0, the determinant in 1, chi2 in 2, p in 4 and KMO in 5.
    for (const auto& row : t.rows) {
        const int id = static_cast<int>(row[0]);
        // Ids 1 and 2 are iris, 3 and 4 USArrests, 5 the spherical cloud and 6 the twelve-row set.
        // Of these, 2 and 4 use the correlation matrix.
        const pca::Input in = id <= 2 ? mvtest::iris() : id <= 4 ? mvtest::usarrests() : id == 5 ? sphere() : set12x4();
        const bool correlation = id == 2 || id == 4;
        const pca::Result r = run(in, opts(correlation ? kCor : kCov));
        EXPECT_TRUE(testutil::nearRel(r.det, row[1], 1e-9)) << id;
        // The covariance cases have no KMO (0 in the table).
        if (!correlation)
            EXPECT_TRUE(std::isnan(r.kmo)) << id;
        else
            EXPECT_TRUE(testutil::nearAbs(r.kmo, row[5], 1e-9)) << id;
        // The spherical set's chi2 is 0 up to rounding (R: a few 1E-15).
        const std::string chi2 = id == 5 ? "0" : numlib::num(row[2]);
        // The search text runs from the label to the following tag, so the number has to match in
        // full: 706.9 would not be found in a report that says 706.96.
        EXPECT_NE(r.sphericity.find("chi2</i>:</b><ind x=\"150\">" + chi2 + "<br>"), std::string::npos) << id;
        EXPECT_NE(r.sphericity.find("(spherical):</b><ind x=\"150\">" + numlib::num(row[4]) + "<br>"),
                  std::string::npos)
            << id;
    }
}

TEST(Pca, KmoVerdictsAndSingularCases)
{
    // The values sit on the class limits, which belong to the higher class: 0.5 is already
    // "mediocre" and 0.8 already "excellent".
    for (const auto& [value, verdict] : std::vector<std::pair<double, const char*>>{
             {0.49, "unacceptable"}, {0.5, "mediocre"}, {0.7, "good"}, {0.8, "excellent"}}) {
        const std::string text = pca::sphericitytests(true, 0.5, value, 10, 3);
        EXPECT_NE(text.find(std::string("(\"") + verdict + "\")"), std::string::npos) << value;
    }
    // One component: no degrees of freedom, no p value, no message.
    {
        base::RecordingSink sink;
        base::ScopedMessageSink scope(sink);
        // With one variable both formulas for the degrees of freedom give 0: 1 * 0 / 2 for
        // correlation and 1 * 2 / 2 - 1 for covariance. The report then shows NA.
        for (const bool correlation : {false, true})
            EXPECT_NE(pca::sphericitytests(correlation, 0.5, 0, 10, 1).find("(spherical):</b><ind x=\"150\">NA<br>"),
                      std::string::npos);
        EXPECT_TRUE(sink.messages.empty());
    }
    // Fewer rows than variables: the determinant is 0, no test and no KMO
    // (not a KMO of 0 rated "unacceptable").
    pca::Input in;
    in.M = 3;
    in.N = 5;
    in.arr = TarrayDD(4, 6);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 5; ++j)
            in.arr[i][j] = std::sin(i * 1.3 + j * j * 0.7);
    in.colnames = {"a", "b", "c", "d", "e"};
    const pca::Result r = run(in, opts(kCor));
    ASSERT_TRUE(r.error.empty());
    // Centring three rows leaves at most two independent directions, so two components remain out
    // of five variables.
    EXPECT_EQ(r.numcomp, 2);
    EXPECT_TRUE(std::isnan(r.kmo));
    EXPECT_NE(r.sphericity.find("Non-positive determinant, could not compute Bartlett\u00b4s test"), std::string::npos);
    EXPECT_NE(r.sphericity.find("Singular correlation matrix, could not compute KMO"), std::string::npos);
    // The two messages above could stand beside a rating, so its absence is checked separately.
    EXPECT_EQ(r.sphericity.find("unacceptable"), std::string::npos);
    // A singular matrix: no measure either.
    TarrayDD twin(3, 3);
    // All four cells are 1, so the determinant is 1 * 1 - 1 * 1 = 0 and the matrix has no inverse
    // to build the measure from.
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j)
            twin[i][j] = 1;
    EXPECT_TRUE(std::isnan(pca::kmo(twin, 2)));
}

TEST(Pca, BrokenStickEqualsVegan)
{
    // Field 0 is the number of components asked for, field 1 the place in the result counted from
    // 1, and field 2 the expected value.
    for (const auto& row : testutil::readRefTable(testutil::dataPath("multivariate/pca_brokenstick_r.csv")).rows) {
        const TarrayE b = pca::brokenstick(static_cast<std::int32_t>(row[0]));
        EXPECT_TRUE(testutil::nearRel(b[static_cast<std::size_t>(row[1])], row[2], 1e-13)) << row[0] << " " << row[1];
    }
}

TEST(Pca, BootstrapEqualsTheNumPyRunOfTheSameGenerator)
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("multivariate/pca_bootstrap_numpy.csv"));
    // The id selects the rows of the reference table that belong to the run; the seed and B must
    // be the ones that table was made with.
    struct Run {
        int id;
        pca::Input input;
        pca::MatrixType matrix;
        int B;
        std::uint32_t seed;
    };
    // The third run has just 10 replicates, so a shift by one place in the sorted values would
    // move an interval bound visibly.
    const std::vector<Run> runs = {{1, mvtest::iris(), kCov, 1000, 12345},
                                   {2, mvtest::iris({0, 1}), kCor, 1000, 777},
                                   {3, mvtest::iris(), kCor, 10, 99}};
    for (const Run& rn : runs) {
        SCOPED_TRACE(rn.id);
        pca::Options o = opts(rn.matrix);
        o.bootn = rn.B;
        // The generator is shared by the whole program, so it is seeded immediately before each
        // run. A random draw in between would shift the sequence and with it every interval.
        base::platformRandom().setSeed(rn.seed);
        base::RecordingSink sink;
        const pca::Result r = run(rn.input, o, &sink);
        ASSERT_TRUE(r.error.empty()) << r.error;
        // The text after the check is evaluated only when the check fails, and then there is a
        // first message to show.
        EXPECT_TRUE(sink.messages.empty()) << sink.texts().front();
        ASSERT_TRUE(r.bootDone);
        testutil::WorstRow worst("intervals", 1e-10);
        for (const auto& row : t.rows) {
            if (static_cast<int>(row[0]) != rn.id)
                continue;
            const auto j = static_cast<int>(row[2]);
            const auto k = static_cast<int>(row[3]);
            const std::string name = std::to_string(j) + "," + std::to_string(k);
            // Kind 1 marks eigenvalue rows, which use k alone; the other rows are loadings of
            // variable j on component k. The last two fields are the lower and the upper bound.
            if (row[1] == 1) {
                worst.addAbs("eig lo " + name, r.booteiglo[static_cast<std::size_t>(k)], row[4]);
                worst.addAbs("eig hi " + name, r.booteighi[static_cast<std::size_t>(k)], row[5]);
            } else {
                worst.addAbs("load lo " + name, r.bootloadlo[j][k], row[4]);
                worst.addAbs("load hi " + name, r.bootloadhi[j][k], row[5]);
            }
        }
        EXPECT_TRUE(worst.check());
        // With two variables under correlation the loadings are 0.7071 in size whatever the
        // sample, and only their signs can change. Replicates left with the opposite sign to the
        // original vector would stretch the interval from about -0.7 to 0.7. A positive product of
        // the bounds shows that both have the same sign.
        if (rn.id == 2) {
            for (int j = 1; j <= 2; ++j)
                EXPECT_GT(r.bootloadlo[j][1] * r.bootloadhi[j][1], 0)
                    << "PC 1's interval of variable " << j << " excludes 0";
        }
    }
}

TEST(Pca, BootstrapPositionsProgressAndCancel)
{
    // B = 1: both bounds are the single replicate's value.
    pca::Options o = opts(kCov);
    o.bootn = 1;
    base::platformRandom().setSeed(5);
    const pca::Result one = run(mvtest::iris(), o);
    ASSERT_TRUE(one.bootDone);
    EXPECT_EQ(one.booteiglo[1], one.booteighi[1]);
    // The interval is in percent of the total variance, not in units of the eigenvalue: the first
    // covariance component of iris holds about 92 percent, while its eigenvalue is only about 4.2.
    EXPECT_GT(one.booteiglo[1], 50);

    // Progress moves at every replicate only when B is a multiple of 100;
    // otherwise it is asked at 0 for every replicate.
    for (const int B : {999, 1000}) {
        std::vector<std::int64_t> done;
        o.bootn = B;
        base::RecordingSink sink;
        base::ScopedMessageSink scope(sink);
        // Returning true lets the bootstrap go on. The number of calls must equal B in both cases,
        // so a cancel is possible at each replicate even when the reported position stays at 0.
        pca::compute(mvtest::iris(), o, [&](std::int64_t d, std::int64_t total) {
            EXPECT_EQ(total, B);
            done.push_back(d);
            return true;
        });
        ASSERT_EQ(done.size(), static_cast<std::size_t>(B));
        // The positions count from 0, so the last of 1000 replicates reports 999.
        EXPECT_EQ(done.back(), B == 1000 ? 999 : 0) << B;
    }
    o.bootn = 5000;
    int asked = 0;
    // The tenth call returns false. The count must then stay at 10, which shows that the run stops
    // at once and doesn't ask again.
    EXPECT_THROW(pca::compute(mvtest::iris(), o, [&](std::int64_t, std::int64_t) { return ++asked < 10; }),
                 base::Cancelled);
    EXPECT_EQ(asked, 10);
}

TEST(Pca, BootstrapWithGroupsIsRefusedAndTooLargeStoresAreRefused)
{
    pca::Options o = opts(kCov, pca::GroupMode::Within);
    o.bootn = 100;
    base::RecordingSink sink;
    const pca::Result r = run(mvtest::iris({0, 1, 2, 3}, true), o, &sink);
    // A refused bootstrap is not an error: the components are still computed, bootn is set back to
    // 0 and a single message tells the user.
    EXPECT_TRUE(r.error.empty());
    EXPECT_TRUE(r.bootRefused);
    EXPECT_EQ(r.bootn, 0);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{pca::kBootGroupsRefused});

    // 20 variables x 1,000,000 replicates would keep 3.4 GB of loadings.
    pca::Input wide;
    wide.M = 30;
    wide.N = 20;
    wide.arr = TarrayDD(31, 21);
    for (int i = 1; i <= 30; ++i)
        for (int j = 1; j <= 20; ++j) {
            wide.arr[i][j] = std::sin(i * 0.37 + j * j * 1.1);
            // The first call fills the list with 20 names; the later ones find it at that size and
            // change nothing.
            wide.colnames.resize(20, "v");
        }
    pca::Options big = opts(kCov);
    // At 8 bytes a value, 20 x 20 loadings for each of 1,000,000 replicates need 3.2 GB, and 20
    // eigenvalues for each add 0.16 GB. The refusal has to come before that memory is requested,
    // and the ordinary result still stands.
    big.bootn = pca::kMaxBootstrap;
    base::RecordingSink bigSink;
    const pca::Result refused = run(wide, big, &bigSink);
    EXPECT_TRUE(refused.error.empty());
    EXPECT_FALSE(refused.bootDone);
    EXPECT_EQ(bigSink.texts(), std::vector<std::string>{pca::kBootTooLarge});
}

TEST(Pca, FailuresAndTheirTexts)
{
    pca::Input in;
    in.M = 4;
    in.N = 3;
    in.arr = TarrayDD(5, 4);
    in.colnames = {"x", "y", "z"};
    // Entry 0 is unused, as rows count from 1: rows 1 and 2 are in group 1, rows 3 and 4 in group
    // 2.
    in.groups = TarrayI{0, 1, 1, 2, 2};
    in.ngroups = 2;
    in.groupnames = {"g1", "g2"};
    // The third column is 2 throughout, which makes it the constant column z that the cases below
    // run into.
    const double v[4][3] = {{1, 5, 2}, {2, 3, 2}, {4, 4, 2}, {7, 1, 2}};
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 3; ++j)
            in.arr[i][j] = v[i - 1][j - 1];
    // A constant column, named by its name (or, without one, its place in the
    // selection), also behind a supplementary column, within groups, and
    // when the iterated imputation meets it first (its message then given
    // once more by the sink).
    {
        pca::Input unnamed = in;
        // A name made of blanks counts as no name, and the message then gives the column's place
        // instead.
        unnamed.colnames[2] = " ";
        pca::Input gaps = in;
        gaps.arr[2][1] = MISSING;
        pca::Options iterative = opts(kCor);
        iterative.missing = pca::MissingMode::Iterative;
        // The text is the error returned in the result, while the messages are what the sink must
        // have received. They are kept apart because a zero variance is normally just returned;
        // the iterative case alone sends it to the sink too.
        const struct {
            pca::Input input;
            pca::Options options;
            std::string text;
            std::vector<std::string> messages;
        } cases[] = {
            {in, opts(kCor), "Zero variance in column z", {}},
            {unnamed, opts(kCor), "Zero variance in column 3 of the selection", {}},
            {in, opts(kCor, pca::GroupMode::Disregard, 1), "Zero variance in column z", {}},
            {in, opts(kCor, pca::GroupMode::Within), "Zero variance in column z", {}},
            {gaps, iterative, "Zero variance in column z", {"Zero variance in column z"}},
        };
        for (const auto& c : cases) {
            base::RecordingSink sink;
            EXPECT_EQ(run(c.input, c.options, &sink).error, c.text);
            EXPECT_EQ(sink.texts(), c.messages) << c.text;
        }
    }
    EXPECT_EQ(run(in, opts(kCor)).sphericity, pca::kSphericityFailed);
    // A column with no value at all, before any imputation.
    pca::Input empty = in;
    for (int i = 1; i <= 4; ++i)
        empty.arr[i][2] = MISSING;
    // The missing column is reported under covariance as well, where a constant column would be
    // allowed.
    EXPECT_EQ(run(empty, opts(kCov)).error, "No values for variable y");
    // A group without values of a column gets the imputed column mean, so
    // the group check finds values.
    pca::Input group = in;
    // Rows 3 and 4 are the whole of group 2. Both cells get the mean of the values left in column
    // x, (1 + 2) / 2 = 1.5, and are counted in nmiss.
    group.arr[3][1] = group.arr[4][1] = MISSING;
    const pca::Result imputed = run(group, opts(kCov, pca::GroupMode::Between));
    EXPECT_TRUE(imputed.error.empty()) << imputed.error;
    EXPECT_EQ(imputed.nmiss, 2);
    // Every column supplementary: no matrix is built.
    EXPECT_EQ(run(in, opts(kCov, pca::GroupMode::Disregard, 3)).error, pca::kTotalVarianceZero);
    // All columns constant under covariance.
    pca::Input flat = in;
    // Column 3 is constant already, so setting the first two to 3 leaves no variance anywhere.
    // Under covariance one constant column alone is no error.
    for (int i = 1; i <= 4; ++i)
        flat.arr[i][1] = flat.arr[i][2] = 3;
    EXPECT_EQ(run(flat, opts(kCov)).error, pca::kTotalVarianceZero);
    // A constant supplementary variable: "Zero variance" and correlation 0.
    base::RecordingSink sink;
    // Supplementary variables are taken from the front, so the constant column has to move to
    // place 1, and its name with it.
    pca::Input supp = in;
    std::swap(supp.colnames[0], supp.colnames[2]);
    for (int i = 1; i <= 4; ++i)
        std::swap(supp.arr[i][1], supp.arr[i][3]);
    const pca::Result s = run(supp, opts(kCov, pca::GroupMode::Disregard, 1), &sink);
    ASSERT_TRUE(s.error.empty());
    // The correlation would be 0 / 0; it is set to 0, the message is sent and the analysis goes
    // on.
    EXPECT_EQ(s.envcorr[1][1], 0);
    EXPECT_TRUE(sink.contains(pca::kZeroVariance));
}

// Sixty copies of one column and a constant column: a rank-one covariance
// matrix whose decomposition must still converge. R: prcomp(cbind(matrix(
// c(1, 2, 4, 7, 11), 5, 60), 3))$sdev^2 gives 990 and then zeros (below 1e-27).
TEST(Pca, RepeatedAndConstantColumnsGiveTheirEigenvalues)
{
    pca::Input in;
    in.M = 5;
    in.N = 61;
    in.arr = TarrayDD(6, 62);
    const double x[5] = {1, 2, 4, 7, 11};
    for (int i = 1; i <= 5; ++i) {
        for (int j = 1; j <= 60; ++j)
            in.arr[i][j] = x[i - 1];
        in.arr[i][61] = 3;
    }
    for (int j = 1; j <= 61; ++j)
        in.colnames.push_back("c" + std::to_string(j));
    in.groups = TarrayI(6, 0);
    const pca::Result r = run(in, opts(pca::MatrixType::VarCovar));
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.p, 61);
    // The mean of x is 5 and the squared deviations are 16 + 9 + 1 + 4 + 36 = 66, so one column
    // has variance 66 / 4 = 16.5. Sixty equal columns put all of it on one component: 60 * 16.5 =
    // 990.
    EXPECT_NEAR(r.d[1], 990.0, 1e-10 * 990.0);
    // The other eigenvalues are 0 in theory. Their limit is tied to the largest one, about 1e-9
    // here, since rounding errors grow with the size of the matrix entries.
    for (int k = 2; k <= 61; ++k)
        EXPECT_NEAR(r.d[k], 0.0, 1e-12 * 990.0) << "eigenvalue " << k;
}

TEST(Pca, IterativeImputationRestoresARankTwoMatrix)
{
    // Each row holds the six true values first and then six flags, where 1 marks a cell to be
    // removed.
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("multivariate/pca_rank2_r.csv"));
    const int M = 30, p = 6;
    for (const bool correlation : {false, true}) {
        TarrayDD a(M + 1, p + 1);
        int removed = 0;
        for (int i = 1; i <= M; ++i)
            for (int j = 1; j <= p; ++j) {
                const auto& row = t.rows[static_cast<std::size_t>(i - 1)];
                // The flag of column j stands p fields after its value: for j = 1 the value is
                // field 0 and the flag field 6.
                const bool masked = row[static_cast<std::size_t>(p + j - 1)] == 1;
                a[i][j] = masked ? MISSING : row[static_cast<std::size_t>(j - 1)];
                removed += masked;
            }
        // A different count would mean that the table and the expected nmiss below no longer
        // belong together.
        ASSERT_EQ(removed, 9);
        std::int32_t nmiss = 0;
        int err = 0;
        // The matrix is completed in place, so it is built afresh for each matrix type; nmiss and
        // err are filled by the call.
        const std::int32_t passes = pca::iterate_missing(a, M, p, correlation, nmiss, err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(nmiss, 9);
        // The function returns 101 when it gives up without settling, so a smaller number means
        // that it converged.
        EXPECT_LT(passes, 101);
        // All cells are compared, not just the removed ones, so a change to a value that was
        // present would be noticed too.
        for (int i = 1; i <= M; ++i)
            for (int j = 1; j <= p; ++j)
                EXPECT_NEAR(a[i][j], t.rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)], 1e-4)
                    << i << "," << j << (correlation ? " correlation" : " covariance");
    }
}

TEST(Pca, IterativeImputationEdgeCases)
{
    // One variable: the cell gets the mean of the present values.
    TarrayDD one(5, 2);
    // With a single variable there is nothing to predict from, so the gap gets (1 + 4 + 7) / 3 =
    // 4.
    one[1][1] = 1, one[2][1] = MISSING, one[3][1] = 4, one[4][1] = 7;
    std::int32_t nmiss = 0;
    int err = 0;
    pca::iterate_missing(one, 4, 1, true, nmiss, err);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(one[2][1], 4, 1e-12);

    // Noise with a third of its cells missing does not settle in 101 passes.
    const int M = 12, p = 6;
    TarrayDD noise(M + 1, p + 1);
    // A cell is missing where i and j leave the same remainder on division by 5: row 1 loses
    // columns 1 and 6, row 2 column 2. The other cells hold the fractional part of a large sine
    // value, between 0 and 1 and without a structure that a few components could describe.
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= p; ++j)
            noise[i][j] = (i * 7 + j * 3) % 5 == 0 ? MISSING
                                                   : std::sin(i * 12.9898 + j * 78.233) * 43758.5453 -
                                                         std::floor(std::sin(i * 12.9898 + j * 78.233) * 43758.5453);
    EXPECT_EQ(pca::iterate_missing(noise, M, p, false, nmiss, err), 101);
}

TEST(Pca, IterativeImputationEqualsTheNumPyLoopOnAirquality)
{
    const testutil::RefTable data = testutil::readRefTable(testutil::dataPath("multivariate/airquality.csv"));
    const testutil::RefTable ref = testutil::readRefTable(testutil::dataPath("multivariate/pca_airquality_numpy.csv"));
    const auto M = static_cast<std::int32_t>(data.rows.size());
    for (const int correlation : {0, 1}) {
        SCOPED_TRACE(correlation);
        TarrayDD a(M + 1, 5);
        for (int i = 1; i <= M; ++i)
            for (int j = 1; j <= 4; ++j) {
                const double v = data.rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
                // The table reader gives NaN for an absent value, while the imputation looks for
                // MISSING, so the mark has to be translated.
                a[i][j] = std::isnan(v) ? MISSING : v;
            }
        std::int32_t nmiss = 0;
        int err = 0;
        const std::int32_t passes = pca::iterate_missing(a, M, 4, correlation == 1, nmiss, err);
        EXPECT_EQ(nmiss, 44);
        testutil::WorstRow worst("imputed cells", 1e-8);
        int cells = 0;
        for (const auto& row : ref.rows) {
            // The reference holds both matrix types in one table, told apart by field 0.
            if (static_cast<int>(row[0]) != correlation)
                continue;
            ++cells;
            // The number of passes is repeated in each reference row. It must match exactly, as a
            // different stopping point would also shift the imputed values.
            EXPECT_EQ(passes, static_cast<std::int32_t>(row[4]));
            const auto i = static_cast<int>(row[1]), j = static_cast<int>(row[2]);
            worst.addAbs(std::to_string(i) + "," + std::to_string(j), a[i][j], row[3]);
        }
        // This shows that the table covered each of the 44 gaps for this matrix type; without it,
        // an empty selection would pass.
        EXPECT_EQ(cells, 44);
        EXPECT_TRUE(worst.check());
    }
}

TEST(Pca, BootstrapEndsEarlyOnADegenerateReplicate)
{
    // A column whose spread rests on one row: a replicate without that row
    // has no variance under "Correlation". Two rows: a replicate drawing one
    // row twice has no variance at all. Each ends the bootstrap with its
    // message, the computation itself stands and no interval is filled.
    pca::Input spike;
    spike.M = 30;
    spike.N = 2;
    spike.arr = TarrayDD(31, 3);
    for (int i = 1; i <= 30; ++i) {
        // A replicate of 30 draws misses row 7 with a chance of (29/30)^30, about 0.36, so among
        // 200 replicates one without it is practically certain.
        spike.arr[i][1] = i == 7 ? 1 : 0;
        spike.arr[i][2] = std::sin(i * 1.7);
    }
    spike.colnames = {"spike", "wave"};
    pca::Input two = spike;
    // The array keeps its 31 rows, but with M = 2 just the first two data rows count. A replicate
    // draws the same row twice with a chance of one half.
    two.M = 2;
    struct Degenerate {
        pca::Input input;
        pca::MatrixType matrix;
        const char* text;
    };
    for (const Degenerate& c :
         std::vector<Degenerate>{{spike, kCor, "Zero variance in column spike in bootstrap replicate"},
                                 {two, kCov, pca::kBootTotalVarianceZero}}) {
        pca::Options o = opts(c.matrix);
        o.bootn = 200;
        base::platformRandom().setSeed(3);
        base::RecordingSink sink;
        const pca::Result r = run(c.input, o, &sink);
        EXPECT_TRUE(r.error.empty()) << r.error;
        EXPECT_FALSE(r.bootDone);
        // A single message is expected although many replicates would be degenerate, because the
        // first one ends the bootstrap.
        EXPECT_EQ(sink.texts(), std::vector<std::string>{c.text});
        // The interval array exists even though the bootstrap was given up, and it still holds 0.
        EXPECT_EQ(r.booteiglo[1], 0);
    }
}
