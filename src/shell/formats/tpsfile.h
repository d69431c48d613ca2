#pragma once
// TPS landmark files: specimens as blocks that begin with LM (two-dimensional)
// or LM3 (three-dimensional) and a landmark count, then the coordinates, then
// keyword lines (IMAGE, ID, COMMENT, SCALE, CURVES, OUTLINES). A specimen is
// one sheet row, its coordinates consecutive columns X1, Y1, X2, Y2 ...

#include "shell/formats/exchangetext.h"

#include <string>
#include <string_view>

namespace shell {
class Document;
}

namespace shell::tps {

using Cursor = exchange::TextCursor;

// The next run of characters other than TAB, LF, CR, blank and "="; empty at the end.
std::string_view TpsToken(Cursor& c);

// True when the first token in upper case is IMAGE, ID, LM or LM3.
bool isTpsFile(std::string_view bytes);
// Reads the specimens into the draft's sheet; a name is the rest of its ID
// line. Not applicable (after its message, where there is one) when the text
// is not TPS (a table headed ID, or LM or LM3 without "=" and a whole-number
// count) or holds outlines it cannot take; a failure for a malformed number,
// a count the text cannot hold or more coordinates than a sheet's columns.
ReadResult ReadTpsFile(std::string_view bytes, DocumentDraft& draft, const ReadContext& context);

// The TPS text of a selection: per row "LM=" k, k lines "x y" (the shortest
// texts that read back as the same doubles, with the shared decimal
// separator), "ID=" and the whole name (k = data columns div 2).
std::string tpsText(const numlib::Tmyarray& arr);
int writeTPS(const Document& doc, const std::string& path);

} // namespace shell::tps
