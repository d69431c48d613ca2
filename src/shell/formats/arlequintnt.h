#pragma once
// Two read-only formats: Arlequin project files (samples of individuals with
// one character per locus; the sample number goes to the group column 4) and
// TNT matrices (taxa with one state per character).

#include "shell/formats/exchangetext.h"

#include <string>
#include <string_view>

namespace shell::arlequintnt {

// The key of a line: its text up to the first TAB, blank or "="; `next` is
// the 1-based position of that separator (the length + 1 when none).
std::string arltoken(std::string_view s, int& next);
// The value from 1-based position n: up to the first "#", trimmed, a
// leading "=" removed and trimmed again; empty beyond the line.
std::string endline(std::string_view s, int n);

// True when the first line begins with "[Profile]".
bool isarlequinFile(std::string_view bytes);
ReadResult readarlequinFile(std::string_view bytes, DocumentDraft& draft, const ReadContext& context);

using Cursor = exchange::TextCursor;
// The next whitespace-separated token; "EOF" when the text has ended.
std::string TntToken(Cursor& c);

// True when the first line begins with "xread".
bool istntfile(std::string_view bytes);
// Not applicable when the first token is not exactly "xread".
ReadResult readtntfile(std::string_view bytes, DocumentDraft& draft, const ReadContext& context);

} // namespace shell::arlequintnt
