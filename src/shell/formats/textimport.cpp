#include "shell/formats/textimport.h"

#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"
#include "shell/document/sheetnames.h"

#include <algorithm>

namespace shell {

ImportLayout importLayout(int rowsChoice, int columnsChoice)
{
    ImportLayout layout;
    layout.startCol = kFirstDataCol - std::clamp(rowsChoice, 0, 3);
    layout.startRow = kFirstDataRow - std::clamp(columnsChoice, 0, 2);
    return layout;
}

void splitFields(std::string_view line, FieldSeparator separator, std::vector<std::string_view>& fields)
{
    fields.clear();
    auto trimmed = [](std::string_view f) {
        while (!f.empty() && (f.back() == ' ' || f.back() == '\t'))
            f.remove_suffix(1);
        return f;
    };
    if (separator == FieldSeparator::Whitespace) {
        std::size_t p = 0;
        for (;;) {
            while (p < line.size() && (line[p] == ' ' || line[p] == '\t'))
                ++p;
            if (p >= line.size())
                return;
            std::size_t end = p;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t')
                ++end;
            fields.push_back(line.substr(p, end - p));
            p = end;
        }
    }
    const char sep = separator == FieldSeparator::Tab ? '\t' : ',';
    std::size_t p = 0;
    while (p < line.size()) {
        const std::size_t end = std::min(line.find(sep, p), line.size());
        fields.push_back(trimmed(line.substr(p, end - p)));
        p = end + 1;
    }
}

bool importText(Document& doc, const std::vector<std::string>& lines, ImportLayout layout, FieldSeparator separator,
    std::string& message, const base::ProgressCallback& progress)
{
    Sheet& sheet = doc.sheet;
    const int c0 = std::clamp(layout.startCol, 1, kFirstDataCol);
    const int r0 = std::clamp(layout.startRow, 1, kFirstDataRow);
    const std::int64_t n = static_cast<std::int64_t>(lines.size());

    // The widest line decides the columns, so the sheet grows once.
    std::vector<std::string_view> fields;
    std::int64_t widest = 0;
    std::int64_t done = 0;
    for (const auto& l : lines) {
        if ((++done & 4095) == 0)
            base::step(progress, done, 2 * n); // the first half: sizing
        splitFields(l, separator, fields);
        widest = std::max<std::int64_t>(widest, static_cast<std::int64_t>(fields.size()));
    }
    const std::int64_t rows = n + r0;
    const std::int64_t cols = std::max<std::int64_t>(sheet.colCount(), c0 + widest);
    if (!sizeWithinLimits(rows, cols)) {
        message = "The file has too many rows or columns for the sheet (" + std::to_string(n) + " lines, up to "
                  + std::to_string(widest) + " fields)";
        return false;
    }

    {
        SheetUpdate update(sheet);
        // Emptied first, so that every row is written once into free storage;
        // the header row and column and the attribute corner are put back.
        const SheetSnapshot old = sheet.snapshot();
        sheet.clear();
        sheet.resize(static_cast<int>(rows), static_cast<int>(cols));
        const int lastCol = sheet.colCount() - 1;
        std::vector<std::string_view> keep;
        for (int c = 1; c < std::min(old.colCount(), sheet.colCount()); ++c)
            keep.push_back(old.text(c, kHeaderRow));
        sheet.setRowTexts(1, kHeaderRow, keep);
        keep.clear();
        for (int r = 1; r < std::min(old.rowCount(), sheet.rowCount()); ++r)
            keep.push_back(old.text(kHeaderCol, r));
        sheet.setColumnTexts(kHeaderCol, 1, keep);

        std::vector<std::string_view> texts(static_cast<std::size_t>(lastCol));
        std::string number;
        const std::string type(kTypeDefault);
        std::vector<std::string> names; // the data columns' names (rows 1 and 2 view them)
        for (int c = kFirstDataCol; c <= lastCol; ++c)
            names.push_back(dataColumnName(c));
        for (int r = 1; r < sheet.rowCount(); ++r) {
            if (r >= kFirstDataRow) {
                number = dataRowName(r);
                texts.assign(texts.size(), std::string_view());
                texts[0] = kDefaultColor;
                texts[1] = kDefaultSymbol;
                texts[2] = number;
            } else {
                // Row 1 (types) or 2 (names): the corner cells stay, the data columns reset.
                for (int c = 1; c < kFirstDataCol; ++c)
                    texts[static_cast<std::size_t>(c) - 1] = old.text(c, r);
                for (int c = kFirstDataCol; c <= lastCol; ++c)
                    texts[static_cast<std::size_t>(c) - 1] =
                        r == kTypeRow ? std::string_view(type) : std::string_view(names[static_cast<std::size_t>(c - kFirstDataCol)]);
            }
            const std::int64_t k = r - r0 + 1; // the line of this row, from 1
            if ((k & 4095) == 0)
                base::step(progress, n + k, 2 * n);
            if (k >= 1 && k <= n) {
                splitFields(lines[static_cast<std::size_t>(k - 1)], separator, fields);
                for (std::size_t f = 0; f < fields.size(); ++f)
                    texts[static_cast<std::size_t>(c0) + f - 1] = fields[f];
            }
            sheet.setRowTexts(1, r, texts);
        }
    }
    doc.fixgrid();
    doc.doundo = true;
    doc.undosave(false);
    doc.dirtyflag = false;
    doc.nativefile = false;
    return true;
}

} // namespace shell
