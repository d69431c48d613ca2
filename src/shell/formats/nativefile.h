#pragma once
// The native data file: the used part of the sheet, one row per line with
// every cell followed by a TAB and cell (1, 1) written ":", then tag lines
// ("<image N>", "<decimals>", "<stratchart ...>", "<stratpanel ...>",
// "<polygon ...>", "<colwidths ...>", "<tree n = ...>"), CR LF. Written in
// Windows-1252 when every character fits, else UTF-8 with a byte-order mark.
// The older variant (first character ".") is read only.

#include "numlib/records.h"
#include "shell/formats/filereaders.h"

#include <string>
#include <string_view>
#include <vector>

namespace shell {

class Document;
class Sheet;

// Sniffers: the first character after a byte-order mark is ":" (native) or "." (older variant).
bool isorvofile(std::string_view bytes);
bool isoldorvofile(std::string_view bytes);

// Readers into a draft (filereaders.h). The native reader appends the file's
// trees, resets the decimals unless the file sets them, and sets what its tag
// lines hold; the older variant fills only the sheet.
ReadResult readorvofile(std::string_view bytes, DocumentDraft& draft, const ReadContext& context);
ReadResult readoldorvofile(std::string_view bytes, DocumentDraft& draft, const ReadContext& context);

// The same on a file (Could not open, too large and failures as results).
bool isorvofileAt(const std::string& path);
ReadResult readorvofileAt(const std::string& path, DocumentDraft& draft);

// The native file's text (UTF-8, LF line ends) of the document; with
// changedCells, how many cells had tabs or line breaks written as blanks.
std::string orvoText(const Document& doc, int* changedCells = nullptr);
// One cell of a native file and its TAB: a text starting with ".", "<" or a
// double quote in double quotes (inner ones doubled); TAB, CR and LF as
// blanks (true when there were any).
bool appendNativeCell(std::string& out, std::string_view text);
// "Tabs and line breaks in N cells were saved as blanks": the warning after a
// save that had to change cells so.
std::string breaksSavedText(int cells);
// Writes the native file; 0 on success, else 1 after showing why. Cells whose
// tabs or line breaks became blanks are counted in one warning after the save.
int writeOrvo(const Document& doc, const std::string& path);

// The next token of a tag line from tpos (1-based): blanks skipped; a double
// quote starts a token running to the next double quote (or the line's end);
// ">" is a token that leaves tpos in place; any other token runs to the next
// blank. With transdecimal a plain token's decimal separators become the
// shared one. At the line's end the token is empty.
std::string nextoken(std::string_view s, int& tpos, bool transdecimal);

// Reads one tree from tpos: nested "(" left right ")" and leaf names, each
// node followed by ": length" or not (length 1, haslength false). Leaves take the first data
// row of that name, else the name as an integer taxon. Nesting deeper than
// maxTreeDepth(sheet) is a ReadError, and so is a line that ends before a
// node's ")"; a node with a third child gives null (a tree that is not
// binary). Nodes are allocated for numchar characters.
numlib::nodeP readtreenodeorvo(std::string_view s, int& tpos, numlib::nodeP parent, int numchar, const Sheet& sheet,
                               int line);

// Writes a subtree. blank true: the native form "( left right ) : len "
// with leaf row names (quoted when they hold a blank); blank false: the Nexus
// form "(left,right):len" with taxon numbers and ".", the root's length left
// out when it is 0 (none was read or computed). Lengths as the shortest text
// that reads back as the same double; a node read without a length
// (haslength false) is written without one.
// leafLabels, in the Nexus form: the word written for a leaf of each taxon
// (indexed by taxon; a taxon beyond it or with an empty word as its number).
void writenexusnode(std::string& out, const numlib::nodeT* node, bool blank, const Sheet& sheet,
                    const std::vector<std::string>* leafLabels = nullptr);

} // namespace shell
