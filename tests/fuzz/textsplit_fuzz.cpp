// The text import's splitter, its survey of the separators and the import on
// any bytes, with each separator and layout.
#include "fuzztarget.h"

#include "base/textcodec.h"
#include "shell/document/document.h"
#include "shell/formats/textimport.h"

#include <string_view>

ORVO_FUZZ_TARGET(textsplit)
{
    if (size == 0)
        return 0;
    // The first byte chooses the separator and the layout.
    const int choice = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string text = base::decodeText(bytes);
    std::vector<std::string_view> views;
    std::string refusal;
    if (shell::importLines(text, views, refusal, 16))
        shell::surveySeparators(views);
    const auto lines = base::splitLines(text);
    const auto sep = static_cast<shell::FieldSeparator>(choice % 3);
    std::vector<std::string_view> fields;
    for (const auto& l : lines)
        shell::splitFields(l, sep, fields);
    shell::Document doc;
    std::string message;
    shell::importText(doc, lines, shell::importLayout((choice / 3) % 4, (choice / 12) % 3), sep, message);
    return 0;
}
