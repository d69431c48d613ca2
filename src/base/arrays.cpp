/*
 * Compares UTF-8 strings regardless of letter case and searches lists on that basis. sameText
 * folds both strings through foldCase one code point at a time, and indexOf applies it from the
 * front of the list. One code point folds to exactly one, so ß does not match ss.
 */
#include "base/arrays.h"

#include "base/textcodec.h"

namespace base {

namespace {

// Lower-case form of one code point for the letters the platform folds.
char32_t foldCase(char32_t c)
{
    if (c >= U'A' && c <= U'Z')
        return c + 32;
    if (c < 0x80)
        return c;
    // 0xD7 is the multiplication sign, which has no lower case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    if (c >= 0x100 && c <= 0x137 && (c & 1) == 0)
        return c + 1;
    // Capitals are odd in this range, even in the one before.
    if (c >= 0x139 && c <= 0x148 && (c & 1) == 1)
        return c + 1;
    if (c >= 0x14A && c <= 0x177 && (c & 1) == 0)
        return c + 1;
    if (c == 0x178)
        return 0xFF;
    if (c >= 0x179 && c <= 0x17E && (c & 1) == 1)
        return c + 1;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 32;
    if (c >= 0x410 && c <= 0x42F)
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    return c;
}

} // namespace

bool sameText(std::string_view a, std::string_view b)
{
    if (a.size() == b.size() && a == b)
        return true;
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // Decoding also advances i and j, which moves the loop on.
        const char32_t ca = foldCase(decodeUtf8At(a, i));
        const char32_t cb = foldCase(decodeUtf8At(b, j));
        if (ca != cb)
            return false;
    }
    // Both must be used up, or "ab" would equal "abc".
    return i == a.size() && j == b.size();
}

int indexOf(const StringList& list, std::string_view s)
{
    for (std::size_t k = 0; k < list.size(); ++k)
        if (sameText(list[k], s))
            return static_cast<int>(k);
    return -1;
}

} // namespace base
