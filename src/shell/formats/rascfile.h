#pragma once
// RASC file sets of ranking and scaling in biostratigraphy: a dictionary of
// events (".dic"), the order of events in each well (".dat", the file the
// user opens) and the depths of the events (".dep"). A well is a sheet row,
// an event a column, a cell the event's depth in that well (0: absent).

#include "shell/formats/exchangetext.h"

#include <array>
#include <string>
#include <string_view>

namespace shell {
class Document;
}

namespace shell::rasc {

// True when the last line is exactly "LAST".
bool israscFile(std::string_view bytes);
// Reads the set whose order file holds `bytes` and is named context.path;
// the dictionary and depth files come through context.files. Not applicable
// when either cannot be read, or (after its message) when a well of the
// depth file is not in the order file; a failure for malformed content.
ReadResult readrascfile(std::string_view bytes, DocumentDraft& draft, const ReadContext& context);

// The three texts for the sheet's used area, or an error text when a cell is
// not a depth the files can hold (a number, 0 <= depth < 10000).
struct RascTexts {
    std::string dic, dat, dep;
    std::string error;
};
RascTexts rascTexts(const Sheet& sheet);
// The extensions of a set's files, in the order they are written.
inline constexpr std::array<const char*, 3> kSetExtensions = {".dic", ".dat", ".dep"};
// Writes basePath + ".dic", ".dat" and ".dep": all or none. 0, or 1 after an error box.
int writeRASC(const Document& doc, const std::string& basePath);

} // namespace shell::rasc
