#pragma once
// Workbook files (.xls): the import (xlsread.h) and the export (xlswrite.h).

#include "shell/formats/filereaders.h"

#include <optional>
#include <string>
#include <string_view>

namespace shell {

class Document;

// Asks for the start cell (context.askImportLayout; cancelled or no asker:
// not applicable, so the text import takes over), then reads the workbook's
// first worksheet into the draft from that cell on (a first worksheet
// without cells is refused; a hidden one is read with a warning, and so are
// cells holding error values, as empty cells):
// numbers as the shortest texts that read back as the cell's double (15
// significant digits where they do, else 16 or 17) with the shared
// separator, strings as they are, dates and times as "YYYY-MM-DD",
// "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS", durations in elapsed hours
// ("[h]:mm:ss": 1.25 days as "30:00:00"), TRUE and FALSE (cells and formula
// results) as 1 and 0.
ReadResult readexcel(std::string_view bytes, DocumentDraft& draft, const ReadContext& context);

// Workbooks of the zipped formats (.xlsx, .ods) and other ZIP archives:
// recognised by their content and refused with a message naming the formats
// that open (the older .xls workbook and text), so that they never reach the
// text import as rows of binary bytes.
bool isZipArchive(std::string_view bytes);
// Whether the bytes begin as a compound document (the container of .xls
// workbooks), so that a workbook named otherwise than ".xls" (DATA.XLS) is
// still read as one rather than as rows of binary text.
bool isCompoundDocument(std::string_view bytes);
ReadResult refuseZipArchive(std::string_view bytes, DocumentDraft& draft, const ReadContext& context);

// The number a data cell is written as: the number the analyses read from
// it (cellValue: either decimal separator, "1.0", "1.50", ".5", "+5",
// "1e-05", "6.250954666046669717e-01"), a whole number only when the
// shortest text of that number states the cell's digits; none for codes
// whose whole part begins with a zero ("007"), whole numbers with more
// digits than a number holds ("9007199254740993"), letters the analyses
// read as nucleotides ("A"), missing values and texts the analyses refuse
// ("12,000" under "."), which stay strings.
std::optional<double> numberCell(std::string_view text, std::string& normalised);

// Writes one worksheet of the sheet from workbookLayout()'s start cell to the
// end of the area a file keeps (boundwritten): data cells by numberCell as
// numbers, every other cell (names, types, attributes) as a string, cut to
// the 32767 characters a cell holds with a warning naming the cells cut.
// 0 on success; else shows why and returns 1.
int writeExcel(const Document& doc, const std::string& path);

} // namespace shell
