/*
 * Translates the flags of a distance-based scatter plot into ordscatter options and draws through
 * ordscatter. Both addscatter overloads share scatteroptions and differ in whether they attach the
 * distances as a full matrix or as one half.
 */
#include "multivariate/pcoplots.h"

namespace multivariate::pcoplots {

ordscatter::Rows rowsOf(const numlib::Tmyarray& record)
{
    // The initialiser goes by position, so this order has to match the members of
    // ordscatter::Rows.
    return {record.rownames,   record.rowsymbols, record.rowcolors,
            record.group1nums, record.numgroups1, record.group1names};
}

namespace {

// The scatter's pieces as the flags ask, the tree's distances left to the caller.
ordscatter::Options scatteroptions(const Flags& flags)
{
    using ordscatter::Piece;
    ordscatter::Options o;
    o.order = {Piece::Points, Piece::Labels};
    ordscatter::addoverlays(o.order, {flags.ellipses, flags.hulls, flags.grouplabels});
    if (flags.tree)
        o.order.push_back(Piece::Tree);
    o.pointLayer = 1;
    o.labelColour = 0xFF0000FFu;
    // The labels piece stays in the order even when labels are off; this flag decides whether they
    // show.
    o.labelsVisible = flags.labels;
    return o;
}

} // namespace

void addscatter(graph::grcontext& g, const TarrayE& x, const TarrayE& y, const ordscatter::Rows& rows,
                const Flags& flags, const TarrayDD& dist)
{
    ordscatter::Options o = scatteroptions(flags);
    o.distmatrix = &dist;
    ordscatter::addscatter(g, x, y, rows, o);
}

void addscatter(graph::grcontext& g, const TarrayE& x, const TarrayE& y, const ordscatter::Rows& rows,
                const Flags& flags, const numlib::SymmetricDistances& dist)
{
    ordscatter::Options o = scatteroptions(flags);
    o.distances = &dist;
    ordscatter::addscatter(g, x, y, rows, o);
}

} // namespace multivariate::pcoplots
