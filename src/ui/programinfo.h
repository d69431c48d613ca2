#pragma once
// The program's name, version and help addresses, in one place. The program
// has no home page of its own: the about box links the bundled help.

namespace ui {

inline constexpr const char* kProgramName = "Orvo";
// The help pages, compiled into the program as resources: a page name is
// appended directly ("qrc:/help/twosample.html").
inline constexpr const char* kHelpBase = "qrc:/help/";
// The same folder as a resource path, for reading a page as a file.
inline constexpr const char* kHelpResourceDir = ":/help/";
// The page Help > Open Help shows.
inline constexpr const char* kHelpIndexPage = "index.html";

// The version of this build, as "0.1".
const char* programVersion();
// The date of this build, as "2024-05-31".
const char* buildDate();

} // namespace ui
