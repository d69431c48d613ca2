#pragma once
// NEXUS files: the block-structured text format of phylogenetics programs.
// Reading fills the sheet from DATA, CHARACTERS and TAXA blocks (taxa as
// rows, characters as columns) and takes the trees of a TREES block, which
// replace the tree collection once the whole file has been read. Writing puts
// the data area into a DATA block and the tree collection into a TREES block
// with a TRANSLATE table.

#include "shell/formats/exchangetext.h"

#include <string>
#include <string_view>

namespace shell {
class Document;
}

namespace shell::nexus {

using Cursor = exchange::TextCursor;

// The current character after skipping any comments that begin at it.
char NonCommentFileCharacter(Cursor& c);
// Consumes a comment starting at "[" (comments nest) up to its "]"; a fault
// at the "[" when the text ends first.
void SkipComment(Cursor& c);
// The next token: quoted ('...', '' for a quote), one of ( ) ; =, or a run up
// to a blank, TAB, CR, LF, ( ) , : ; = [ or the end. Blanks, TABs, line
// ends, commas, colons and comments before it are skipped. Empty at the end.
std::string NextToken(Cursor& c);
// Reads tokens up to and including ";", or to the end of the text.
void SkipToSemicolon(Cursor& c);

// A name as one NEXUS word: unchanged when plain, else in single quotes with
// inner quotes doubled.
std::string quoteName(std::string_view name);

// True when the first token is "#NEXUS" in any letter case.
bool isnexusFile(std::string_view bytes);

// Reads the file's bytes into the draft: the sheet, the translation table
// (always) and, when the file has a TREES block, the trees that replace the
// collection. Inner-node labels (support values) and comments in trees
// (annotations) are read past and not kept. Its messages ("Polymorphisms not
// supported", trees skipped as not binary or as ending early) are shown once
// the whole file has been read.
ReadResult ReadNexusFile(std::string_view bytes, DocumentDraft& draft, const ReadContext& context);

// The NEXUS text of the sheet's used area and the tree collection (LF line
// ends). Taxa are the data rows and the rows after them that a tree uses or
// that have a name of their own; with no characters they go into a TAXA
// block instead of a DATA block. When every cell is one character or a
// polymorphism ("{AC}", "(01)": one-character states in braces or
// parentheses), FORMAT names the data type of the states (DNA, RNA, protein,
// or standard with its symbols) and polymorphisms are written as they are;
// otherwise the matrix is continuous, and a cell that is no number is
// written "?" (counted in unwritable, when given). CHARSTATELABELS holds the
// column names when a column has a name other than a default one. Trees are
// "tree ORVO_n = [&U] ..." with TRANSLATE numbers, the root without a length
// unless it has one, and every node read without a length written without one.
std::string nexusText(const Sheet& sheet, const numlib::Forest* forest, int* unwritable = nullptr);

// Writes the document's sheet and trees to path; 0, or 1 after an error box
// naming the file and the reason. A warning says how many cells were written "?".
int writeNexus(const Document& doc, const std::string& path);

} // namespace shell::nexus
