// The error boxes of the correlation, normality and outlier windows: each
// selection that a window refuses, or whose first computation fails, gives
// exactly its message, and the window that was not shown stays hidden.

#include "windowtest.h"

#include "base/refusals.h"
#include "univariate/correlationform.h"
#include "univariate/normalityform.h"
#include "univariate/outlierform.h"

using ui::DialogKind;

namespace {

// Runs one test body over a table of selections that end in an error box. Each case supplies the
// cell texts, the size of the selection, the window to open and the message expected. The body
// fills the columns, selects, scripts the dialog, starts the window and waits until it is idle
// before it compares the text and checks that the window stayed hidden. The correlation window
// takes a longer way than the others, because its statistic has to be chosen before the first
// computation.
enum class Window { Correlation, Normality, Outliers };

struct Case {
    const char* what;
    Window window;
    // Texts rather than numbers, so that "" can stand for a missing cell.
    std::vector<std::vector<std::string>> columns; // data columns from column 1
    int selected;                                  // columns selected from column 1
    int rows;
    const char* message;
    std::vector<std::string> groups = {}; // a group column after the data, when given
};

// GoogleTest finds this by argument-dependent lookup and prints the case's words instead of its
// raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.what;
}

class ErrorBoxes : public unitest::WindowTest, public ::testing::WithParamInterface<Case> {};

} // namespace

TEST_P(ErrorBoxes, Message)
{
    const Case& c = GetParam();
    // Names follow the position: k = 2 fills column 3 under the name "c".
    for (std::size_t k = 0; k < c.columns.size(); ++k)
        column(static_cast<int>(k) + 1, std::string(1, static_cast<char>('a' + k)), c.columns[k]);
    if (!c.groups.empty())
        column(static_cast<int>(c.columns.size()) + 1, "g", c.groups, "Group");
    select(1, c.selected, c.rows);
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error);
    ui::AnalysisForm* form = nullptr;
    switch (c.window) {
    case Window::Correlation: {
        auto* f = ui::showform<TcorrelationForm>(owner.get());
        // The words of the case choose the statistic: "phi with a zero" checks phiRadio. Rewording
        // a case can therefore change what it computes.
        const auto stat = std::string(c.what).find("phi") != std::string::npos          ? f->phiRadio
                          : std::string(c.what).find("polyserial") != std::string::npos ? f->polyserialRadio
                                                                                        : f->pearsonRadio;
        {
            // Without the blocker, checking the button would send its signals and could start a
            // computation before execute().
            const QSignalBlocker block(stat);
            stat->setChecked(true);
        }
        f->execute();
        form = f;
        break;
    }
    case Window::Normality:
        form = open<TnormalityForm>();
        break;
    case Window::Outliers:
        form = open<ToutlierForm>();
        break;
    }
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{c.message});
    EXPECT_FALSE(form->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    UnivariateWindows, ErrorBoxes,
    ::testing::Values(
        Case{"two rows",
             Window::Correlation,
             {{"1", "2"}, {"3", "4"}},
             2,
             2,
             univariate::correlation::kTooFewRowsColumns},
        Case{"one column", Window::Correlation, {{"1", "2", "3"}}, 1, 3, univariate::correlation::kTooFewRowsColumns},
        Case{"two complete rows",
             Window::Correlation,
             {{"1", "2", "3", ""}, {"3", "", "5", "6"}},
             2,
             4,
             univariate::correlation::kTooManyMissing},
        Case{"phi with a zero",
             Window::Correlation,
             {{"1", "2", "3"}, {"3", "0", "5"}},
             2,
             3,
             univariate::correlation::kNotPositive},
        Case{"polyserial of three columns",
             Window::Correlation,
             {{"1", "2", "3"}, {"3", "1", "5"}, {"1", "2", "2"}},
             3,
             3,
             univariate::correlation::kPolyserialTwoColumns},
        Case{"polyserial of two complete rows",
             Window::Correlation,
             {{"1", "2", "3"}, {"1", "", "2"}},
             2,
             3,
             univariate::correlation::kPolyserialTooFew},
        Case{"a group column only", Window::Normality, {}, 1, 3, base::kNoDataSelected, {"a", "b", "a"}},
        Case{"two columns", Window::Outliers, {{"1", "2", "3"}, {"3", "1", "5"}}, 2, 3, base::kOneColumn},
        Case{"two values", Window::Outliers, {{"1", "", "3"}}, 1, 3, univariate::outlier::kAtLeastThree},
        Case{"equal values", Window::Outliers, {{"4", "4", "4", "4"}}, 1, 4, univariate::outlier::kAllEqual}),
    [](const ::testing::TestParamInfo<Case>& info) {
        // Test names may hold only letters, digits and underscores, so "two rows" becomes
        // "tworows". Cases must still differ once the other characters are dropped.
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p)))
                name += *p;
        return name;
    });
