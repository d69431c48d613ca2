#include "geometry/mstform.h"

TmstForm::TmstForm(QWidget* owner) : PairHistogramKit(owner, geometry::pairhistogram::Statistic::tree, 10)
{
    setWindowTitle("Minimal Spanning Tree analysis");
    setHelpPage("minspan.html");
}
