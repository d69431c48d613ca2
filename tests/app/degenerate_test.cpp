// Degenerate selections through the windows, as a user chooses them from the
// menu: ten rows of three columns all equal to 5, one row, a text cell only,
// one column. Each window either shows NA where a value is undefined or
// refuses once in words about the data; none shows a number for an undefined
// value, opens an empty window or speaks of its internals.

#include "common/windowtest.h"

#include "app/registerall.h"
#include "graph/ui/graphhandle.h"
#include "graph/ui/plotbox.h"
#include "ui/commandregistry.h"
#include "ui/dialogs.h"
#include "ui/mixeddistform.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"

#include <QLabel>

#include <functional>
#include <string>
#include <vector>

namespace degenerate_test {

enum class Sheet { Fives, OneRow, TextOnly, OneColumn, OneColumnTable };

// What the window must show once its computation ended: empty when it does.
using Check = std::function<std::string(QWidget*)>;

struct Case {
    const char* window; // the window's class
    Sheet sheet;
    const char* error; // the one error box expected; nullptr: none
    bool visible;      // the window is shown afterwards
    Check check;       // what the shown window holds
};

std::string gridCell(QWidget* w, const char* grid, int c, int r)
{
    auto* g = w->findChild<ui::ResultGrid*>(grid);
    return g ? g->cellText(c, r) : std::string("no grid ") + grid;
}

// A cell of a grid must read `expected`.
Check cellIs(const char* grid, int c, int r, std::string expected)
{
    return [=](QWidget* w) {
        const std::string got = gridCell(w, grid, c, r);
        return got == expected ? std::string()
                               : std::string(grid) + " cell " + std::to_string(c) + "," + std::to_string(r) + " is \"" +
                                     got + "\", not \"" + expected + "\"";
    };
}

Check all(std::vector<Check> checks)
{
    return [checks](QWidget* w) {
        for (const Check& c : checks)
            if (std::string fault = c(w); !fault.empty())
                return fault;
        return std::string();
    };
}

// The window's first graph has something drawn over a y range that holds
// `level` and spans at least `span`.
Check graphAround(double level, double span)
{
    return [=](QWidget* w) {
        for (graph::PlotBox* box : w->findChildren<graph::PlotBox*>()) {
            graph::GraphHandle* g = box->graph();
            if (!g || g->grobjects.empty())
                continue;
            const double lo = std::min(g->yscalestart, g->yscaleend), hi = std::max(g->yscalestart, g->yscaleend);
            if (!(lo <= level && level <= hi && hi - lo >= span))
                return "y range " + std::to_string(g->yscalestart) + " to " + std::to_string(g->yscaleend);
            return std::string();
        }
        return std::string("nothing drawn");
    };
}

// The report holds `piece` and none of `absent`.
Check reportHas(const char* piece, std::vector<const char*> absent = {})
{
    return [=](QWidget* w) {
        for (ui::ReportView* r : w->findChildren<ui::ReportView*>()) {
            const std::string text = r->text().toStdString();
            if (text.find(piece) == std::string::npos)
                continue;
            for (const char* a : absent)
                if (text.find(a) != std::string::npos)
                    return std::string("the report says ") + a;
            return std::string();
        }
        return std::string("no report holds ") + piece;
    };
}

class Degenerate : public testutil::WindowTest, public ::testing::WithParamInterface<Case> {
protected:
    Degenerate()
    {
        ui::installMixedChooser();
        app::registerAllWindows();
        dialogs.onUnexpected = [](const QString&) {};
    }
    void fill(Sheet sheet)
    {
        switch (sheet) {
        case Sheet::Fives:
            for (int k = 1; k <= 3; ++k)
                column(k, "C" + std::to_string(k), std::vector<std::string>(10, "5"));
            select(1, 3, 10);
            break;
        case Sheet::OneRow:
            for (int k = 1; k <= 3; ++k)
                column(k, "C" + std::to_string(k), std::vector<std::string>{std::to_string(k * 2 + 1)});
            select(1, 3, 1);
            break;
        case Sheet::TextOnly:
            column(1, "C1", std::vector<std::string>{"abc"}, "String");
            select(1, 1, 1);
            break;
        case Sheet::OneColumn:
            column(1, "lat", std::vector<double>{-18.1, -17.8, -16.5, -19.2, -18.6});
            select(1, 1, 5);
            break;
        case Sheet::OneColumnTable:
            column(1, "A", std::vector<double>{4, 5, 6});
            select(1, 1, 3);
            break;
        }
    }

