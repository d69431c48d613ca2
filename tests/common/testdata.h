#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace testutil {

// The folder of the tests' fixtures. It is found when the test runs, not
// compiled in, so that test objects are the same whatever folder the source
// lies in (and a compiler cache serves every clone): ORVO_TEST_DATA_DIR in
// the environment, else the path that CMake writes to orvo-test-data.txt at
// the top of the build tree, looked for above the running program.
inline const std::string& testDataDir()
{
    static const std::string dir = [] {
        if (const char* env = std::getenv("ORVO_TEST_DATA_DIR"); env && *env)
            return std::string(env);
        std::error_code ec;
        auto folder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
        for (; !ec && !folder.empty(); folder = folder.parent_path()) {
            std::ifstream in(folder / "orvo-test-data.txt");
            std::string line;
            if (in && std::getline(in, line) && !line.empty())
                return line;
            if (folder == folder.root_path())
                break;
        }
        return std::string("tests/data");
    }();
    return dir;
}

} // namespace testutil

#define ORVO_TEST_DATA (::testutil::testDataDir())
