// The layering of src: README.md lists its folders in layers, top to bottom,
// in a block fenced as ```layers, one layer a line. A file may include the
// headers of its own folder and of the folders on the lines above its own;
// folders on one line are peers and include nothing of each other. Every
// #include "folder/..." of every file under src is checked against it.
//
// Beside the order, the Qt-free libraries (orvo_core_library in the folders'
// CMakeLists) stay out of the folders that hold windows only: none of their
// files lies there, and none includes a header from there.

#include "common/tempfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace layering_test {

namespace fs = std::filesystem;

// Folders under src (as "shell/document") and the line each is on.
struct Order {
    std::map<std::string, int> line;
    std::string error;
};

Order readOrder(const fs::path& readme)
{
    Order order;
    std::ifstream in(readme);
    if (!in) {
        order.error = "cannot read " + readme.string();
        return order;
    }
    std::string text;
    bool inside = false, found = false;
    int lineNo = 0;
    while (std::getline(in, text)) {
        if (!inside) {
            inside = found = text.rfind("```layers", 0) == 0;
            continue;
        }
        if (text.rfind("```", 0) == 0)
            break;
        std::istringstream words(text);
        std::string folder;
        bool any = false;
        while (words >> folder) {
            if (!order.line.emplace(folder, lineNo).second)
                order.error = folder + " is listed twice";
            any = true;
        }
        lineNo += any ? 1 : 0;
    }
    if (!found)
        order.error = readme.string() + " has no ```layers block";
    return order;
}

// The listed folder that holds a path relative to src (the longest that
// does), or "" when none does.
std::string folderOf(const Order& order, const std::string& path)
{
    std::string best;
    for (const auto& [folder, line] : order.line)
        if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/' &&
            folder.size() > best.size())
            best = folder;
    return best;
}

// The quoted paths of a file's #include lines.
std::vector<std::string> includesOf(const fs::path& file)
{
    std::vector<std::string> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] != '#')
            continue;
        i = line.find_first_not_of(" \t", i + 1);
        if (i == std::string::npos || line.compare(i, 7, "include") != 0)
            continue;
        const std::size_t open = line.find('"', i + 7);
        const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close != std::string::npos)
            out.push_back(line.substr(open + 1, close - open - 1));
    }
    return out;
}

