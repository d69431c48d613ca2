// The diversity bootstrap and permutation test draw their replicates in the
// serial order and compute the replicates' statistics on every core: on two
// BCI plots (integer counts, many ties, a missing cell in the permutation
// test) the limits and p values are the same on one thread and on eight,
// and the generator ends where it does after the one-thread run.

#include "bcidata.h"
#include "common/threads.h"

#include "base/platformrandom.h"
#include "diversity/divcompare.h"
#include "diversity/diversity.h"
#include "numlib/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace divthreads_test {

namespace da = diversity::alpha;

struct Case {
    std::string name;
    std::function<std::vector<double>()> run;
};

std::vector<Case> cases()
{
    const std::vector<TarrayE> bci = divtest::bciColumns();
    std::vector<Case> out;
    for (const auto type : {da::CiType::BootPercentiles, da::CiType::BootCentered})
        out.push_back(
            {type == da::CiType::BootPercentiles ? "bootstrap percentiles" : "bootstrap centred", [bci, type] {
                 numlib::setrandomseed(-31);
                 da::Options o;
                 o.ciType = type;
                 o.bootN = 999;
                 const da::Result r = da::compute({{bci[0], bci[1]}}, o);
                 EXPECT_EQ(r.error, "");
                 std::vector<double> v;
                 for (const auto& c : r.columns)
                     for (const auto& l : c.boot) {
                         v.push_back(l.lo);
                         v.push_back(l.hi);
                     }
                 v.push_back(numlib::randomuniform());
                 return v;
             }});
    out.push_back({"diversity permutation", [bci] {
                       namespace dp = diversity::divperm;
                       dp::Input in;
                       in.x1 = bci[2];
                       in.x2 = bci[3];
                       in.x2[5] = MISSING;
                       in.m = static_cast<std::int32_t>(in.x1.size()) - 1;
                       base::platformRandom().setSeed(32);
                       dp::Result r = dp::observe(in, {});
                       dp::permute(in, r);
                       EXPECT_EQ(r.error, "");
                       std::vector<double> v(r.p.begin(), r.p.end());
                       v.push_back(static_cast<double>(base::platformRandom().random(1 << 30)));
                       return v;
                   }});
    return out;
}

TEST(DiversityThreads, FiguresAndGeneratorAreTheSameOnOneThreadAndOnEight)
{
    for (const Case& c : cases()) {
        const auto [one, eight] = testutil::onOneAndEight(c.run);
        ASSERT_EQ(one.size(), eight.size()) << c.name;
        for (std::size_t k = 0; k < one.size(); ++k) {
            if (!(std::isnan(one[k]) && std::isnan(eight[k]))) {
                EXPECT_EQ(one[k], eight[k]) << c.name << " figure " << k;
            }
        }
    }
}

} // namespace divthreads_test
