/*
 * Sets up a window around one plot tab and writes computed numbers into its grid as text.
 */
#include "timeseries/plotframekit.h"

#include "base/format.h"
#include "ui/resultgrid.h"

namespace timeseries::plotframekit {

Frame::Frame(QWidget* owner, const ui::Description& description, QSize bitmap) : graph::PlotWindow(owner)
{
    describe(description);
    plot = addPlot({.caption = "Plot", .bitmap = bitmap, .pageName = "TabItemPlot"});
}

Frame::~Frame() = default;

void Frame::fillNumbers(std::span<const char* const> headers, std::int32_t rows, int digits,
                        const std::function<double(int column, std::size_t row)>& value)
{
    const auto columns = static_cast<int>(headers.size());
    Grid1->beginUpdate();
    Grid1->clearCells();
    // The extra row is for the headers; with rows = 0 the grid shows them alone.
    Grid1->setSize(columns, rows + 1);
    for (int c = 0; c < columns; ++c)
        Grid1->setCell(c, 0, headers[static_cast<std::size_t>(c)]);
    // value is called with rows counted from 1, so it can index arrays whose slot 0 is unused
    // without an offset.
    for (std::int32_t k = 1; k <= rows; ++k)
        for (int c = 0; c < columns; ++c)
            Grid1->setCell(c, k, base::formatGeneral(value(c, static_cast<std::size_t>(k)), digits));
    Grid1->endUpdate();
}

} // namespace timeseries::plotframekit
