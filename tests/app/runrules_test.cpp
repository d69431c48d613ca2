// The run rules a reading of the source can check. Every window runs through
// the kit's one verb (src/ui/analysisform.h): outside src/ui no code reads
// the busy state, starts a task or an operation by hand, keeps a second run
// path (a computeFrom template beside the kit's rerun), or fetches the
// selection itself; a window that holds a plot is a graph::PlotWindow; a
// count box is read in a range declared beside its computation, not in
// bounds written where it is read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace runrules_test {

namespace fs = std::filesystem;

// The folders that hold analysis windows and their kits.
const std::vector<std::string> kWindowFolders = {"diversity",  "geometry",   "model",        "multivariate",   "plots",
                                                 "timeseries", "univariate", "stratigraphy", "shell/datatools"};

struct Source {
    std::string path; // relative to src
    std::string text;
};

// The text of a file without its comments and string literals, so that a
// rule matches code only.
std::string codeOf(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            out += '\n';
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i += 2;
            while (i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'))
                out += text[i++] == '\n' ? "\n" : "";
            ++i;
        } else if (c == '"' || c == '\'') {
            out += c;
            ++i;
            while (i < text.size() && text[i] != c) {
                if (text[i] == '\\')
                    ++i;
                ++i;
            }
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<Source> sources(const std::vector<std::string>& folders)
{
    std::vector<Source> out;
    const fs::path src = fs::path(ORVO_SOURCE_DIR) / "src";
    for (const std::string& folder : folders)
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
                continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            out.push_back({fs::relative(entry.path(), src).generic_string(), text.str()});
        }
    return out;
}

// "path:line: text" for each line of code matching `pattern`.
std::vector<std::string> matches(const std::vector<Source>& files, const std::regex& pattern, bool inCode = true)
{
    std::vector<std::string> found;
    for (const Source& f : files) {
        std::istringstream lines(inCode ? codeOf(f.text) : f.text);
        std::string line;
        for (int n = 1; std::getline(lines, line); ++n)
            if (std::regex_search(line, pattern))
                found.push_back(f.path + ":" + std::to_string(n) + ": " + line);
    }
    return found;
}

std::string listed(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += "\n  " + l;
    return out;
}

TEST(RunRules, WindowsLeaveTheBusyStateAndTheirTasksToTheKit)
{
    const auto files = sources(kWindowFolders);
    ASSERT_FALSE(files.empty());
    const auto busy = matches(files, std::regex(R"(\bprocessing\s*\(\s*\))"));
    EXPECT_TRUE(busy.empty()) << "a window reads the busy state (use whenIdle or the run's refusal):" << listed(busy);
    const auto tasks = matches(files, std::regex(R"(\bui::(runTask|runOperation)\s*\()"));
    EXPECT_TRUE(tasks.empty()) << "a window starts a task or an operation by hand:" << listed(tasks);
}

TEST(RunRules, AWindowHasOneRunPath)
{
    const auto files = sources(kWindowFolders);
    const auto second = matches(files, std::regex(R"(\bcomputeFrom\s*\()"));
    EXPECT_TRUE(second.empty()) << "a second run path beside the kit's fresh run and rerun():" << listed(second);
}

TEST(RunRules, NoWindowFetchesTheSelectionItself)
{
    // The data tools' dialogs read the selection through their own kit.
    std::vector<std::string> folders(kWindowFolders.begin(), kWindowFolders.end() - 1);
    const auto files = sources(folders);
    const auto fetches = matches(files, std::regex(R"(->\s*(getarray|getcolumns|getcolumnsSilent)\s*\()"));
    EXPECT_TRUE(fetches.empty()) << "a window fetches the selection by hand (use ui::selection):" << listed(fetches);
}

TEST(RunRules, AWindowThatHoldsAPlotIsAPlotWindow)
{
    std::vector<std::string> faults;
    const std::regex plain(R"(class\s+\w+\s*(final\s*)?:\s*public\s+ui::AnalysisForm\b)");
    const std::regex plot(R"(\b(graph::PlotPage|PlotPage|ImagePlotBox)\b)");
    for (const Source& f : sources(kWindowFolders)) {
        const std::string code = codeOf(f.text);
        if (std::regex_search(code, plain) && std::regex_search(code, plot))
            faults.push_back(f.path);
    }
    EXPECT_TRUE(faults.empty()) << "a plain AnalysisForm holds a plot (derive from graph::PlotWindow):"
                                << listed(faults);
}

TEST(RunRules, APermutationCountIsReadInItsDeclaredRange)
{
    // The caption of the box stays; the count is read through a
    // base::CountRange declared beside the computation's options.
    const auto files = sources(kWindowFolders);
    const auto inPlace = matches(files, std::regex(R"(readCount\s*\([^;]*"Permutation N")"), false);
    EXPECT_TRUE(inPlace.empty()) << "\"Permutation N\" read with bounds written in place:" << listed(inPlace);
}

// The rules read code, not comments or texts.
TEST(RunRules, CommentsAndTextsAreNotCode)
{
    EXPECT_EQ(codeOf("a(); // processing()\nb(\"processing()\");"), "a(); \nb(\"\");");
    EXPECT_EQ(codeOf("/* x\n y */z"), "\nz");
}

} // namespace runrules_test
