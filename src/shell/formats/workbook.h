#pragma once
// Workbook files (.xls): the import (xlsread.h) and the export (xlswrite.h).

#include "shell/formats/filereaders.h"

#include <string>
#include <string_view>

namespace shell {

class Document;

// Asks for the start cell (context.askImportLayout; cancelled or no asker:
// not applicable, so the text import takes over), then reads the workbook's
// first worksheet into the draft from that cell on:
// numbers as texts in the default real-to-text form with the shared
// separator, strings as they are, dates and times as "YYYY-MM-DD",
// "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS", TRUE and FALSE (cells and formula
// results) as 1 and 0.
ReadResult readexcel(std::string_view bytes, DocumentDraft& draft, const ReadContext& context);

// Writes one worksheet of the sheet from workbookLayout()'s start cell to the
// used area's end: texts that read as finite reals as numbers, others as
// strings. 0 on success; else shows why and returns 1.
int writeExcel(const Document& doc, const std::string& path);

} // namespace shell
