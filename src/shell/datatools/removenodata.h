#pragma once
// Removal of uninformative data columns and rows from the whole sheet:
// all-zero, all-missing, singleton (one non-zero value) or constant lines,
// by the criteria ticked. Columns are judged and removed first, then rows
// over the columns that remain. "Group" and "String" columns are never
// removed, and their cells take no part in judging rows.

#include <cstdint>
#include <string_view>

namespace shell {
class Document;
}

namespace removenodata {

struct Criteria {
    bool allzero = false;    // every filled cell is 0 or "?"
    bool allmissing = false; // every filled cell is "?"
    bool singleton = false;  // exactly one non-zero cell
    bool constant = false;   // every number equals the first (also when there is none)
};

struct Options {
    Criteria rows;
    Criteria columns;
};

// What one line (a column's or a row's data cells) holds.
struct LineStats {
    double first = 0.0;   // the first number of the line
    bool filled = false;  // a non-empty cell
    bool present = false; // a filled cell that is not "?"
    bool hasNumber = false;
    bool constant = true;     // every number so far equals `first`
    std::uint8_t nonzero = 0; // present cells that are not the number 0, counted up to 2

    // Adds a non-empty cell. In a column the whole texts C, A, G and T (any
    // case) are the numbers 1, 2, 3 and 4; in a row they are text.
    void add(std::string_view text, bool inColumn);
    // True when the line is filled and a ticked criterion holds.
    bool remove(const Criteria& criteria) const;
};

struct Removed {
    int columns = 0;
    int rows = 0;
};

// Deletes the uninformative data columns, then rows, of the document's
// sheet (column widths travel with their columns). Records nothing.
Removed removeUninformative(shell::Document& doc, const Options& options);

} // namespace removenodata
