// The run rules a reading of the source can check. Every window runs through
// the kit's one verb (src/ui/analysisform.h): outside src/ui no code reads
// the busy state, starts a task or an operation by hand, keeps a second run
// path (a computeFrom template beside the kit's rerun), or fetches the
// selection itself; a window that holds a plot is a graph::PlotWindow; a
// count box is read in a range declared beside its computation, not in
// bounds written where it is read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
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
    // base::WholeOption declared beside the computation's options.
    const auto files = sources(kWindowFolders);
    const auto inPlace = matches(files, std::regex(R"(readCount\s*\([^;]*"Permutation N")"), false);
    EXPECT_TRUE(inPlace.empty()) << "\"Permutation N\" read with bounds written in place:" << listed(inPlace);
}

// The shapes a window may not take, each found in the code of `files`.

// A run template of its own in a window's header: a second run path beside
// the kit's sources and makes.
std::vector<std::string> runTemplates(const std::vector<Source>& files)
{
    std::vector<Source> headers;
    for (const Source& f : files)
        if (f.path.ends_with(".h"))
            headers.push_back(f);
    return matches(headers, std::regex(R"(template\s*<[^>]*\btypename\s+\w*Source\w*\b)"));
}

// The position of the '(' that opens the innermost call enclosing `pos`
// that is not closed before it, for each level outwards.
std::vector<std::size_t> openCalls(const std::string& code, std::size_t pos)
{
    std::vector<std::size_t> out;
    int depth = 0;
    for (std::size_t i = pos; i-- > 0;) {
        if (code[i] == ')')
            ++depth;
        else if (code[i] == '(') {
            if (depth == 0)
                out.push_back(i);
            else
                --depth;
        }
    }
    return out;
}

// The word just before position `end` (blanks skipped).
std::string wordBefore(const std::string& code, std::size_t end)
{
    while (end > 0 && std::isspace(static_cast<unsigned char>(code[end - 1])))
        --end;
    std::size_t start = end;
    while (start > 0 && (std::isalnum(static_cast<unsigned char>(code[start - 1])) || code[start - 1] == '_'))
        --start;
    return code.substr(start, end - start);
}

// The name of the function whose body holds `pos`: of the braces open at
// `pos`, the outermost that opens a named function's body (lambdas have no
// name; a class's or namespace's brace is no function).
std::string enclosingFunction(const std::string& code, std::size_t pos)
{
    static const std::regex head(
        R"((\w+)\s*\(([^()]|\([^()]*\))*\)\s*(const\s*)?(override\s*)?(noexcept\s*)?(->\s*[\w:<>, ]+\s*)?(:[^{;]*)?$)");
    std::string name;
    int depth = 0;
    for (std::size_t i = pos; i-- > 0;) {
        if (code[i] == '}')
            ++depth;
        else if (code[i] == '{') {
            if (depth > 0) {
                --depth;
                continue;
            }
            const std::size_t from = i > 400 ? i - 400 : 0;
            const std::string before = code.substr(from, i - from);
            std::smatch m;
            if (std::regex_search(before, m, head)) {
                const std::string n = m[1];
                const std::string lead = wordBefore(before, static_cast<std::size_t>(m.position(1)));
                if (n != "if" && n != "for" && n != "while" && n != "switch" && n != "catch" && n != "return")
                    name = n;
                (void)lead;
            }
        }
    }
    return name;
}

// A run started outside execute and the option handlers: a function that
// calls run( must be execute, a handler connected to a control's signal (by
// its name or as a lambda inside connect or whenIdle).
std::vector<std::string> runsOutsideHandlers(const std::vector<Source>& files)
{
    std::vector<std::string> found;
    static const std::regex call(R"((^|[^\w.>:])run\s*\()");
    // A kit that runs a window of its own accord: form.run(ui::held, ...).
    static const std::regex onWindow(R"((\.|->)\s*run\s*\(\s*ui::)");
    static const std::regex windowFile(R"((form|kit|frame|pages|panel)\.(h|cpp)$)");
    // The handlers connected by name anywhere (a kit's redraw connected in
    // its windows).
    std::set<std::string> handlers = {"execute"};
    static const std::regex connected(R"(&\w+::(\w+))");
    for (const Source& f : files) {
        const std::string code = codeOf(f.text);
        for (auto it = std::sregex_iterator(code.begin(), code.end(), connected); it != std::sregex_iterator(); ++it)
            handlers.insert((*it)[1]);
    }
    for (const Source& f : files) {
        if (!std::regex_search(f.path, windowFile))
            continue;
        const std::string code = codeOf(f.text);
        for (auto it = std::sregex_iterator(code.begin(), code.end(), call); it != std::sregex_iterator(); ++it) {
            const std::size_t at = static_cast<std::size_t>(it->position(0) + (*it)[1].length());
            bool inHandler = false;
            for (std::size_t open : openCalls(code, at)) {
                const std::string w = wordBefore(code, open);
                inHandler = inHandler || w == "connect" || w == "whenIdle";
            }
            const std::string function = enclosingFunction(code, at);
            if (!inHandler && !handlers.count(function)) {
                const auto line = 1 + std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(at), '\n');
                found.push_back(f.path + ":" + std::to_string(line) + ": run( in " + function);
            }
        }
        for (auto it = std::sregex_iterator(code.begin(), code.end(), onWindow); it != std::sregex_iterator(); ++it) {
            const auto line = 1 + std::count(code.begin(), code.begin() + it->position(0), '\n');
            found.push_back(f.path + ":" + std::to_string(line) + ": a window run by another's code");
        }
    }
    return found;
}

