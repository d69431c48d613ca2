#pragma once
// Opening a tab-separated text file as the window does: the file from disk,
// decoding and splitting, the import into a scratch copy of the document's
// sheet (shared by the timing programs).

#include "base/textcodec.h"
#include "shell/document/document.h"
#include "shell/formats/filereaders.h"
#include "shell/formats/textimport.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace benchdata {

// The imported sheet, or nothing when the file cannot be read or imported.
inline std::optional<shell::SheetSnapshot> importTextFile(const std::string& path, const shell::Document& doc)
{
    std::string text;
    std::vector<std::string_view> lines;
    {
        std::string bytes;
        if (shell::readDataFile(path, bytes) != shell::FileLoad::Ok)
            return std::nullopt;
        text = base::decodeMoved(std::move(bytes));
        std::string refusal;
        if (!shell::importLines(text, lines, refusal))
            return std::nullopt;
    }
    shell::Document scratch;
    scratch.sheet.restore(doc.sheet.snapshot());
    std::string message;
    if (!shell::importText(scratch, lines, shell::importLayout(0, 0), shell::FieldSeparator::Tab, message))
        return std::nullopt;
    return scratch.sheet.snapshot();
}

} // namespace benchdata
