/*
 * Merges parsed chart and panel lines into the stored records field by field, so that a field
 * missing from a line keeps the record's present value.
 */
#include "shell/document/chartrecord.h"

namespace shell {

void applyChartLine(StratChartRecord& chart, const StratChartLine& line)
{
    // The old panels go even when the line sets no field, so the panel lines that follow build a
    // new list.
    chart.panels.clear();
    if (line.height)
        chart.chartheight = *line.height;
    if (line.bottomlevel)
        chart.bottomlevel = *line.bottomlevel;
    if (line.toplevel)
        chart.toplevel = *line.toplevel;
    if (line.depth)
        chart.depth = *line.depth;
    if (line.fontName)
        chart.fontName = *line.fontName;
    if (line.fontSize)
        chart.fontSize = *line.fontSize;
    if (line.leveltick)
        chart.leveltick = *line.leveltick;
}

// On a newly added record the missing fields keep the struct's defaults, such as a width of "100".
void applyPanelLine(StratPanelRecord& panel, const StratPanelLine& line)
{
    if (line.width)
        panel.width = *line.width;
    if (line.title)
        panel.title = *line.title;
    if (line.depth)
        panel.depth = *line.depth;
    if (line.data)
        panel.data = *line.data;
    if (line.data2)
        panel.data2 = *line.data2;
    if (line.type)
        panel.type = *line.type;
    if (line.levels)
        panel.levels = *line.levels;
    if (line.levelsr)
        panel.levelsr = *line.levelsr;
    if (line.xstart)
        panel.xstart = *line.xstart;
}

} // namespace shell
