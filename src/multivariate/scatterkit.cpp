/*
 * Turns an ordination window's plot flags into scatter options, keeping the pieces in the caller's
 * order and dropping those whose flag is off.
 */
#include "multivariate/scatterkit.h"

namespace multivariate {

ordscatter::Options checkedScatter(const pcoplots::Flags& flags, std::initializer_list<ordscatter::Piece> order)
{
    using Piece = ordscatter::Piece;
    ordscatter::Options o;
    for (const Piece piece : order) {
        // A piece without a flag of its own falls through to true and stays in the list.
        const bool wanted = piece == Piece::Hulls         ? flags.hulls
                            : piece == Piece::Ellipses    ? flags.ellipses
                            : piece == Piece::Tree        ? flags.tree
                            : piece == Piece::GroupLabels ? flags.grouplabels
                                                          : true;
        if (wanted)
            o.order.push_back(piece);
    }
    o.labelsVisible = flags.labels;
    return o;
}

} // namespace multivariate
