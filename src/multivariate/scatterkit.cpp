#include "multivariate/scatterkit.h"

#include <algorithm>

namespace multivariate {

std::vector<PlotChecks::Box> scatterBoxesNamed(std::initializer_list<QString> names)
{
    const std::vector<PlotChecks::Box> known = PlotChecks::scatterBoxes({{"Biplot", "biplotCheck"}});
    std::vector<PlotChecks::Box> boxes;
    for (const QString& name : names) {
        const auto it =
            std::find_if(known.begin(), known.end(), [&](const PlotChecks::Box& b) { return b.name == name; });
        if (it != known.end())
            boxes.push_back(*it);
    }
    return boxes;
}

ordscatter::Options checkedScatter(const PlotChecks& checks, std::initializer_list<ordscatter::Piece> order)
{
    using Piece = ordscatter::Piece;
    ordscatter::Options o;
    for (const Piece piece : order) {
        const bool wanted = piece == Piece::Hulls         ? checks.checked("convexCheck")
                            : piece == Piece::Ellipses    ? checks.checked("ellipseCheck")
                            : piece == Piece::Tree        ? checks.checked("mstCheck")
                            : piece == Piece::GroupLabels ? checks.checked("grouplabelsCheck")
                                                          : true;
        if (wanted)
            o.order.push_back(piece);
    }
    o.labelsVisible = checks.checked("labelsCheck");
    return o;
}

} // namespace multivariate
