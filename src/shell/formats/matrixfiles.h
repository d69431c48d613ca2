#pragma once
// Three small matrix formats of other programs: NTSYS (read and written; the
// ".nts" extension), strict sequential PHYLIP (read; ".phy") and FASTA (read
// and written; a first character ">"). Rows of the matrix are sheet rows from
// 3, its columns sheet columns from 4.

#include "shell/formats/exchangetext.h"

#include <string>
#include <string_view>

namespace shell {
class Document;
}

namespace shell::matrixfiles {

// NTSYS: a header (matrix type 1, 2 or 3; rows with an optional label letter
// B, E or L; columns with an optional L; the missing-value part), label lines,
// then the values, separated by blanks or commas. Not applicable for a bad
// header or a file that ends early; a failure for a count that is not a whole
// number or beyond what the file can hold.
ReadResult readntsysfile(std::string_view bytes, DocumentDraft& draft, const ReadContext& context);
// PHYLIP: taxa and characters on the first line, then the taxa, sequential
// or interleaved, each first line with its name in 10 characters or up to
// its first blank and one character per state; blanks inside sequences are
// skipped. A file whose sequences do not come out at the stated length is
// refused with a message naming the first taxon that does not (and its line,
// when its line holds more states than the count).
ReadResult readphylipfile(std::string_view bytes, DocumentDraft& draft, const ReadContext& context);
// FASTA: ">" + name, then sequence lines; blanks and control characters in
// sequence lines are skipped; states upper-cased, "-" and "N" as "?".
bool isfastafile(std::string_view bytes);
ReadResult readfastafile(std::string_view bytes, DocumentDraft& draft, const ReadContext& context);

// The NTSYS text of a selection (type 1, row labels first, column labels on a
// line, -9999 for missing values, reals with "." as the shortest text that
// reads back as the same double).
std::string ntsysText(const numlib::Tmyarray& arr);
// The FASTA text of the sheet's used area: each row's cells run together, an
// empty cell before the row's last state written "?". A cell that is no
// single state (more than one character, a blank or control character, or
// ">" first in its row) is written "?" and counted in unwritable, when given.
std::string fastaText(const Sheet& sheet, int* unwritable = nullptr);

// Writers: 0, or 1 after an error box (the selection's own message, or the
// file and the reason). The FASTA writer warns how many cells it wrote "?".
int writeNTSYS(const Document& doc, const std::string& path);
int writeFASTA(const Document& doc, const std::string& path);

} // namespace shell::matrixfiles
