/*
 * Checks a table of counts and draws it as tiles whose area is proportional to the count. The
 * table comes either as two columns, with rows as the other factor, or as one column with two or
 * three groupings that name the cell of each row. build first sums the grand total in a Painter,
 * then one of three layout functions walks the cells from the top left and passes positions and
 * sizes to it. The layouts rely on check having refused duplicate cells and negative counts.
 */
#include "plots/mosaic.h"

#include "base/format.h"
#include "base/messages.h"
#include "graph/core/areas.h"
#include "graph/core/scaling.h"
#include "graph/core/texts.h"
#include "plots/plotdata.h"

#include <set>
#include <tuple>

namespace plots::mosaic {

namespace {

// Names are looked up by numbers from 1 in a list that starts at 0; a number outside the list
// gives an empty caption.
std::string entry(const StringList& list, int i)
{
    return i >= 1 && static_cast<std::size_t>(i) <= list.size() ? list[static_cast<std::size_t>(i - 1)] : std::string();
}

// Rows and labels both count from 1 here, so r is used as it is. A row beyond the end of the
// labels counts as unlabelled.
int label(const TarrayI& nums, int r)
{
    return static_cast<std::size_t>(r) < nums.size() ? nums[static_cast<std::size_t>(r)] : MISSING_LABEL;
}

bool labelled(int v, int count)
{
    return v >= 1 && v <= count;
}

// A missing cell counts as 0, so it adds nothing to the totals and gets a tile of no height.
double count(const numlib::Tmyarray& arr, int r, int c)
{
    const double v = arr.arr[r][c];
    return v == MISSING ? 0 : v;
}

// Adds tiles, annotations and captions, keeping the grand total.
struct Painter {
    graph::grcontext& g;
    const Options& options;
    TarrayCol colours;
    // Must hold the full sum before the first tile: the layouts take their shares from it, and
    // tile draws nothing while it is 0.
    double total = 0;

