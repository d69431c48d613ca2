#pragma once
// NEXUS files: the block-structured text format of phylogenetics programs.
// Reading fills the sheet from DATA, CHARACTERS and TAXA blocks (taxa as
// rows, characters as columns) and takes the trees of a TREES block, which
// replace the tree collection once the whole file has been read. Writing puts
// the data area into a DATA block and the tree collection into a TREES block
// with a TRANSLATE table.

#include "shell/exchangetext.h"

#include <string>
#include <string_view>

namespace shell {
class Document;
}

namespace shell::nexus {

using Cursor = exchange::TextCursor;

// The current character after skipping any comments that begin at it.
char NonCommentFileCharacter(Cursor& c);
// Consumes a comment starting at "[" (comments nest) up to its "]" or the end.
void SkipComment(Cursor& c);
// The next token: quoted ('...', '' for a quote), one of ( ) ; =, or a run up
// to a blank, TAB, CR, LF, ( ) , : ; = [ or the end. Blanks, TABs, line
// ends, commas, colons and comments before it are skipped. Empty at the end.
std::string NextToken(Cursor& c);
// Reads tokens up to and including ";", or to the end of the text.
void SkipToSemicolon(Cursor& c);

// True when the first token is "#NEXUS" in any letter case.
bool isnexusFile(std::string_view bytes);

// Reads the file's bytes into the sheet (laid out empty by the caller) and
// the document changes (translation table always; trees when the file has a
// TREES block; messages). Success or Failure.
exchange::ReadOutcome ReadNexusFile(std::string_view bytes, Sheet& sheet, exchange::DocumentChanges& changes);

// The NEXUS text of the sheet's used area and the tree collection (LF line ends).
std::string nexusText(const Sheet& sheet, const numlib::Forest* forest);
// The Nexus form of a tree: ((1:1,2:1):1,3:1):1 with 15 significant digits
// and "." (no final ";").
std::string writenexusnode(const numlib::nodeT* node);

// Writes the document's sheet and trees to filename; 0, or 1 after an error
// box naming the file and the reason.
int writeNexus(const std::string& filename, const Document& doc);

} // namespace shell::nexus
