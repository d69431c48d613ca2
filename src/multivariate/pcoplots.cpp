#include "multivariate/pcoplots.h"

namespace multivariate::pcoplots {

ordscatter::Rows rowsOf(const numlib::Tmyarray& record)
{
    return {record.rownames,   record.rowsymbols, record.rowcolors,
            record.group1nums, record.numgroups1, record.group1names};
}

void addscatter(graph::grcontext& g, const TarrayE& x, const TarrayE& y, const ordscatter::Rows& rows,
                const Flags& flags, const TarrayDD& dist)
{
    using ordscatter::Piece;
    ordscatter::Options o;
    o.order = {Piece::Points, Piece::Labels};
    ordscatter::addoverlays(o.order, {flags.ellipses, flags.hulls, flags.grouplabels});
    if (flags.tree)
        o.order.push_back(Piece::Tree);
    o.pointLayer = 1;
    o.labelColour = 0xFF0000FFu;
    o.labelsVisible = flags.labels;
    o.distmatrix = &dist;
    ordscatter::addscatter(g, x, y, rows, o);
}

} // namespace multivariate::pcoplots
