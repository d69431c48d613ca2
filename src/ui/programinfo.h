#pragma once
// The program's name, version and addresses, in one place.

namespace ui {

inline constexpr const char* kProgramName = "Orvo";
// The program's home page.
inline constexpr const char* kHomePage = "https://orvo.example.org/";
// The online help: a page name is appended directly.
inline constexpr const char* kHelpBase = "https://orvo.example.org/help/";

// The version of this build, as "0.1".
const char* programVersion();
// The date of this build, as "2024-05-31".
const char* buildDate();

} // namespace ui
