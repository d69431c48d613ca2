/*
 * Sets up the shared pair-histogram window for the pairs statistic.
 */
#include "geometry/corrlengthform.h"

TcorrlengthForm::TcorrlengthForm(QWidget* owner) : PairHistogramKit(owner, geometry::pairhistogram::Statistic::pairs)
{
    describe(description);
}