    ui::DialogScript dialogs;
};

TEST_P(Degenerate, NaOrOneClearMessage)
{
    const Case& c = GetParam();
    fill(c.sheet);
    const ui::Opener* opener = ui::CommandRegistry::instance().opener(QString::fromLatin1(c.window));
    ASSERT_NE(opener, nullptr) << c.window;
    (*opener)(owner.get(), 0);
    ASSERT_TRUE(QTest::qWaitFor([] { return ui::runningTasks() == 0; }, kHangMs));
    QCoreApplication::processEvents();

    QStringList errors;
    for (const ui::DialogRecord& d : dialogs.records()) {
        const std::string text = d.text.toStdString();
        if (d.kind == ui::DialogKind::Error)
            errors << d.text;
        // Messages speak of the data, never of the routines behind them.
        for (const char* internal : {"NCOL", "NROW", "Gauss", "eigenanalysis", "Exact:", "LDTABL"})
            EXPECT_EQ(text.find(internal), std::string::npos) << text;
    }
    EXPECT_EQ(errors, c.error ? QStringList{QString::fromUtf8(c.error)} : QStringList{});

    QWidget* window = nullptr;
    for (QWidget* w : ui::WindowRegistry::instance().windows())
        if (QString::fromLatin1(w->metaObject()->className()) == QLatin1String(c.window))
            window = w;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->isVisible(), c.visible);
    if (c.check && window->isVisible()) {
        const std::string fault = c.check(window);
        EXPECT_TRUE(fault.empty()) << fault;
    }
}

const Case kCases[] = {
    // Constant columns: no correlation (NA), no test of normality (N, then NA).
    {"TcorrelationForm", Sheet::Fives, nullptr, true,
     all({cellIs("corrGrid", 1, 2, "NA"), cellIs("corrGrid", 2, 1, "NA"), cellIs("corrGrid", 3, 2, "NA")})},
    {"TnormalityForm", Sheet::Fives, nullptr, true,
     all({cellIs("normGrid", 1, 1, "10"), cellIs("normGrid", 1, 2, "NA"), cellIs("normGrid", 3, 12, "NA")})},
    {"TnormalityForm", Sheet::OneRow, nullptr, true,
     all({cellIs("normGrid", 2, 1, "1"), cellIs("normGrid", 2, 4, "NA")})},
    // Identical rows: no second cluster, no coordinates; the tree is drawn.
    {"TkmeansForm", Sheet::Fives, "Fewer distinct rows than clusters", false, nullptr},
    {"TpcoForm", Sheet::Fives,
     "The rows do not differ: every distance between them is the same (identical rows, for instance), so there are "
     "no coordinates to show",
     false, nullptr},
    {"TclusterForm", Sheet::Fives, nullptr, true, graphAround(0, 0.5)},
    // Every point at one place.
    {"TgriddingForm", Sheet::Fives,
     "All points lie at one place or on one straight line: gridding needs points spread over an area", false, nullptr},
    // An even sample of ten taxa: the same diversity, 10, at every alpha, drawn as a flat line.
    {"TdivfamilyForm", Sheet::Fives, nullptr, true, all({cellIs("Grid1", 1, 1, "10"), graphAround(10, 1)})},
    // A contingency table of one column or one row: Fisher's test is said to be
    // unavailable in the report, in words about the table.
    {"TcontingencyForm", Sheet::OneColumnTable, nullptr, true,
     reportHas("Not available: the table has only one column", {"NCOL", "NROW"})},
    {"TcontingencyForm", Sheet::OneRow, nullptr, true,
     reportHas("Not available: the table has only one row", {"NCOL", "NROW"})},
    // A text cell only: a refusal, not an empty frame or table.
    {"TgraphForm", Sheet::TextOnly, "The selection holds no numbers", false, nullptr},
    {"TdiversityForm", Sheet::TextOnly, "No valid data in column C1", false, nullptr},
    // One column on the map.
    {"TfncmapsForm", Sheet::OneColumn,
     "At least two columns must be selected: the first data column with the latitudes and the second with the "
     "longitudes, in decimal degrees.",
     true, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Windows, Degenerate, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.window) + "_" + std::to_string(info.index);
                         });

} // namespace degenerate_test