// Every include under src against the order, one text per fault, sorted.
std::vector<std::string> violations(const fs::path& root)
{
    const Order order = readOrder(root / "README.md");
    if (!order.error.empty())
        return {order.error};
    const fs::path src = root / "src";
    std::vector<std::string> out;
    for (const auto& [folder, line] : order.line)
        if (!fs::is_directory(src / folder))
            out.push_back("README.md lists " + folder + ", which is not a folder of src");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        const std::string path = entry.path().lexically_relative(src).generic_string();
        const std::string own = folderOf(order, path);
        if (own.empty()) {
            out.push_back("src/" + path + ": its folder is not in README.md's layers");
            continue;
        }
        for (const std::string& include : includesOf(entry.path())) {
            if (include.find('/') == std::string::npos)
                continue; // a header beside the file, or a generated one
            const std::string target = folderOf(order, include);
            if (target.empty()) {
                if (fs::exists(src / include))
                    out.push_back("src/" + path + " includes " + include + ", whose folder is not in the layers");
                continue;
            }
            if (target != own && order.line.at(target) >= order.line.at(own))
                out.push_back("src/" + path + " includes " + include + ": " + target + " is not above " + own);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The folders that hold windows only.
const std::vector<std::string> kWindowFolders = {"ui", "graph/render", "graph/ui", "shell/mainwindow"};

// The window folder a path relative to src lies in, or "".
std::string windowFolderOf(const std::string& path)
{
    for (const std::string& folder : kWindowFolders)
        if (path.compare(0, folder.size() + 1, folder + "/") == 0)
            return folder;
    return {};
}

// The files (relative to src) of every orvo_core_library call, by library.
std::map<std::string, std::vector<std::string>> qtFreeLibraries(const fs::path& src)
{
    static const std::string call = "orvo_core_library(";
    std::map<std::string, std::vector<std::string>> out;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
        if (entry.path().filename() != "CMakeLists.txt")
            continue;
        const std::string folder = entry.path().parent_path().lexically_relative(src).generic_string();
        std::ifstream in(entry.path());
        std::string text, line;
        while (std::getline(in, line))
            text += line.substr(0, line.find('#')) + "\n";
        for (std::size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
            const std::size_t end = text.find(')', at);
            std::istringstream words(text.substr(at + call.size(), end - at - call.size()));
            std::string name, word;
            words >> name;
            while (words >> word && word != "LIBS" && word != "PRIVATE_LIBS")
                out[name].push_back(folder == "." ? word : folder + "/" + word);
        }
    }
    return out;
}

// The Qt-free libraries' files against the window folders, one text per fault, sorted.
std::vector<std::string> windowFolderFaults(const fs::path& root)
{
    const fs::path src = root / "src";
    std::vector<std::string> out;
    for (const auto& [library, files] : qtFreeLibraries(src))
        for (const std::string& file : files) {
            const std::string of = "src/" + file + ", of the Qt-free library " + library + ",";
            if (const std::string folder = windowFolderOf(file); !folder.empty())
                out.push_back(of + " lies in the window folder " + folder);
            for (const std::string& include : includesOf(src / file))
                if (const std::string folder = windowFolderOf(include); !folder.empty())
                    out.push_back(of + " includes " + include + " from the window folder " + folder);
        }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Layering, EveryIncludeInSrcFollowsTheReadmesLayers)
{
    std::vector<std::string> faults = violations(ORVO_SOURCE_DIR);
    const std::vector<std::string> qtFree = windowFolderFaults(ORVO_SOURCE_DIR);
    faults.insert(faults.end(), qtFree.begin(), qtFree.end());
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
    EXPECT_TRUE(faults.empty());
}

// A scratch source tree, its files written whole.
struct Tree {
    testutil::TempDir dir{"orvo_layering"};
    void write(const std::string& name, const std::string& text) const
    {
        fs::create_directories((dir.path / name).parent_path());
        std::ofstream(dir.path / name) << text;
    }
};

// A small tree with one include of each kind: up, down, sideways between
// peers, inside a folder, into and from a folder the layers do not list.
TEST(Layering, AnIncludeAgainstTheLayersIsFound)
{
    const Tree tree;
    const fs::path& root = tree.dir.path;
    tree.write("README.md",
               "# Tree\n\n```layers\nlow\nmid/core mid/extra\n\nhigh\n```\n\nText after.\n```layers\nignored\n```\n");
    tree.write("src/low/a.h", "#pragma once\n#include <vector>\n#include \"a2.h\"\n");
    tree.write("src/low/a2.h", "#pragma once\n");
    tree.write("src/mid/core/b.h",
               "#include \"low/a.h\"\n#include \"mid/core/b2.h\"\n  #  include \"mid/extra/c.h\"\n");
    tree.write("src/mid/core/b2.h", "");
    tree.write("src/mid/extra/c.cpp", "#include \"high/d.h\"\n// #include \"high/d.h\" in a comment\n");
    tree.write("src/high/d.h",
               "#include \"mid/core/b.h\"\n#include \"low/a.h\"\n#include \"stray/e.h\"\n#include \"gen/x.h\"\n");
    tree.write("src/stray/e.h", "#include \"low/a.h\"\n");
    tree.write("src/mid/notes.txt", "#include \"high/d.h\"\n");

    const std::vector<std::string> want = {
        "src/high/d.h includes stray/e.h, whose folder is not in the layers",
        "src/mid/core/b.h includes mid/extra/c.h: mid/extra is not above mid/core",
        "src/mid/extra/c.cpp includes high/d.h: high is not above mid/extra",
        "src/stray/e.h: its folder is not in README.md's layers",
    };
    EXPECT_EQ(violations(root), want);

    tree.write("README.md", "```layers\nlow\nmid/core mid/extra\nhigh\nstray\ngone\n```\n");
    const std::vector<std::string> faults = violations(root);
    EXPECT_EQ(std::count(faults.begin(), faults.end(), "README.md lists gone, which is not a folder of src"), 1);
    EXPECT_EQ(std::count(faults.begin(), faults.end(), "src/high/d.h includes stray/e.h: stray is not above high"), 1);

    tree.write("README.md", "# No layers here\n");
    EXPECT_EQ(violations(root), std::vector<std::string>{(root / "README.md").string() + " has no ```layers block"});
}

// A Qt-free library with a file in the window kit's folder, and one whose
// file includes a window header; windows include the kit freely, and
// commented-out lines of a CMakeLists count for nothing.
TEST(Layering, AQtFreeLibraryInOrOnAWindowFolderIsFound)
{
    const Tree tree;
    tree.write("src/ui/w.h", "#include \"ui/scene.h\"\n");
    tree.write("src/ui/scene.h", "");
    tree.write("src/ui/CMakeLists.txt", "orvo_core_library(kitscene scene.h LIBS w.h)\norvo_qt_library(kit w.h)\n");
    tree.write("src/mid/CMakeLists.txt", "# orvo_core_library(old extra/c.cpp)\n"
                                         "orvo_core_library(midcore\n  core/b.h # ../ui/w.h\n  core/b2.h\n)\n"
                                         "orvo_qt_library(midui extra/c.cpp)\n");
    tree.write("src/mid/core/b.h", "#include \"mid/core/b2.h\"\n");
    tree.write("src/mid/core/b2.h", "#include \"graph/ui/plot.h\"\n");
    tree.write("src/mid/extra/c.cpp", "#include \"ui/w.h\"\n#include \"mid/core/b.h\"\n");

    const std::vector<std::string> want = {
        "src/mid/core/b2.h, of the Qt-free library midcore, includes graph/ui/plot.h from the window folder graph/ui",
        "src/ui/scene.h, of the Qt-free library kitscene, lies in the window folder ui",
    };
    EXPECT_EQ(windowFolderFaults(tree.dir.path), want);
}

} // namespace layering_test
