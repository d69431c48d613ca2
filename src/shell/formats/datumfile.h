#pragma once
// Biostratigraphic range data in the datum format: per section a range of
// levels and, per taxon found in it, its first and last level. Read into a
// presence-absence sheet, one row per level of every section (grouped by
// section in column 4) and one column per taxon. A companion dictionary
// (".dct") maps taxon codes to names.

#include "shell/formats/exchangetext.h"

#include <string>
#include <string_view>

namespace shell::datum {

using Cursor = exchange::TextCursor;

// The next token: separators TAB, LF, CR, blank , - : ; { } (a "{" between
// tokens opens a comment up to "}"); a token runs to TAB, LF, CR, blank,
// , - : ; or {. "EOF" when the text has ended before it.
std::string BgToken(Cursor& c);

// True when the first token in upper case is DATUM.
bool isbgdatumFile(std::string_view bytes);
// Reads the datum file named context.path and then its dictionary through
// context.files; the dictionary always replaces the document's (num 0 when
// there is none). Reversed ranges are reported in one warning and the
// dictionary with its information once the file has been read.
ReadResult ReadBgDatumFile(std::string_view bytes, DocumentDraft& draft, const ReadContext& context);
// The dictionary beside the datum file `path`: code and the rest of its
// line, at most 3000 entries; num 0 when the file cannot be read (found false).
Dictionary readbgdictionary(const ReadContext& context, const std::string& path, bool& found);

} // namespace shell::datum
