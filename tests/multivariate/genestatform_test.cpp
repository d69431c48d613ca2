// The genetic sequence statistics window offscreen: the grid of a small
// alignment from the menu.

#include "common/controls.h"
#include "common/windowtest.h"

#include "multivariate/genestatform.h"
#include "multivariate/registration.h"
#include "ui/resultgrid.h"

namespace genestatform_test {

using testutil::control;

// Enters a four-site alignment into the sheet, opens the genetic statistics window from its menu
// entry, and compares the finished grid with values worked out by hand. Each sheet column is a
// site and each row a sequence, so the three sequences are read across the columns. The grid is
// read only once the form is idle and its size is confirmed.
class GenestatWindow : public testutil::WindowTest {};

TEST_F(GenestatWindow, GridFromTheMenu)
{
    // ACGT and GCGT as the sequence files code them, with a gap in a third sequence
    const std::vector<std::vector<double>> sites = {{1, 4, 1}, {3, 3, 3}, {4, 4, MISSING}, {2, 2, 2}};
    // Read across, the rows are A C G T, G C G T and A C gap T, with A=1, T=2, C=3 and G=4.
    for (int k = 0; k < 4; ++k)
        column(k + 1, "s" + std::to_string(k + 1), sites[static_cast<std::size_t>(k)]);
    select(1, 4, 3);
    auto* form = choose<TgenestatForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && idle(form));
    EXPECT_EQ(form->windowTitle(), "Genetic sequence statistics");
    EXPECT_EQ(form->helpPage(), "genestat.html");
    auto* grid = control<ui::ResultGrid>(form, "statGrid");
    ASSERT_EQ(grid->rowCount(), 13);
    ASSERT_EQ(grid->colCount(), 2);
    EXPECT_EQ(grid->colWidth(0), 160);
    // A pair is compared over the sites both sequences have: 1/4, 0/3 and 1/3 differ, so the mean
    // p is 0.1944. Jukes-Cantor, -3/4 ln(1 - 4p/3), gives 0.3041, 0 and 0.4408, with mean 0.2483.
    // The one difference is A against G, a transition, so Q is 0 and R has no value.
    const std::vector<std::pair<std::string, std::string>> want = {{"Total length", "4"},
                                                                   {"Polymorphic sites", "2"},
                                                                   {"Average gap", "0.3333"},
                                                                   {"Average A", "0.6667"},
                                                                   {"Average T or U", "1"},
                                                                   {"Average C", "1"},
                                                                   {"Average G", "1"},
                                                                   {"Average p dist", "0.1944"},
                                                                   {"Av. Jukes-Cantor d", "0.2483"},
                                                                   {"Max Jukes-Cantor d", "0.4408"},
                                                                   {"Av. transitions (P)", "0.1944"},
                                                                   {"Av. transversions (Q)", "0"},
                                                                   {"R=P/Q", "NA"}};
    for (int r = 0; r < 13; ++r) {
        // cellText takes the column first, then the row.
        EXPECT_EQ(grid->cellText(0, r), want[static_cast<std::size_t>(r)].first);
        EXPECT_EQ(grid->cellText(1, r), want[static_cast<std::size_t>(r)].second) << r;
    }
}

} // namespace genestatform_test
