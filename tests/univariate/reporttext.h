#pragma once
// Reading the mini-HTML reports in tests: a report's plain text split into
// lines and tab-separated fields, and its skeleton (every number written as
// "#") for comparing the fixed pieces exactly.

#include "numlib/windowtext.h"

#include <cctype>
#include <string>
#include <vector>

namespace testutil {

// The report's lines as plain text, each split at its tab stops.
inline std::vector<std::vector<std::string>> reportFields(const std::string& report)
{
    const std::string text = numlib::htmltotext(report);
    std::vector<std::vector<std::string>> lines;
    std::string line;
    auto flush = [&] {
        std::vector<std::string> fields;
        std::string cell;
        for (char c : line) {
            if (c == '\t') {
                fields.push_back(cell);
                cell.clear();
            } else {
                cell += c;
            }
        }
        fields.push_back(cell);
        lines.push_back(fields);
        line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r')
            continue;
        if (text[i] == '\n')
            flush();
        else
            line += text[i];
    }
    if (!line.empty())
        flush();
    return lines;
}

// The field after the first field equal to `label` on the first line that
// has one, skipping `skip` further fields; "" when there is none.
inline std::string fieldAfter(const std::string& report, const std::string& label, int skip = 0)
{
    for (const auto& fields : reportFields(report))
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i] == label) {
                const std::size_t k = i + 1 + static_cast<std::size_t>(skip);
                return k < fields.size() ? fields[k] : std::string();
            }
    return {};
}

// The report with every number that stands alone between tags, blanks and
// brackets written as "#" (not the digits of <sup>, <sub> and "column 1").
inline std::string skeleton(const std::string& report)
{
    std::string out;
    const std::size_t n = report.size();
    std::size_t i = 0;
    auto after = [&](std::size_t k, const char* text) {
        const std::string t(text);
        return k >= t.size() && report.compare(k - t.size(), t.size(), t) == 0;
    };
    auto boundaryBefore = [&](std::size_t k) {
        if (after(k, "<sup>") || after(k, "<sub>") || after(k, "column "))
            return false;
        return k > 0 && (report[k - 1] == '>' || report[k - 1] == '(' || report[k - 1] == ' ');
    };
    while (i < n) {
        const bool start = std::isdigit(static_cast<unsigned char>(report[i])) ||
                           (report[i] == '-' && i + 1 < n && std::isdigit(static_cast<unsigned char>(report[i + 1])));
        if (start && boundaryBefore(i)) {
            std::size_t j = i + 1;
            while (j < n && (std::isdigit(static_cast<unsigned char>(report[j])) || report[j] == '.' ||
                             report[j] == 'E' || (report[j] == '-' && report[j - 1] == 'E')))
                ++j;
            if (j == n || report[j] == '<' || report[j] == ')' || report[j] == ' ') {
                out += '#';
                i = j;
                continue;
            }
        }
        out += report[i++];
    }
    return out;
}

} // namespace testutil
