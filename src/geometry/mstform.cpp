/*
 * Runs the shared pair-histogram window with the tree statistic and its description.
 */
#include "geometry/mstform.h"

TmstForm::TmstForm(QWidget* owner) : PairHistogramKit(owner, geometry::pairhistogram::Statistic::tree)
{
    describe(description);
}
