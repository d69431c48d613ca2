/*
 * Turns result grids and mini-HTML reports into plain text, and labels into report text, each by
 * building a fresh string with no shared state. reporttext and htmltotext are a pair: a "<" that
 * the first writes as "&lt;" survives the second's tag removal and comes back as "<".
 */
#include "numlib/windowtext.h"

namespace numlib {

// Each row ends by its own length, so rows may differ in size. An empty row still gives a bare CR
// LF, and a grid without rows gives an empty string.
std::string gridtotext(const TextGrid& cells)
{
    std::string out;
    for (const auto& row : cells) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            out += row[c];
            out += (c + 1 < row.size()) ? "\t" : "\r\n";
        }
        if (row.empty())
            out += "\r\n";
    }
    return out;
}

std::string htmltotext(std::string_view html)
{
    std::string text;
    text.reserve(html.size());
    std::size_t i = 0;
    while (i < html.size()) {
        if (html[i] != '<') {
            text += html[i++];
            continue;
        }
        // The tag is "<", the character after it whatever it is, and everything
        // up to and including the next ">".
        const std::size_t close = i + 2 <= html.size() ? html.find('>', i + 2) : std::string_view::npos;
        if (close == std::string_view::npos) {
            text.append(html.substr(i));
            break;
        }
        const std::string_view tag = html.substr(i, close - i + 1);
        if (tag == "<br>")
            text += "\r\n";
        else if (tag.substr(0, 4) == "<ind")
            text += '\t';
        i = close + 1;
    }
    // Entities are decoded in a second pass, after the tags are gone; in one pass "&lt;br>" could
    // turn into a line break instead of the literal text "<br>".
    std::string out;
    out.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '&' && k + 3 < text.size() && (text[k + 1] == 'l' || text[k + 1] == 'L') &&
            (text[k + 2] == 't' || text[k + 2] == 'T') && text[k + 3] == ';') {
            out += '<';
            k += 3;
        } else {
            out += text[k];
        }
    }
    return out;
}

std::string reporttext(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        if (ch == '<')
            out += "&lt;";
        else
            out += ch;
    }
    return out;
}

} // namespace numlib