// The selection read by a window itself instead of through a run's source.
std::vector<std::string> selectionFetches(const std::vector<Source>& files)
{
    return matches(files,
                   std::regex(R"((->\s*(getarray|getcolumns|getcolumnsSilent)|\bselected(Array|Columns))\s*\()"));
}

// A typed box read by hand instead of through its declared option.
std::vector<std::string> handReadBoxes(const std::vector<Source>& files)
{
    return matches(
        files,
        std::regex(R"(\breadCount\s*\(|\btryParse(Real|Integer)\s*\([^;]*text\s*\(\s*\)|)"
                   R"(text\s*\(\s*\)\s*(\.\s*trimmed\s*\(\s*\)\s*)?\.\s*to(Int|Double|LongLong|Float|UInt)\s*\()"));
}

TEST(RunRules, TheShapeRulesFindTheirShapes)
{
    const std::vector<Source> bad = {
        {"w/aform.h", "class A {\n    template <typename Source>\n    void runFit(Source s);\n};\n"},
        {"w/aform.cpp",
         "void A::execute()\n{\n    runFit(ui::selection(f, c));\n}\n"
         "template <typename S>\nvoid A::runFit(S s)\n{\n    run(std::move(s), compute, show);\n}\n"
         "template <typename D>\nvoid redrawWhenReady(ui::AnalysisForm& form, D draw)\n{\n"
         "    form.run(ui::held, draw);\n}\n"
         "void A::make()\n{\n    const auto a = ui::selectedArray();\n"
         "    const int n = NEdit->text().toInt();\n    const auto k = ui::readCount(kEdit, 1, 9, \"k\");\n"
         "    const auto x = base::tryParseReal(xEdit->text().toStdString());\n}\n"},
    };
    EXPECT_EQ(runTemplates(bad).size(), 1u);
    const auto runs = runsOutsideHandlers(bad);
    ASSERT_EQ(runs.size(), 2u) << listed(runs);
    EXPECT_NE(runs[0].find("run( in runFit"), std::string::npos) << runs[0];
    EXPECT_NE(runs[1].find("run by another"), std::string::npos) << runs[1];
    EXPECT_EQ(selectionFetches(bad).size(), 1u);
    EXPECT_EQ(handReadBoxes(bad).size(), 3u);

    const std::vector<Source> good = {
        {"w/bform.cpp",
         "B::B(QWidget* o)\n{\n    connect(box, &QCheckBox::toggled, this, [this] { run(ui::held, redraw); });\n"
         "    connect(button, &QPushButton::clicked, this, &B::recompute);\n}\n"
         "void B::execute()\n{\n    run(ui::selection(f, c), ui::fresh(make), show);\n}\n"
         "void B::recompute()\n{\n    if (auto o = m_options.read())\n        run(ui::given(*o), c, s);\n}\n"
         "void B::show(R r)\n{\n    grid->rerun();\n    m_kit.run(x);\n}\n"},
    };
    EXPECT_TRUE(runTemplates(good).empty());
    EXPECT_TRUE(runsOutsideHandlers(good).empty()) << listed(runsOutsideHandlers(good));
    EXPECT_TRUE(selectionFetches(good).empty());
    EXPECT_TRUE(handReadBoxes(good).empty());
}

TEST(RunRules, NoWindowHeaderKeepsARunTemplateOfItsOwn)
{
    const auto found = runTemplates(sources(kWindowFolders));
    EXPECT_TRUE(found.empty()) << "a run template in a window header (make the run a source, make and show):"
                               << listed(found);
}

TEST(RunRules, AWindowRunsFromExecuteAndItsOptionHandlersOnly)
{
    const auto found = runsOutsideHandlers(sources(kWindowFolders));
    EXPECT_TRUE(found.empty()) << "run( outside execute and the option handlers:" << listed(found);
}

TEST(RunRules, TheSelectionIsReadInsideTheKitOnly)
{
    std::vector<std::string> folders(kWindowFolders.begin(), kWindowFolders.end());
    folders.push_back("scripting");
    const auto found = selectionFetches(sources(folders));
    EXPECT_TRUE(found.empty()) << "the selection read outside src/ui (use a run's or a tool's source):"
                               << listed(found);
}

TEST(RunRules, NoTypedBoxIsReadByHand)
{
    const auto found = handReadBoxes(sources(kWindowFolders));
    EXPECT_TRUE(found.empty()) << "a box read by hand (bind it to its declared option, ui::BoundOptions):"
                               << listed(found);
}

// The rules read code, not comments or texts.
TEST(RunRules, CommentsAndTextsAreNotCode)
{
    EXPECT_EQ(codeOf("a(); // processing()\nb(\"processing()\");"), "a(); \nb(\"\");");
    EXPECT_EQ(codeOf("/* x\n y */z"), "\nz");
}

} // namespace runrules_test