    // One tile from (x, y) of width w and height h holding `value`; moves y down.
    void tile(double x, double& y, double w, double h, double value, int colour)
    {
        // A zero count still gives a flat tile unless hideZero is set, while a strip without width
        // gives none. In percent mode 12 out of 48 is written as 25.
        if (!(options.hideZero && h <= 0) && w > 0 && total > 0) {
            graph::addrect(g, x, y, x + w, y - h, 1, colours[static_cast<std::size_t>(colour)], false, false);
            std::string text;
            if (options.annotation == Annotation::Given)
                text = base::formatGeneral(value, 15);
            else if (options.annotation == Annotation::Percent)
                text = base::formatGeneral(value * 100 / total, 3);
            if (!text.empty())
                graph::addtext(g, x + w / 2 - 3, y - h / 2 + 1, 2, graph::kBlack, text, true);
        }
    }
    void caption(double x, double y, const std::string& text) { graph::addtext(g, x, y, 1, graph::kBlack, text, true); }
    // The caption of the row band from y down to y - h, centred on the band;
    // none for a band that "Hide zero cells" leaves empty.
    void rowCaption(double x, double y, double h, const std::string& text)
    {
        if (!(options.hideZero && h <= 0))
            graph::addtextrot(g, x, y - h / 2, 2, graph::kPinCentred, graph::kBlack, text);
    }
};

// A share of a total that may be 0 (then nothing).
double share(double part, double whole)
{
    return whole > 0 ? part * 100 / whole : 0;
}

// Each column becomes a strip as wide as its share of the total, cut into rows by their share of
// the column. Totals of 30 and 10 give widths 75 and 25, and a cell of 12 in the first is 40 high.
// With d = 2 the second strip starts at x = 77.
void twoColumns(Painter& p, const numlib::Tmyarray& arr, double d)
{
    const int N1 = arr.numrows, N2 = 2;
    double x = 0;
    for (int c = 1; c <= N2; ++c) {
        p.caption(x, N1 * d + 107, entry(arr.colnames, c));
        double C = 0;
        for (int r = 1; r <= N1; ++r)
            C += count(arr, r, c);
        const double w = share(C, p.total);
        // Heights of 100 in all and N1 gaps of d bring y down to 0 after the last row of a column
        // that has counts.
        double y = N1 * d + 100;
        for (int r = 1; r <= N1; ++r) {
            const double h = share(count(arr, r, c), C);
            p.tile(x, y, w, h, count(arr, r, c), r);
            // Heights differ from strip to strip, so the row names go beside the first one, whose
            // bands they match.
            if (c == 1)
                p.rowCaption(-8, y, h, entry(arr.rownames, r));
            // The step down is taken here by the caller, also for a tile that was not drawn.
            y -= h + d;
        }
        x += w + d;
    }
}

void twoGroups(Painter& p, const numlib::Tmyarray& arr, double d)
{
    const int N1 = arr.numgroups1, N2 = arr.numgroups2;
    double x = 0;
    for (int c = 1; c <= N2; ++c) {
        p.caption(x, N1 * d + 107, entry(arr.group2names, c));
        // Rows without a valid label in both groupings are left out, by the same test as in
        // build's total, so the widths add up to 100.
        double C = 0;
        for (int r = 1; r <= arr.numrows; ++r)
            if (label(arr.group2nums, r) == c && labelled(label(arr.group1nums, r), N1))
                C += count(arr, r, 1);
        const double w = share(C, p.total);
        double y = N1 * d + 100;
        // Going through group 1 outside and the rows inside stacks the tiles in group order,
        // whatever the order of the rows. The break is enough because check allows one row per
        // cell; a combination without a row leaves neither tile nor gap.
        for (int k = 1; k <= N1; ++k)
            for (int r = 1; r <= arr.numrows; ++r) {
                if (label(arr.group1nums, r) != k || label(arr.group2nums, r) != c)
                    continue;
                const double h = share(count(arr, r, 1), C);
                p.tile(x, y, w, h, count(arr, r, 1), k);
                if (c == 1)
                    p.rowCaption(-8, y, h, entry(arr.group1names, k));
                y -= h + d;
                break;
            }
        x += w + d;
    }
}

void threeGroups(Painter& p, const numlib::Tmyarray& arr, double d)
{
    const int N1 = arr.numgroups1, N2 = arr.numgroups2, N3 = arr.numgroups3;
    const auto in = [&](int r) {
        return labelled(label(arr.group1nums, r), N1) && labelled(label(arr.group2nums, r), N2) &&
               labelled(label(arr.group3nums, r), N3);
    };
    // The full height: 100 for the counts, N3 - 1 gaps in each of the N1 blocks and a double gap
    // between blocks. N1 = 2, N3 = 3 and d = 2 give 4 + 100 + 8 = 112.
    double top = (N1 - 1) * 2 * d + 100 + (N3 - 1) * N1 * d;
    for (int k = 1; k <= N1; ++k) {
        double B = 0;
        for (int r = 1; r <= arr.numrows; ++r)
            if (in(r) && label(arr.group1nums, r) == k)
                B += count(arr, r, 1);
        const double b = share(B, p.total);
        // The block's caption centred on its tiles and the gaps between them.
        graph::addtextrot(p.g, -14, top - (b + (N3 - 1) * d) / 2, 1, graph::kPinCentred, graph::kBlack,
                          entry(arr.group1names, k));
        double x = 0, y = top;
        for (int i = 1; i <= N2; ++i) {
            if (k == 1)
                p.caption(x, top + 10, entry(arr.group2names, i));
            double H = 0;
            for (int r = 1; r <= arr.numrows; ++r)
                if (in(r) && label(arr.group1nums, r) == k && label(arr.group2nums, r) == i)
                    H += count(arr, r, 1);
            // Widths are shares of the block, not of the total, so the strips of each block with
            // counts fill 100 across.
            const double w = share(H, B);
            y = top;
            for (int l = 1; l <= N3; ++l)
                for (int r = 1; r <= arr.numrows; ++r) {
                    if (!in(r) || label(arr.group1nums, r) != k || label(arr.group2nums, r) != i ||
                        label(arr.group3nums, r) != l)
                        continue;
                    const double v = count(arr, r, 1);
                    // The block's height times the cell's share of its strip. With a total of 200,
                    // B = 50, H = 20 and v = 5, the block is 25 high, the strip 40 wide and the
                    // tile 25 * 0.25 = 6.25 high. Its area of 250 is 10000 * 5 / 200, so tiles
                    // compare across blocks.
                    const double h = H > 0 && p.total > 0 ? B / p.total * 100 * (v / H) : 0;
                    p.tile(x, y, w, h, v, l);
                    if (i == 1)
                        p.rowCaption(-8, y, h, entry(arr.group3names, l));
                    y -= h + d;
                    break;
                }
            x += w + d;
        }
        // y already includes the gap below the last tile; a further d makes the double gap that
        // the starting value of top allows for.
        top = y - d;
    }
}

} // namespace

std::string check(const numlib::Tmyarray& arr)
{
    if (std::string error = arr.numcolumns < 1 ? base::kNoDataSelected : std::string(); !error.empty())
        return error;
    if (arr.numcolumns > 2)
        return kTooManyColumns;
    if (arr.numcolumns == 1) {
        const int dims = arr.numgroups;
        // A single column needs groupings to name its cells; two columns name them by row and
        // column and skip this part.
        if (dims != 2 && dims != 3)
            return kGroupCount;
        std::set<std::tuple<int, int, int>> seen;
        for (int r = 1; r <= arr.numrows; ++r) {
            const int a = label(arr.group1nums, r), b = label(arr.group2nums, r);
            // With two groupings c is the same for all rows, so the first two labels alone decide
            // whether a cell repeats.
            const int c = dims == 3 ? label(arr.group3nums, r) : 0;
            // A row with a missing label names no cell.
            if (a == MISSING_LABEL || b == MISSING_LABEL || c == MISSING_LABEL)
                continue;
            // The layouts stop at the first row of a cell, so a second one would enter the totals
            // without getting a tile.
            if (!seen.insert({a, b, c}).second)
                return kDuplicates;
        }
    }
    for (int r = 1; r <= arr.numrows; ++r)
        for (int c = 1; c <= arr.numcolumns; ++c)
            if (arr.arr[r][c] != MISSING && arr.arr[r][c] < 0)
                return base::kNegativeNotSupported;
    return {};
}

std::string spacingLabel(int spacing)
{
    return "Spacing: " + base::formatGeneral(spacing, 2);
}

void build(graph::grcontext& g, const numlib::Tmyarray& arr, const Options& options)
{
    graph::setscale(g);
    const double d = options.spacing;
    const bool columns = arr.numcolumns == 2;
    // Two columns make a two-way table even if the selection also has groupings.
    const int dims = columns ? 2 : arr.numgroups;
    const int N1 = columns ? arr.numrows : arr.numgroups1;
    const int N2 = columns ? 2 : arr.numgroups2;
    const int N3 = arr.numgroups3;
    // Colours tell apart the factor stacked inside a strip: group 3 in a three-way table,
    // otherwise group 1 or the rows.
    Painter p{g, options, plotdata::seriesColours(g, dims == 3 ? N3 : N1), 0};
    for (int r = 1; r <= arr.numrows; ++r) {
        if (columns) {
            p.total += count(arr, r, 1) + count(arr, r, 2);
        } else if (labelled(label(arr.group1nums, r), N1) && labelled(label(arr.group2nums, r), N2) &&
                   (dims == 2 || labelled(label(arr.group3nums, r), N3))) {
            p.total += count(arr, r, 1);
        }
    }
    double xstart = -10;
    // 15 above the top of the tiles, which leaves room for the captions that start 7 above it, or
    // 10 with three groupings.
    double yend = N1 * d + 115;
    if (columns) {
        twoColumns(p, arr, d);
    } else if (dims == 2) {
        twoGroups(p, arr, d);
    } else {
        threeGroups(p, arr, d);
        // More room on the left, because the block captions stand at -14, outside the row captions
        // at -8.
        xstart = -16;
        yend = (N1 - 1) * 2 * d + 115 + (N3 - 1) * N1 * d;
    }
    g.xscalestart = xstart;
    g.xscaleend = N2 * d + 100;
    g.yscalestart = 0;
    g.yscaleend = yend;
    graph::setscale(g);
}

} // namespace plots::mosaic
