#pragma once
// The stratigraphic chart's settings as the native data file stores them:
// the chart line's seven fields and one record per panel. The document keeps
// the values last read so that a file written before the chart window is
// used holds them unchanged; once the chart window exists it implements
// StratChartLink, applies what a file reads and gives the writer its values.

#include <optional>
#include <string>
#include <vector>

namespace shell {

// One panel line's fields; a field missing from the line is not set.
struct StratPanelLine {
    std::optional<std::string> width;            // text of widthEdit
    std::optional<std::string> title;            // text of titleEdit
    std::optional<int> depth, data, data2, type; // item indexes of depthCombo, dataCombo, data2combo, typecombo
    std::optional<bool> levels, levelsr;         // levelsCheck, levelsrCheck
    std::optional<std::string> xstart;           // text of xstartEdit
};

// The chart line's fields; a field missing from the line is not set.
struct StratChartLine {
    std::optional<int> height;         // chartheight (from heightEdit's text)
    std::optional<double> bottomlevel; // from bottomlevelEdit's text
    std::optional<double> toplevel;    // from toplevelEdit's text
    std::optional<bool> depth;         // depthCheck
    std::optional<std::string> fontName;
    std::optional<double> fontSize;
    std::optional<int> leveltick; // leveltickSpinBox
};

struct StratPanelRecord {
    std::string width = "100";
    std::string title;
    int depth = 0, data = 0, data2 = 0, type = 0;
    bool levels = false, levelsr = false;
    std::string xstart;
};

// The chart's values; written only when it has a panel.
struct StratChartRecord {
    int chartheight = 375;
    double bottomlevel = 0.0;
    double toplevel = 0.0;
    bool depth = false;
    std::string fontName = "Segoe UI";
    double fontSize = 9.0;
    int leveltick = 0;
    std::vector<StratPanelRecord> panels;
};

// Sets the fields a line holds; the chart line also frees the panels.
void applyChartLine(StratChartRecord& chart, const StratChartLine& line);
void applyPanelLine(StratPanelRecord& panel, const StratPanelLine& line);

// The chart window's side. applyChart frees the panels, sets the fields the
// line holds (depthCheck without its change event), and runs execute on the
// whole sheet; it returns whether the chart then holds columns. addPanel adds
// a panel through addgraph, fills it as the line says and redraws it.
class StratChartLink {
public:
    virtual ~StratChartLink() = default;
    virtual bool applyChart(const StratChartLine& line) = 0;
    virtual bool holdsColumns() const = 0;
    virtual void addPanel(const StratPanelLine& line) = 0;
    virtual StratChartRecord current() const = 0;
};

} // namespace shell
