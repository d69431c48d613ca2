#include "geometry/corrlengthform.h"

TcorrlengthForm::TcorrlengthForm(QWidget* owner)
    : PairHistogramKit(owner, geometry::pairhistogram::Statistic::pairs, 100)
{
    setWindowTitle("Correlation length analysis");
    setHelpPage("corrlength.html");
}
