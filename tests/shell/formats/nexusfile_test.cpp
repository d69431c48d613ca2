/*
 * Checks the NEXUS reader and writer against literal texts and fixture files. A text goes through
 * readNexus into a Draft, whose sheet rows, trees and messages are then compared with expected
 * values; export tests fill a sheet, call nexusText and often read the result into a second Draft.
 * The numbers rest on one layout: taxon names stand in column 3 from row 3 down, states start in
 * column 4, and a leaf with taxon t belongs to row t + 2. How ape and DendroPy read the files
 * comes from recorded fixtures, which must be kept in step with the exported files.
 */
#include "shell/formats/nexusfile.h"

#include "base/format.h"
#include "base/textcodec.h"
#include "exchangetest.h"
#include "shell/formats/nativefile.h"
#include "shell/document/sheetnames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <tuple>

using namespace shell;
using exchangetest::Draft;
using shell::ReadStatus;

namespace {

// Parses into d.draft under the limits in d.context, so a test that changes a limit has to do so
// before this call. The result carries status, message and line; names, cells, trees and messages
// are looked up in d afterwards.
shell::ReadResult readNexus(Draft& d, const std::string& text)
{
    return nexus::ReadNexusFile(text, d.draft, d.context);
}

// Newick of a tree with leaf names and 15-digit lengths, the root's length left out.
std::string newick(const numlib::nodeT* n, bool root = true)
{
    // A node counts as inner when it has a left child, and its right child is then followed
    // without a check, which fits the binary trees used here. Children are written left before
    // right, so comparing two of these strings also compares the order of the branches.
    std::string s = n->left ? "(" + newick(n->left, false) + "," + newick(n->right, false) + ")" : n->leafname;
    // The children are written with root = false and get ":length"; the outermost call gets ";"
    // instead. A tree read from "((A,B),C)" thus gives "((A:1,B:1):1,C:1);".
    if (!root)
        s += ":" + base::formatGeneral(n->branchlength, 15, 0, '.');
    return root ? s + ";" : s;
}

// Checks that every leaf's taxon points at the row carrying its name.
void expectLeavesOnRows(const Draft& d, const numlib::nodeT* n)
{
    // Ends the recursion below the leaves and also lets an empty tree pass without a failure, so
    // callers check the number of trees first.
    if (!n)
        return;
    if (!n->left) {
        // Taxa count from 1 while the first data row is 3, hence the + 2: taxon 1 is looked up on
        // row 3.
        EXPECT_EQ(d.name(n->taxon + 2), n->leafname);
    }
    expectLeavesOnRows(d, n->left);
    expectLeavesOnRows(d, n->right);
}

} // namespace

TEST(NexusFile, SniffsFirstTokenInAnyCaseAfterCommentsAndByteOrderMark)
{
    EXPECT_TRUE(nexus::isnexusFile("#NEXUS\nbegin data;"));
    EXPECT_TRUE(nexus::isnexusFile("[written by hand [nested]]\n#nexus"));
    // The byte order mark is spelled as three UTF-8 bytes. The last hex escape ends at "#", which
    // is no hex digit, so the mark does not swallow the start of the token.
    EXPECT_TRUE(nexus::isnexusFile("\xEF\xBB\xBF#Nexus"));
    // The "#" is part of the token: the bare word is not enough to take a text for NEXUS.
    EXPECT_FALSE(nexus::isnexusFile("NEXUS"));
    EXPECT_FALSE(nexus::isnexusFile(""));
}

TEST(NexusFile, WoodmouseInterleavedEqualsTheMatrixOfR)
{
    Draft d;
    const auto r = readNexus(d, exchangetest::fixture("woodmouse.nex"));
    // ASSERT ends the test here, as the checks below would otherwise index into a sheet that was
    // not filled.
    ASSERT_EQ(r.status, ReadStatus::Success) << r.message;
    const auto rows = exchangetest::fixtureLines("woodmouse_matrix.csv");
    ASSERT_EQ(rows.size(), 15u);
    // 15 taxa from row 3 on end at row 17, and 965 sites from column 4 on end at column 968.
    EXPECT_EQ(d.maxrow(), 17);
    EXPECT_EQ(d.maxcol(), 968);
    for (int i = 0; i < 15; ++i) {
        const auto& line = rows[static_cast<std::size_t>(i)];
        // A fixture line is the name, one comma and then the states as one unbroken string, so it
        // is cut at the first comma.
        const auto comma = line.find(',');
        EXPECT_EQ(d.name(i + 3), line.substr(0, comma));
        // The declared gap "-" would read as "?"; woodmouse holds none.
        std::string expected = line.substr(comma + 1);
        for (char& ch : expected)
            if (ch == '-')
                ch = '?';
        // The last argument is the text put between cells. With an empty one the row becomes a
        // plain string of states like that of the fixture; without the argument the cells are
        // joined by commas.
        EXPECT_EQ(d.row(i + 3, 4, 968, ""), expected) << "taxon " << i + 1;
    }
    // Columns of the initial sheet keep their letters, added ones are named k + j.
    EXPECT_EQ(d.colName(29), "Z");
    // Column 4 is character 1, so column 29 is character 26 with the letter Z, and column 30 is
    // the first one named by its number, 30 - 3 = 27.
    EXPECT_EQ(d.colName(30), "27");
    EXPECT_EQ(d.colName(968), "965");
    // cell takes the column before the row, as setText does, whereas row takes the row number
    // first and then the range of columns.
    EXPECT_EQ(d.cell(968, 1), "-");
    EXPECT_EQ(d.draft.treeChange, TreeChange::Keep); // no trees: mainForest stays as it was
    // The table is asserted to be there before it is dereferenced. With no TRANSLATE in the file
    // its last entry, 9999, still stands for its own number.
    ASSERT_TRUE(d.draft.translatenames);
    EXPECT_EQ((*d.draft.translatenames)[9999], "9999");
}

TEST(NexusFile, TreesOfRMapToTheTaxonRowsWithTheirLengths)
{
    const auto newicks = exchangetest::fixtureLines("rtree_newick.csv");
    ASSERT_EQ(newicks.size(), 2u);
    {
        Draft d;
        const auto r = readNexus(d, exchangetest::fixture("rtree6.nex"));
        ASSERT_EQ(r.status, ReadStatus::Success) << r.message;
        // Replace marks that the draft's trees take the place of the present forest, in contrast
        // to the Keep of a file without trees.
        ASSERT_EQ(d.draft.treeChange, TreeChange::Replace);
        ASSERT_EQ(d.draft.trees.size(), 1u);
        const auto* tree = d.draft.trees[0];
        EXPECT_EQ(tree->length, 0);
        EXPECT_EQ(newick(tree->root), newicks[0]);
        EXPECT_EQ(tree->root->branchlength, 0.0); // no root edge in the file
        expectLeavesOnRows(d, tree->root);
        // The six taxa fill rows 3 to 8, so t2 is taxon 1 and t1 is taxon 6.
        EXPECT_EQ(d.row(3, 3, 3), "t2");
        EXPECT_EQ(d.name(8), "t1");
        // The entries carry the numbers used in the file: 2 stands for t5.
        EXPECT_EQ((*d.draft.translatenames)[2], "t5");
        EXPECT_TRUE(d.sink.messages.empty());
    }
    {
        Draft d;
        ASSERT_EQ(readNexus(d, exchangetest::fixture("rtree_two.nex")).status, ReadStatus::Success);
        ASSERT_EQ(d.draft.trees.size(), 2u);
        EXPECT_EQ(newick(d.draft.trees[0]->root), newicks[0]);
        EXPECT_EQ(newick(d.draft.trees[1]->root), newicks[1]);
        // The leaves of a later tree must land on the rows already taken by the first one, not on
        // new rows.
        expectLeavesOnRows(d, d.draft.trees[1]->root);
    }
    {
        Draft d;
        ASSERT_EQ(readNexus(d, exchangetest::fixture("rtree6_unrooted.nex")).status, ReadStatus::Success);
        // The change is Replace although no tree could be kept: an unrooted tree with three
        // branches at its base is not binary, so it is skipped and counted in one error message
        // while the read itself succeeds.
        ASSERT_EQ(d.draft.treeChange, TreeChange::Replace);
        EXPECT_TRUE(d.draft.trees.empty());
        ASSERT_EQ(d.sink.messages.size(), 1u);
        EXPECT_EQ(d.sink.messages[0].first, base::MessageKind::Error);
        EXPECT_EQ(d.sink.messages[0].second, "Only binary trees can be read: 1 tree(s) skipped");
        // The taxa are kept even though their tree was skipped, so the rows are named as in the
        // file with the rooted tree.
        EXPECT_EQ(d.name(3), "t2");
        EXPECT_EQ(d.name(8), "t1");
    }
}

// With neither a TAXA block nor a matrix, the leaves themselves name the rows in the order in
// which they appear in the tree.
TEST(NexusFile, TreeLeavesWithoutRowsTakeTheNextRows)
{
    Draft d;
    ASSERT_EQ(readNexus(d, "#NEXUS begin trees; tree t = ((A,B),C); end;").status, ReadStatus::Success);
    ASSERT_EQ(d.draft.trees.size(), 1u);
    EXPECT_EQ(d.name(3), "A");
    EXPECT_EQ(d.name(4), "B");
    EXPECT_EQ(d.name(5), "C");
    // Row 6 was not needed and keeps its default name, the row number less 2. Other tests use the
    // same sign to show that no leaf took an extra row.
    EXPECT_EQ(d.name(6), "4");
    const auto* root = d.draft.trees[0]->root;
    EXPECT_EQ(root->left->left->taxon, 1);
    EXPECT_EQ(root->left->right->taxon, 2);
    EXPECT_EQ(root->right->taxon, 3);
    // Parent links are checked apart, as newick follows child links and would not notice a wrong
    // parent.
    EXPECT_EQ(root->left->parent, root);
    // Branches without a length in the file get the length 1.
    EXPECT_EQ(newick(root), "((A:1,B:1):1,C:1);");
}

TEST(NexusFile, MatrixCases)
{
    struct Case {
        const char* what;
        const char* text;
        // The sheet row to look at, then the first and last column: 3, 4, 8 is the first taxon
        // with its states 1 to 5, while a range starting at column 3 takes in the name as well.
        int row;
        int first;
        int last;
        const char* cells;
    };
    // The cells are worked out from the text by hand. In "interleaved 6 + 4", row 4 is taxon b:
    // 111111 of the first block fills columns 4 to 9 and 4444 of the second goes on in 10 to 13.
    // In the match character case, b is "1.." under a's "012", so its second and third states are
    // copied from a and give 1,1,2.
    const Case cases[] = {
        {"default format: '-' is no gap",
         "#NEXUS begin data; dimensions ntax=1 nchar=5; matrix Taxon_1 0 1 ? 1 - ; end;", 3, 4, 8, "0,1,?,1,-"},
        {"declared missing and gap",
         "#NEXUS begin data; dimensions ntax=1 nchar=4; format missing=N gap=-; matrix\nt ANG- ;", 3, 4, 7, "A,?,G,?"},
        {"interleaved 6 + 4",
         "#NEXUS begin data; dimensions ntax=3 nchar=10; format interleave;\nmatrix\n"
         "a 000000\nb 111111\nc 222222\n\na 3333\nb 4444\nc 5555\n;\nend;",
         4, 4, 13, "1,1,1,1,1,1,4,4,4,4"},
        {"interleave=no", "#NEXUS begin data; dimensions ntax=2 nchar=2; format interleave=no; matrix a 01 b 10; end;",
         4, 4, 5, "1,0"},
        {"match character takes the first taxon's state",
         "#NEXUS begin data; dimensions ntax=2 nchar=3; format matchchar=.; matrix a 012 b 1.. ; end;", 4, 4, 6,
         "1,1,2"},
        {"continuous tokens",
         "#NEXUS begin data; dimensions ntax=1 nchar=3; format datatype=continuous; matrix a 1.5 12 ? ;", 3, 4, 6,
         "1.5,12,?"},
        {"quoted name keeps blanks in the matrix",
         "#NEXUS begin data; dimensions ntax=1 nchar=1; matrix 'Homo sapiens' 1;", 3, 3, 4, "Homo sapiens,1"},
        {"taxlabels replace blanks", "#NEXUS begin taxa; dimensions ntax=2; taxlabels 'Homo sapiens' Pan; end;", 3, 3,
         3, "Homo_sapiens"},
        {"charlabels", "#NEXUS begin characters; dimensions nchar=2; charlabels 'long bones' skull; end;", 2, 4, 5,
         "long_bones,skull"},
        {"comments inside and after states",
         "#NEXUS begin data; dimensions ntax=2 nchar=6; matrix\na AC[x]GT[y [nested]]AC [6]\nb [lead] ACGTAA;", 3, 4, 9,
         "A,C,G,T,A,C"},
        {"position comments in an interleaved matrix",
         "#NEXUS begin data; dimensions ntax=2 nchar=12; format interleave; matrix\n"
         "t1 ACGTAC [6]\nt2 AAGTAC [6]\n\nt1 GG[x]TTAA [12]\nt2 CCTTAA [12]\n;",
         3, 4, 15, "A,C,G,T,A,C,G,G,T,T,A,A"},
        {"interleaved blocks in another order",
         "#NEXUS begin data; dimensions ntax=2 nchar=4; format interleave; matrix\na 01\nb 10\n\nb 22\na 33\n;", 4, 3,
         7, "b,1,0,2,2"},
        {"continuous interleaved tokens",
         "#NEXUS begin data; dimensions ntax=2 nchar=3; format datatype=continuous interleave; matrix\n"
         "a 1.5 2\nb 3 4\na -0.25\nb ?\n;",
         3, 4, 6, "1.5,2,-0.25"},
        {"a row on several lines", "#NEXUS begin data; dimensions ntax=2 nchar=6; matrix\na ACG\nTAC\nb AAA\nCCC\n;", 4,
         4, 9, "A,A,A,C,C,C"},
        {"a comment after a row name is no part of it",
         "#NEXUS begin data; dimensions ntax=2 nchar=4; matrix t1[c] ACGT t2[&x=1]  AAGT; end;", 4, 3, 7, "t2,A,A,G,T"},
        {"missing=N takes n as well", "#NEXUS begin data; dimensions ntax=1 nchar=4; format missing=N; matrix t AnNC;",
         3, 4, 7, "A,?,?,C"},
        {"gap in either case", "#NEXUS begin data; dimensions ntax=1 nchar=3; format gap=x; matrix t aXx;", 3, 4, 6,
         "a,?,?"},
        {"respectcase keeps the other case a state",
         "#NEXUS begin data; dimensions ntax=1 nchar=4; format respectcase symbols=\"01aA\" missing=A; matrix t 0aA1;",
         3, 4, 7, "0,a,?,1"},
    };
    for (const auto& c : cases) {
        Draft d;
        const auto r = readNexus(d, c.text);
        // The name of the case is printed with the reader's message, since the cases share these
        // lines and a line number alone would not tell them apart.
        ASSERT_EQ(r.status, ReadStatus::Success) << c.what << ": " << r.message;
        EXPECT_EQ(d.row(c.row, c.first, c.last), c.cells) << c.what;
    }
}

// A comment never closed would swallow the rest of the file: refused at the
// line of its "[", wherever it opens.
TEST(NexusFile, ACommentNeverClosedIsRefusedAtTheLineWhereItOpens)
{
    const struct {
        const char* what;
        const char* text;
        int line;
    } cases[] = {
        {"before a whole data block",
         "#NEXUS\n[ written by hand\nbegin data; dimensions ntax=1 nchar=2;\nmatrix a 01;\nend;\n", 2},
        {"after the last state", "#NEXUS begin data; dimensions ntax=1 nchar=2; matrix a 01 [open", 1},
        {"nested, the outer one open",
         "#NEXUS\nbegin data; dimensions ntax=1 nchar=2;\n[outer [inner]\nmatrix a 01;\nend;", 3},
        {"after a row name", "#NEXUS begin data; dimensions ntax=1 nchar=2;\nmatrix\nt1[c 01;\nend;", 3},
        {"inside a tree", "#NEXUS\nbegin trees;\ntree t = ((A,B)[&x,C);\nend;\n", 3},
    };
    for (const auto& c : cases) {
        Draft d;
        const auto r = readNexus(d, c.text);
        // EXPECT rather than ASSERT lets the remaining cases run after one has failed.
        EXPECT_EQ(r.status, ReadStatus::Failed) << c.what;
        EXPECT_EQ(r.line, c.line) << c.what;
        EXPECT_EQ(r.message, "A comment opened here with \"[\" is never closed") << c.what;
    }
    // A head whose comment runs past what the sniffer reads is no NEXUS file.
    EXPECT_FALSE(nexus::isnexusFile("[never closed\n#NEXUS begin data;"));
}

TEST(NexusFile, PolymorphismsAreKeptAsTextWithOneMessage)
{
    Draft d;
    ASSERT_EQ(readNexus(d, "#NEXUS begin data; dimensions ntax=2 nchar=3; matrix a 0(01)1 b {12}00; end;").status,
              ReadStatus::Success);
    // A group in brackets fills one cell with its brackets kept, so "0(01)1" counts as three
    // states and matches NCHAR = 3.
    EXPECT_EQ(d.row(3, 4, 6), "0,(01),1");
    EXPECT_EQ(d.row(4, 4, 6), "{12},0,0");
    // Both rows hold a polymorphism, yet the message comes once for the whole read.
    ASSERT_EQ(d.sink.messages.size(), 1u);
    EXPECT_EQ(d.sink.messages[0].second, "Polymorphisms not supported");
}

TEST(NexusFile, TranslateAndBranchLengths)
{
    Draft d;
    // TAXLABELS and TRANSLATE number the two taxa the opposite way round, which shows the table
    // being applied first: leaf "1" becomes Homo, and Homo is the second label, so taxon 2. The
    // "*", the "[&R]" and the trailing comment are read past.
    const auto r = readNexus(d, "#NEXUS\nbegin taxa; dimensions ntax=2; taxlabels Pan Homo; end;\n"
                                "begin trees; translate 1 Homo, 2 Pan; tree * one = [&R] (1:0.25,2:1.5e-3)[&comment];\n"
                                "utree two = (2:1,1:2); end;");
    ASSERT_EQ(r.status, ReadStatus::Success) << r.message;
    // Older files of this program write UTREE.
    ASSERT_EQ(d.draft.trees.size(), 2u);
    // In "(2:1,1:2)" the left leaf 2 translates to Pan, the first label, hence taxon 1.
    EXPECT_EQ(d.draft.trees[1]->root->left->taxon, 1);
    const auto* root = d.draft.trees[0]->root;
    EXPECT_EQ(root->left->leafname, "Homo");
    EXPECT_EQ(root->left->taxon, 2);
    EXPECT_EQ(root->right->taxon, 1);
    EXPECT_EQ(root->left->branchlength, 0.25);
    EXPECT_EQ(root->right->branchlength, 1.5e-3);
}

TEST(NexusFile, FailuresNameLineAndText)
{
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"#NEXUS\nbegin data;\n dimensions ntax=abc;", 3, "'abc' is not a valid integer value"},
        {"#NEXUS\nbegin data; dimensions ntax=1\nnchar=2000000000; matrix a 0;", 3,
         "NCHAR 2000000000 is more than the file can hold"},
        {"#NEXUS\nbegin trees;\ntranslate\n10000 A;", 4, "TRANSLATE index 10000 is outside 0..9999"},
        {"#NEXUS\nbegin trees; tree t = (A:x,B);", 2, "'x' is not a valid floating point value"},
        {"#NEXUS\nbegin data; dimensions ntax=0 nchar=2; format interleave; matrix\na 01;", 2,
         "An interleaved matrix needs NTAX above 0"},
        // Rows that do not match NCHAR or NTAX.
        {"#NEXUS\nbegin data; dimensions ntax=2 nchar=12; matrix\nt1 ACGTACGTACGTAA\nt2 ACGTACGTACGT\n;", 3,
         "The row of 't1' has more states than NCHAR = 12: the matrix does not match its dimensions"},
        {"#NEXUS\nbegin data; dimensions ntax=2 nchar=3; matrix\na 012\nb 1", 4,
         "The row of 'b' has 1 states where NCHAR = 3: the matrix does not match its dimensions"},
        {"#NEXUS\nbegin data; dimensions ntax=2 nchar=3; matrix\na 012\nb 01;\nend;", 4,
         "The row of 'b' has 2 states where NCHAR = 3: the matrix does not match its dimensions"},
        {"#NEXUS\nbegin data; dimensions ntax=1 nchar=2; matrix\na 01\nb 10;", 4,
         "The matrix has more rows than NTAX = 1 ('b'): the matrix does not match its dimensions"},
        {"#NEXUS\nbegin data; dimensions ntax=3 nchar=2; matrix\na 01\nb 10\n;", 5,
         "The matrix has 2 rows where NTAX = 3: the matrix does not match its dimensions"},
        {"#NEXUS\nbegin data; dimensions ntax=1 nchar=9; format interleave; matrix\na 01\na 23\n", 4,
         "The row of 'a' has 4 states where NCHAR = 9: the matrix does not match its dimensions"},
        {"#NEXUS\nbegin data; dimensions ntax=2 nchar=4; format interleave; matrix\na 01\nb 10\na 234\nb 23\n;", 5,
         "The row of 'a' has more states than NCHAR = 4: the matrix does not match its dimensions"},
        {"#NEXUS\nbegin data; dimensions ntax=3 nchar=4; format interleave; matrix\na 01\nb 10\na 23\nb 23\n;", 5,
         "'a' comes again before the first block of the interleaved matrix has its NTAX = 3 rows"},
        {"#NEXUS\nbegin data; dimensions ntax=2 nchar=4; format interleave; matrix\na 01\nb 10\nc 23\n;", 5,
         "'c' is not one of the 2 taxa of the first block of the interleaved matrix"},
        // Taxa named twice, and rows of one taxon twice (letter case does not tell taxa apart).
        {"#NEXUS\nbegin taxa; dimensions ntax=4;\ntaxlabels A B a D; end;", 3,
         "The taxon 'a' comes twice in TAXLABELS (as 'A': letter case does not tell taxa apart): each taxon is named "
         "once"},
        {"#NEXUS\nbegin taxa; dimensions ntax=2; taxlabels Alpha Beta; end;\nbegin characters; dimensions nchar=1; "
         "format respectcase; matrix\nalpha 0\nALPHA 1\n;",
         5, "The matrix has two rows of the taxon 'Alpha' ('alpha' and 'ALPHA')"},
    };
    for (const auto& c : cases) {
        Draft d;
        const auto r = readNexus(d, c.text);
        // The text itself serves as the label of the case, as the struct has no description.
        EXPECT_EQ(r.status, ReadStatus::Failed) << c.text;
        // Messages are compared whole, so a change of wording in the reader has to be made here
        // too.
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.line, c.line) << c.text;
    }
}

TEST(NexusFile, DeepTreesReadWithoutRecursionUpToTheNestingLimit)
{
    // Builds a tree that leans fully to the left: depth opening brackets, then A, then one ",Bi)"
    // for each level. Depth 2 gives "((A,B0),B1)", and depth n has n + 1 leaves.
    auto caterpillar = [](int depth) {
        std::string tree(static_cast<std::size_t>(depth), '(');
        tree += "A";
        for (int i = 0; i < depth; ++i)
            tree += ",B" + std::to_string(i) + ")";
        return "#NEXUS begin trees; tree t = " + tree + "; end;";
    };
    Draft d;
    const auto r = readNexus(d, caterpillar(5000));
    ASSERT_EQ(r.status, ReadStatus::Success) << r.message;
    ASSERT_EQ(d.draft.trees.size(), 1u);
    // A takes row 3 and Bi row 4 + i, so B4999, the last of 5001 leaves, ends on row 5003.
    EXPECT_EQ(d.name(5003), "B4999");
    // Beyond the limit: a clear failure, never a crash.
    Draft deep;
    // 100000 levels lie well above the limit of 20000 named in the message, while the 5000 before
    // lie below it.
    const auto f = readNexus(deep, caterpillar(100000));
    EXPECT_EQ(f.status, ReadStatus::Failed);
    EXPECT_EQ(f.message, "A tree is nested deeper than 20000 levels");
    // Unbalanced text: the tree is skipped, the read goes on.
    Draft e;
    // 15000 open brackets stay under the nesting limit, so what is tried here is the missing
    // closing brackets and not the depth.
    ASSERT_EQ(readNexus(e, "#NEXUS begin trees; tree t = " + std::string(15000, '(') + "A; end;").status,
              ReadStatus::Success);
    EXPECT_TRUE(e.draft.trees.empty());
}

namespace {

// The 5 x 8 sheet of the committed export: names with blanks, punctuation
// and Cyrillic, DNA states with an empty cell and a gap; one tree
// (((1:0.5,2:0.25):0.125,3:1):0.3,(4:0.75,5:0.0625):0.2):1.
void fillExportSheet(Sheet& s, numlib::Forest& forest)
{
    // Names outside ASCII are given as UTF-8 bytes. The blank, the brackets, the dot and the minus
    // are there to try the quoting of names in the export.
    const char* names[5] = {"Homo sapiens", "Mus (wild)", "Pan", "\xD0\x81\xD0\xB6\xD0\xB8\xD0\xBA \xC3\x9F", "sp.-1"};
    const char* rows[5] = {"acgtacgt", "acgtac t", "acctacgt", "tcgt-cga", "acgaacgg"};
    for (int r = 0; r < 5; ++r) {
        s.setText(3, 3 + r, names[r]);
        // The blank in the second row, "acgtac t", is not stored and leaves that cell empty. The
        // "-" in the fourth row is stored as a state of its own.
        for (int c = 0; c < 8; ++c)
            if (rows[r][c] != ' ')
                s.setText(4 + c, 3 + r, std::string(1, rows[r][c]));
    }
    auto leaf = [](int taxon, double len) {
        auto* n = numlib::allocnode(taxon, 0);
        n->branchlength = len;
        return n;
    };
    // Links both ways: the children hang on the new node and point back at it. Trees are therefore
    // built from the leaves up, and the root's own parent is not touched here.
    auto inner = [](numlib::nodeP l, numlib::nodeP r, double len) {
        auto* n = numlib::allocnode(0, 0);
        n->left = l;
        n->right = r;
        l->parent = r->parent = n;
        n->branchlength = len;
        return n;
    };
    auto* root = inner(inner(inner(leaf(1, 0.5), leaf(2, 0.25), 0.125), leaf(3, 1), 0.3),
                       inner(leaf(4, 0.75), leaf(5, 0.0625), 0.2), 1);
    // The tree is allocated here and handed to the forest, which the calling test releases through
    // disposeforest.
    forest.push_back(new numlib::treeT{0, root});
}

} // namespace

TEST(NexusFile, ExportIsReadByApeAndApesFilesReadBack)
{
    Draft d;
    auto forest = std::make_unique<numlib::Forest>();
    fillExportSheet(d.sheet, *forest);
    // The comparison is made on the encoded bytes as a file would hold them, so encoding and line
    // ends are covered as well as the text.
    const std::string bytes = base::encodeUtf8ForFile(nexus::nexusText(d.sheet, forest.get()));
    // With this variable set, the expected file is written anew from the present output. The
    // stream is a temporary that closes at the end of its statement, so the file is complete
    // before the comparison below. The recorded readings of ape are not renewed here and have to
    // be made again from the new file.
    if (std::getenv("ORVO_UPDATE_GOLDEN"))
        std::ofstream(testutil::dataPath("exchange/nexus_export.nex"), std::ios::binary) << bytes;
    EXPECT_EQ(bytes, exchangetest::fixture("nexus_export.nex"));

    // What ape's read.nexus.data and read.nexus read from that file: each
    // taxon as name,states (ape turns blanks into "_"), the tip labels, and
    // the tree with its tips numbered as in TRANSLATE.
    const auto read = exchangetest::fixtureLines("nexus_export_read.csv");
    // Five lines for the taxa, then one with the tip labels and one with the tree.
    ASSERT_EQ(read.size(), 7u);
    std::string labels;
    for (int r = 0; r < 5; ++r) {
        std::string states = d.row(3 + r, 4, 11, "");
        // The empty cell of the second taxon disappears when its row is joined without separators:
        // "acgtact" has 7 characters. Putting "?" at index 6 gives "acgtac?t", the form in which
        // the export writes an empty cell. The other rows already have 8 characters.
        while (states.size() < 8)
            states.insert(6, "?");
        EXPECT_EQ(read[static_cast<std::size_t>(r)], exchange::replaceAll(d.name(3 + r), ' ', '_') + "," + states);
        // The labels keep their blanks, unlike the names in the matrix lines above, and are joined
        // by "|".
        labels += (r ? "|" : "") + d.name(3 + r);
    }
    EXPECT_EQ(read[5], labels);
    std::string numbered;
    // With false the leaves are written as taxon numbers, so this string can be compared with
    // trees read back under differently spelled names.
    writenexusnode(numbered, (*forest)[0]->root, false, d.sheet);
    EXPECT_EQ(read[6], numbered + ";");

    // Our reader gives the sheet and tree back.
    Draft back;
    ASSERT_EQ(readNexus(back, bytes).status, ReadStatus::Success);
    for (int r = 3; r <= 7; ++r) {
        EXPECT_EQ(back.name(r), d.name(r));
        // Row 4 holds the empty cell, which was written as "?" and comes back as that text. The
        // "-" of row 6 comes back unchanged, since the export declares no gap symbol.
        EXPECT_EQ(back.row(r, 4, 11), r == 4 ? "a,c,g,t,a,c,?,t" : d.row(r, 4, 11));
    }
    ASSERT_EQ(back.draft.trees.size(), 1u);
    std::string tree;
    writenexusnode(tree, back.draft.trees[0]->root, false, back.sheet);
    EXPECT_EQ(tree, numbered);
    expectLeavesOnRows(back, back.draft.trees[0]->root);

    // Files ape wrote from what it read: the tree (names with blanks and
    // brackets unquoted in TAXLABELS and TRANSLATE) and the matrix.
    Draft apeTree;
    ASSERT_EQ(readNexus(apeTree, exchangetest::fixture("nexus_export_ape_tree.nex")).status, ReadStatus::Success);
    ASSERT_EQ(apeTree.draft.trees.size(), 1u);
    // The rows are the same five taxa in the same order, with "_" where the original names have
    // blanks.
    for (int r = 3; r <= 7; ++r)
        EXPECT_EQ(apeTree.name(r), exchange::replaceAll(d.name(r), ' ', '_'));
    // The string still holds the tree from the first reading back.
    tree.clear();
    writenexusnode(tree, apeTree.draft.trees[0]->root, false, apeTree.sheet);
    EXPECT_EQ(tree, numbered);
    // Row 8 with its default name shows that the five leaves found the rows named in TAXLABELS
    // despite the changed spelling.
    EXPECT_EQ(apeTree.name(8), "6"); // no leaf took a row of its own
    Draft apeData;
    ASSERT_EQ(readNexus(apeData, exchangetest::fixture("nexus_export_ape_data.nex")).status, ReadStatus::Success);
    for (int r = 0; r < 5; ++r) {
        const auto& line = read[static_cast<std::size_t>(r)];
        const auto comma = line.find(',');
        EXPECT_EQ(apeData.name(3 + r), line.substr(0, comma));
        std::string states = line.substr(comma + 1);
        std::replace(states.begin(), states.end(), '-', '?'); // ape declares GAP=-
        EXPECT_EQ(apeData.row(3 + r, 4, 11, ""), states);
    }
    // Releases the forest through the library, after its last use in the comparisons above.
    numlib::disposeforest(forest);
}

TEST(NexusFile, ExportDetails)
{
    {
        Draft d;
        d.sheet.setText(3, 3, "a");
        d.sheet.setText(4, 3, "0");
        d.sheet.setText(5, 3, "1");
        d.sheet.setText(6, 3, "1");
        const std::string text = nexus::nexusText(d.sheet, nullptr);
        // The symbols are the distinct states of the sheet: the cells 0, 1, 1 give "01".
        EXPECT_NE(text.find("\n  format datatype=standard symbols=\"01\" missing=?;\n"), std::string::npos);
        EXPECT_NE(text.find("\n    a  011\n"), std::string::npos);
        // Given no forest, the text ends with the matrix block and has no block of trees after it.
        EXPECT_TRUE(text.ends_with("\n  ;\nend;\n"));
    }
    {
        Draft d;
        const std::string text = nexus::nexusText(d.sheet, nullptr);
        // A sheet without taxa gives the header line alone, with no empty blocks.
        EXPECT_EQ(text, "#NEXUS\n");
    }
    {
        // Branch lengths keep every digit of their double; quotes in names are doubled.
        auto* root = numlib::allocnode(0, 0);
        root->left = numlib::allocnode(1, 0);
        root->right = numlib::allocnode(2, 0);
        // The literal has more digits than a double can hold. The export writes the 17 digits that
        // bring the same double back, 0.12345678901234568, where 15 digits would lose the end.
        root->left->branchlength = 0.123456789012345678;
        root->right->branchlength = 1e-20;
        root->branchlength = 1;
        std::string tree;
        // An empty sheet is enough here, because the leaves are written by number and need no
        // names.
        Draft d0;
        writenexusnode(tree, root, false, d0.sheet);
        EXPECT_EQ(tree, "(1:0.12345678901234568,2:1E-20):1");
        // This tree was not put into a forest, so its nodes are released from the root down.
        numlib::disposesubtree(root);
        Draft d;
        d.sheet.setText(3, 3, "O'Brien");
        d.sheet.setText(4, 3, "1");
        // The quote inside the name is doubled and the whole name is quoted: O'Brien becomes
        // 'O''Brien'.
        EXPECT_NE(nexus::nexusText(d.sheet, nullptr).find("    'O''Brien'  1\n"), std::string::npos);
    }
    {
        // Cells of more than one character are blank-separated tokens.
        Draft d;
        // The one cell "12" decides the form of the whole matrix: written without blanks it would
        // read as two states.
        const char* rows[2][4] = {{"Pan", "0", "12", ""}, {"a=b", "1", "0", "3"}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                d.sheet.setText(3 + c, 3 + r, rows[r][c]);
        const std::string text = nexus::nexusText(d.sheet, nullptr);
        // Names are padded to the longest one as written, quotes included: 'a=b' takes 5
        // characters and Pan 3, so Pan is followed by 4 blanks and 'a=b' by 2. The empty cell
        // becomes "?".
        EXPECT_NE(text.find("format datatype=continuous missing=?;\n  matrix\n    Pan    0 12 ?\n    'a=b'  1 0 3\n"),
                  std::string::npos);
        Draft back;
        ASSERT_EQ(readNexus(back, text).status, ReadStatus::Success);
        EXPECT_EQ(back.row(3, 3, 6), "Pan,0,12,?");
        EXPECT_EQ(back.row(4, 3, 6), "a=b,1,0,3");
    }
}

TEST(NexusFile, PolymorphismsAndColumnNamesAreWrittenAsReadersTakeThem)
{
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> rows; // name, then cells
        std::string format;
        std::string row1;
        // The number of filled cells whose content could not be written and was replaced by "?".
        int unwritable;
    };
    // A bracketed group does not count as a cell of several characters, so the first two sheets
    // stay DNA and standard. In the third, 1.5 and 12 call for continuous data, where AC and {AC}
    // cannot be written: 2 cells. The empty cell is also written as "?" but is not counted.
    const Case cases[] = {
        {"DNA with polymorphisms", {{"a", "A", "{AC}", "G"}, {"b", "(AG)", "T", "-"}}, "datatype=dna", "a  A{AC}G", 0},
        {"standard with a polymorphism",
         {{"a", "0", "(01)", "2"}, {"b", "1", "1", "?"}},
         "datatype=standard symbols=\"012\"",
         "a  0(01)2",
         0},
        {"continuous: words are no numbers",
         {{"a", "1.5", "AC", "2"}, {"b", "12", "{AC}", ""}},
         "datatype=continuous",
         "a  1.5 ? 2",
         2},
    };
    for (const Case& c : cases) {
        Draft d;
        // The first entry of a row goes into the name column and the following ones into the data
        // columns.
        for (std::size_t r = 0; r < c.rows.size(); ++r)
            for (std::size_t k = 0; k < c.rows[r].size(); ++k)
                d.sheet.setText(kNameCol + static_cast<int>(k), kFirstDataRow + static_cast<int>(r), c.rows[r][k]);
        // Starts at -1, so that an expected 0 proves the export has set the count.
        int unwritable = -1;
        const std::string text = nexus::nexusText(d.sheet, nullptr, &unwritable);
        EXPECT_NE(text.find("format " + c.format + " missing=?;"), std::string::npos) << c.what << "\n" << text;
        EXPECT_NE(text.find("\n    " + c.row1 + "\n"), std::string::npos) << c.what << "\n" << text;
        // The search covers the labels of taxa and of characters at once. The columns have their
        // default names here, so no labels are expected.
        EXPECT_EQ(text.find("labels"), std::string::npos) << c.what;
        EXPECT_EQ(unwritable, c.unwritable) << c.what;
        // Cells replaced by "?" cannot come back as they were, so the case with losses is not read
        // back.
        if (c.unwritable == 0) {
            Draft back;
            ASSERT_EQ(readNexus(back, text).status, ReadStatus::Success) << c.what;
            EXPECT_EQ(back.row(kFirstDataRow, kNameCol, kFirstDataCol + 2),
                      d.row(kFirstDataRow, kNameCol, kFirstDataCol + 2));
        }
    }
    // Column names other than the default ones go into CHARSTATELABELS, which
    // the reader takes as CHARLABELS (state names read past).
    Draft d;
    d.sheet.setText(kNameCol, kFirstDataRow, "a");
    for (int c = 0; c < 3; ++c)
        d.sheet.setText(kFirstDataCol + c, kFirstDataRow, "1");
    d.sheet.setText(kFirstDataCol, kNameRow, "skull");
    d.sheet.setText(kFirstDataCol + 1, kNameRow, "long bones");
    const std::string text = nexus::nexusText(d.sheet, nullptr);
    // Once some columns have names of their own, the list covers the third one as well, under its
    // default name C. The name with a blank is quoted.
    EXPECT_NE(text.find("  charstatelabels\n    1 skull, 2 'long bones', 3 C;\n  matrix\n"), std::string::npos) << text;
    Draft back;
    ASSERT_EQ(readNexus(back, text).status, ReadStatus::Success);
    // The blank in 'long bones' survives, whereas the CHARLABELS case further up turns it into
    // "_".
    EXPECT_EQ(back.row(kNameRow, kFirstDataCol, kFirstDataCol + 2), "skull,long bones,C");
    Draft states;
    ASSERT_EQ(readNexus(states,
                        "#NEXUS begin characters; dimensions nchar=3; charstatelabels 1 size / small 'very large', "
                        "2 / x y, 3 [c] colour; end;")
                  .status,
              ReadStatus::Success);
    // Character 1 keeps "size" and drops its state names after "/". Character 2 has no name before
    // its "/", so its column keeps the default B. The comment before "colour" is read past.
    EXPECT_EQ(states.row(kNameRow, kFirstDataCol, kFirstDataCol + 2), "size,B,colour");

    // Leaves with "_" find the rows whose names have blanks.
    Draft t;
    ASSERT_EQ(readNexus(t, "#NEXUS begin data; dimensions ntax=3 nchar=1; matrix 'Pan troglodytes' 0 'Homo sapiens' 1 "
                           "Gorilla 1; end; begin trees; tree a = ((Pan_troglodytes,Homo_sapiens),Gorilla); end;")
                  .status,
              ReadStatus::Success);
    ASSERT_EQ(t.draft.trees.size(), 1u);
    // Pan troglodytes is the first matrix row and Homo sapiens the second, so the leaves with "_"
    // have to give taxa 1 and 2.
    EXPECT_EQ(t.draft.trees[0]->root->left->left->taxon, 1);
    EXPECT_EQ(t.draft.trees[0]->root->left->right->taxon, 2);
    EXPECT_EQ(t.maxrow(), kFirstDataRow + 2); // no leaf took a new row
}

TEST(NexusFile, ASecondCharacterMatrixIsSkippedWithAWarningNotMixedIntoTheFirst)
{
    // A standard matrix, then a longer DNA matrix of the same taxa: the
    // second used to overwrite the first column by column.
    Draft d;
    const auto r = readNexus(d, "#NEXUS\nbegin taxa; dimensions ntax=2; taxlabels a b; end;\n"
                                "begin characters; dimensions nchar=3; format datatype=standard symbols=\"01\";\n"
                                "matrix\na 010\nb 111\n;\nend;\n"
                                "begin characters; dimensions nchar=5; format datatype=dna; charlabels p q r s t;\n"
                                "matrix\na ACGTA\nb ACGTT\n;\nend;\n"
                                "begin trees; tree t = (a,b); end;\n");
    ASSERT_EQ(r.status, ReadStatus::Success) << r.message;
    // The first matrix must come through untouched. Its three states differ from the ACGTA of the
    // skipped block, so a mixture of the two would show.
    EXPECT_EQ(d.row(3, 3, 6), "a,0,1,0");
    EXPECT_EQ(d.row(4, 3, 6), "b,1,1,1");
    // Three characters end at the third data column; the five of the second matrix must not widen
    // the sheet.
    EXPECT_EQ(d.maxcol(), kFirstDataCol + 2);
    // The character labels of the skipped block are dropped along with its states.
    EXPECT_NE(d.colName(kFirstDataCol), "p");
    // Reading goes on after the skipped block, and the tree that follows is kept.
    ASSERT_EQ(d.draft.trees.size(), 1u);
    ASSERT_EQ(d.sink.messages.size(), 1u);
    EXPECT_EQ(d.sink.messages[0].first, base::MessageKind::Warning);
    EXPECT_EQ(d.sink.messages[0].second,
              "The file holds 2 character matrices: only the first was read, the other block was skipped");
}

TEST(NexusFile, NumberedLeavesIndexOnlyTheTaxaTheFileNamedElseTheyAreNames)
{
    struct Case {
        const char* what;
        const char* text;
        const char* rowNames; // the rows the file uses, from the first data row
        const char* leaves;   // each leaf's row name, left to right
    };
    // A number is looked up among the taxa that the file names, and if it is not found there it is
    // a name. With TAXLABELS A B, the leaves 1 and 2 are A and B, but 7 gets a row called "7".
    // Without taxa, 10 and 33 do not claim rows 10 and 33; they take the next rows in order.
    const Case cases[] = {
        {"numbers without taxa are names, as ape reads them",
         "#NEXUS begin trees; tree t = ((10:1,2:1):1,(33:0.5,7:0.25):1); end;", "10,2,33,7", "10,2,33,7"},
        {"a large number never shares a row with a small one",
         "#NEXUS begin trees; tree t = ((500:1,1:2):1,(2:3,3:4):1); end;", "500,1,2,3", "500,1,2,3"},
        {"numbers index TAXLABELS in its order when the matrix lists the taxa in another",
         "#NEXUS begin taxa; dimensions ntax=3; taxlabels A B C; end;\n"
         "begin characters; dimensions nchar=1; matrix C 2 A 0 B 1; end;\n"
         "begin trees; tree t = ((1,2),3); end;",
         "A,B,C", "A,B,C"},
        {"a number past the named taxa is a name of its own",
         "#NEXUS begin taxa; dimensions ntax=2; taxlabels A B; end; begin trees; tree t = ((1,2),7); end;", "A,B,7",
         "A,B,7"},
    };
    const auto names = [](const Draft& d, int last) {
        std::string out;
        for (int r = kFirstDataRow; r <= last; ++r)
            out += (r > kFirstDataRow ? "," : "") + d.name(r);
        return out;
    };
    for (const auto& c : cases) {
        Draft d;
        const auto r = readNexus(d, c.text);
        ASSERT_EQ(r.status, ReadStatus::Success) << c.what << ": " << r.message;
        ASSERT_EQ(d.draft.trees.size(), 1u) << c.what;
        std::string leaves;
        int lastRow = kFirstDataRow;
        // Walks the tree with a stack of its own. The right child is pushed before the left, so
        // the left is taken first and the leaves come out from left to right.
        std::vector<const numlib::nodeT*> stack{d.draft.trees[0]->root};
        while (!stack.empty()) {
            const numlib::nodeT* n = stack.back();
            stack.pop_back();
            if (n->left) {
                stack.push_back(n->right);
                stack.push_back(n->left);
                continue;
            }
            leaves += (leaves.empty() ? "" : ",") + d.name(n->taxon + 2);
            // Keeps the lowest row in the sheet that a leaf uses. Listing the names down to it
            // shows up unused rows in between, as would arise if 33 were taken as a row number.
            lastRow = std::max(lastRow, n->taxon + 2);
        }
        EXPECT_EQ(leaves, c.leaves) << c.what;
        EXPECT_EQ(names(d, lastRow), c.rowNames) << c.what;
        // Saved, the file has one taxon a leaf.
        const std::string text = nexus::nexusText(d.sheet, &d.draft.trees);
        // The expected number of taxa is the commas in rowNames plus one: "10,2,33,7" gives 4.
        const auto ntax = std::count(c.rowNames, c.rowNames + std::strlen(c.rowNames), ',') + 1;
        const std::size_t at = text.find("ntax=");
        ASSERT_NE(at, std::string::npos) << text;
        // Skips the 5 characters of "ntax="; atoi then reads the digits and stops at the first
        // other character.
        EXPECT_EQ(std::atoi(text.c_str() + at + 5), ntax) << c.what << "\n" << text;
    }
    // The matrix rows follow TAXLABELS with their own states.
    Draft d;
    // Index 2 is the case with TAXLABELS A B C and the matrix in the order C, A, B, so this line
    // depends on the order of the cases above.
    ASSERT_EQ(readNexus(d, cases[2].text).status, ReadStatus::Success);
    // The states move with their names: "C 2 A 0 B 1" ends up as A,0, then B,1, then C,2.
    EXPECT_EQ(d.row(3, 3, 4) + ";" + d.row(4, 3, 4) + ";" + d.row(5, 3, 4), "A,0;B,1;C,2");
}

TEST(NexusFile, LetterCaseOfSymbolsIsKeptOnSaveWithRespectCase)
{
    // States 0 1 a A are written with RESPECTCASE, so that a and A stay two
    // symbols, and read back as they were.
    Draft d;
    const char* states[] = {"0", "1", "a", "A"};
    d.sheet.setText(kNameCol, kFirstDataRow, "t");
    for (int c = 0; c < 4; ++c)
        d.sheet.setText(kFirstDataCol + c, kFirstDataRow, states[c]);
    const std::string text = nexus::nexusText(d.sheet, nullptr);
    // The symbols are listed in character order, capitals before small letters, and not in the
    // order of the cells, where a comes before A.
    EXPECT_NE(text.find("format datatype=standard respectcase symbols=\"01Aa\" missing=?;"), std::string::npos) << text;
    Draft back;
    ASSERT_EQ(readNexus(back, text).status, ReadStatus::Success);
    // Without RESPECTCASE in the file, a and A would count as one symbol; here both must come back
    // as typed.
    EXPECT_EQ(back.row(kFirstDataRow, kFirstDataCol, kFirstDataCol + 3), "0,1,a,A");
    // Letters of one case need no RESPECTCASE.
    d.sheet.setText(kFirstDataCol + 2, kFirstDataRow, "b");
    // The states are now 0, 1, b and A. No letter occurs in both cases, so there is nothing to
    // tell apart and the keyword is left out.
    EXPECT_EQ(nexus::nexusText(d.sheet, nullptr).find("respectcase"), std::string::npos);
}

TEST(NexusFile, TheTreeBudgetCountsWhatANodeCosts)
{
    std::string text = "#NEXUS begin trees;\n";
    // ((a,b),c) has three leaves and two inner nodes, so 100 trees make 500 nodes.
    for (int k = 1; k <= 100; ++k)
        text += "tree t" + std::to_string(k) + " = ((a,b),c);\n";
    text += "end;\n";
    // 500 nodes without characters.
    for (const auto& [budget, reads] :
         {std::pair{500 * treeNodeBytes(0), true}, std::pair{500 * treeNodeBytes(0) - 1, false}}) {
        Draft d;
        // The budget covers the trees of the file together. One tree costs just 5 nodes, so a
        // count made per tree would pass both times. A sum equal to the budget is still read, and
        // one byte less makes the whole read fail.
        d.context.treeBytes = budget;
        const auto r = readNexus(d, text);
        EXPECT_EQ(r.status, reads ? ReadStatus::Success : ReadStatus::Failed) << budget;
        if (reads)
            EXPECT_EQ(d.draft.trees.size(), 100u);
        else
            EXPECT_EQ(r.message, "The trees of this file are too large to read");
    }
}

TEST(NexusFile, NumberedLeavesSavedAreReadByApeAsTheirOwnTaxa)
{
    // Once saved as a file of 33 taxa that ape could not use.
    Draft d;
    ASSERT_EQ(readNexus(d, "#NEXUS begin trees; tree t = ((10:1,2:1):1,(33:0.5,7:0.25):1); end;").status,
              ReadStatus::Success);
    // The four leaves were given rows 3 to 6 when read, so the saved file should hold four taxa
    // named 10, 2, 33 and 7.
    const std::string bytes = base::encodeUtf8ForFile(nexus::nexusText(d.sheet, &d.draft.trees));
    if (std::getenv("ORVO_UPDATE_GOLDEN"))
        std::ofstream(testutil::dataPath("exchange/nexus_numbered_leaves.nex"), std::ios::binary) << bytes;
    EXPECT_EQ(bytes, exchangetest::fixture("nexus_numbered_leaves.nex"));
    // ape's reading (tests/reference/nexus_leaves.R): four tips with the numbers as labels.
    const auto read = exchangetest::fixtureLines("nexus_numbered_leaves_ape.csv");
    // The number of tips, their labels and the tree as ape writes it. These lines are a recording:
    // a change of the exported file asks for a new one.
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0], "4");
    EXPECT_EQ(read[1], "10|2|33|7");
    EXPECT_EQ(read[2], "((10:1,2:1):1,(33:0.5,7:0.25):1);");
}

TEST(NexusFile, TreesThatLeaveOutTaxaOfTheMatrixAreReadByApeWithTheirOwnLeaves)
{
    // Once written with a TRANSLATE table of every taxon, which ape read as
    // a tree of the wrong leaves (or stopped on). One tree without a
    // matrix row's taxon gets a table of its own leaves; trees over
    // different taxa name their leaves.
    const std::string matrix = "#NEXUS\nbegin data; dimensions ntax=4 nchar=2; format symbols=\"01\";\n"
                               "matrix A 01 'B b' 10 C 11 D 00;\nend;\n";
    // The first file has no leaf for the matrix taxon D. In the second, tree t leaves out D, while
    // tree u leaves out A and C and brings in E, which has no matrix row.
    const struct {
        const char* file;
        const char* trees;
    } cases[] = {
        {"nexus_tree_without_a_row.nex", "begin trees; tree t = ((A:1,'B b':1):1,C:0.5); end;"},
        {"nexus_trees_of_other_taxa.nex",
         "begin trees; tree t = ((A:1,'B b':1):1,C:0.5); tree u = ((D:2,E:1):1,'B b':0.25); end;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Draft d;
        ASSERT_EQ(readNexus(d, matrix + c.trees).status, ReadStatus::Success);
        const std::string bytes = base::encodeUtf8ForFile(nexus::nexusText(d.sheet, &d.draft.trees));
        if (std::getenv("ORVO_UPDATE_GOLDEN"))
            std::ofstream(testutil::dataPath(std::string("exchange/") + c.file), std::ios::binary) << bytes;
        // The bytes are compared because the recorded reading of ape further down holds for
        // exactly this file.
        EXPECT_EQ(bytes, exchangetest::fixture(c.file));
        // Read back by this program, the trees hang on the same rows.
        Draft again;
        ASSERT_EQ(readNexus(again, bytes).status, ReadStatus::Success);
        ASSERT_EQ(again.draft.trees.size(), d.draft.trees.size());
        // The trees are compared in pairs and in order, each written against the sheet of its own
        // Draft.
        for (std::size_t k = 0; k < d.draft.trees.size(); ++k) {
            std::string first, second;
            writenexusnode(first, d.draft.trees[k]->root, true, d.sheet);
            writenexusnode(second, again.draft.trees[k]->root, true, again.sheet);
            EXPECT_EQ(second, first);
        }
    }
    // ape's reading (tests/reference/nexus_leaves.R): per tree its tips and write.tree.
    EXPECT_EQ(exchangetest::fixtureLines("nexus_partial_trees_ape.csv"),
              (std::vector<std::string>{"nexus_tree_without_a_row.nex,1,3,A|B b|C,((A:1,B_b:1):1,C:0.5);",
                                        "nexus_trees_of_other_taxa.nex,1,3,A|B_b|C,((A:1,B_b:1):1,C:0.5);",
                                        "nexus_trees_of_other_taxa.nex,2,3,D|E|B_b,((D:2,E:1):1,B_b:0.25);"}));
}

TEST(NexusFile, TaxonNamesMatchWithoutRegardToLetterCaseAndKeepTheirTaxlabelsForm)
{
    // RESPECTCASE concerns the state symbols: taxon names match without
    // regard to case all the same. A leaf named in no TAXLABELS gets a row of
    // its own, with a warning naming it.
    Draft d;
    // Matrix and tree spell the names in other cases than TAXLABELS, and the matrix also lists
    // them in another order, so neither spelling nor position can stand in for the match by name.
    const auto r = readNexus(d, "#NEXUS\nbegin taxa; dimensions ntax=3; taxlabels Alpha 'Homo sapiens' Gamma; end;\n"
                                "begin characters; dimensions nchar=2; format respectcase symbols=\"01\";\n"
                                "matrix\n'homo sapiens' 10\nalpha 01\nGAMMA 11\n;\nend;\n"
                                "begin trees; tree t = ((ALPHA,HOMO_SAPIENS),(gamma,Delta)); end;\n");
    ASSERT_EQ(r.status, ReadStatus::Success) << r.message;
    // The rows have the order and spelling of TAXLABELS, with the states moved to them: alpha,
    // second in the matrix, fills the first row. The quoted blank has become "_".
    EXPECT_EQ(d.row(3, 3, 5) + ";" + d.row(4, 3, 5) + ";" + d.row(5, 3, 5), "Alpha,0,1;Homo_sapiens,1,0;Gamma,1,1");
    EXPECT_EQ(d.name(6), "Delta");
    ASSERT_EQ(d.draft.trees.size(), 1u);
    const auto* root = d.draft.trees[0]->root;
    // ALPHA, HOMO_SAPIENS and gamma find taxa 1, 2 and 3. Delta matches none of them and becomes
    // taxon 4 on row 6.
    EXPECT_EQ(root->left->left->taxon, 1);
    EXPECT_EQ(root->left->right->taxon, 2);
    EXPECT_EQ(root->right->left->taxon, 3);
    EXPECT_EQ(root->right->right->taxon, 4);
    EXPECT_EQ(d.sink.texts(), std::vector<std::string>{"The tree leaf 'Delta' is none of the taxa of TAXLABELS: it "
                                                       "was added as a row of its own"});
}

TEST(NexusFile, TranslateCommentsAndEveryTreesBlockWithItsOwnTable)
{
    Draft d;
    ASSERT_EQ(readNexus(d, "#NEXUS\nbegin trees; translate 1 [first] A, 2 B [second], 3 'C c' [x], 4 D;\n"
                           "tree a = ((1,2),(3,4)); end;\n"
                           "begin trees; translate 1 D, 2 B; tree b = ((1,2),(A,'C c')); end;\n")
                  .status,
              ReadStatus::Success);
    // The file names no taxa elsewhere, so the rows come from the leaves of the first tree after
    // translation. Row 7 keeps its default name, as the second tree brings no new taxon.
    EXPECT_EQ(d.name(3) + "|" + d.name(4) + "|" + d.name(5) + "|" + d.name(6) + "|" + d.name(7), "A|B|C c|D|5");
    ASSERT_EQ(d.draft.trees.size(), 2u);
    EXPECT_EQ(newick(d.draft.trees[0]->root), "((A:1,B:1):1,(C c:1,D:1):1);");
    // In the second block 1 stands for D, not for the A of the first table. A and 'C c' are
    // missing from its table and are taken as names.
    EXPECT_EQ(newick(d.draft.trees[1]->root), "((D:1,B:1):1,(A:1,C c:1):1);");
    EXPECT_TRUE(d.sink.messages.empty());
}

TEST(NexusFile, ContinuousCellsAreWrittenAsTheAnalysesReadThemUnderEitherSeparator)
{
    // Once "1,5" was written "?" under both separators.
    Draft d;
    // The cells are chosen so that the separator matters for one of them: "1,5" and "-4,75" are
    // numbers under both settings, "12,000" is one only with the comma as separator, and "A" and
    // "x1" are numbers under neither.
    const char* cells[] = {"1,5", "2.25", "-4,75", "12,000", "A", "x1"};
    d.sheet.setText(kNameCol, kFirstDataRow, "a");
    for (int c = 0; c < 6; ++c)
        d.sheet.setText(kFirstDataCol + c, kFirstDataRow, cells[c]);
    // The separator is a setting shared with other code, so it is kept here and put back after the
    // loop. The checks in the loop are EXPECT and not ASSERT, because an ASSERT that failed would
    // leave the test before it is put back.
    const char previous = base::decimalSeparator();
    // With the point, "12,000", "A" and "x1" become "?", which makes 3. With the comma, "12,000"
    // is written as 12.000 and 2 are left. The file itself has the decimal point in both cases.
    for (const auto& [sep, row, count] :
         {std::tuple{'.', "a  1.5 2.25 -4.75 ? ? ?", 3}, std::tuple{',', "a  1.5 2.25 -4.75 12.000 ? ?", 2}}) {
        base::setDecimalSeparator(sep);
        int unwritable = 0;
        const std::string text = nexus::nexusText(d.sheet, nullptr, &unwritable);
        EXPECT_NE(text.find(std::string("\n    ") + row + "\n"), std::string::npos) << sep << "\n" << text;
        EXPECT_EQ(unwritable, count) << sep;
    }
    base::setDecimalSeparator(previous);
}

// DendroPy writes a matrix and a tree over different taxa as two TAXA blocks
// tied to them by LINK (tests/reference/nexus_linked_taxa.py): the rows are
// the taxa of the matrix's block, read as DendroPy reads the matrix, and the
// tree's leaves take rows of their own, whichever block comes first.
TEST(NexusFile, TwoTaxaBlocksLinkedToTheMatrixAndTheTrees)
{
    const auto peer = exchangetest::fixtureLines("nexus_linked_taxa.dendropy.csv");
    for (const std::string file : {"nexus_linked_taxa.nex", "nexus_linked_taxa_second.nex"}) {
        SCOPED_TRACE(file);
        std::vector<std::string> rows, trees;
        for (const std::string& line : peer) {
            // The lines for both files stand in one list. The part after the prefix is kept, so
            // the offsets 5 and 6 are the lengths of ",row," and ",tree,".
            if (line.starts_with(file + ",row,"))
                rows.push_back(line.substr(file.size() + 5));
            else if (line.starts_with(file + ",tree,"))
                trees.push_back(line.substr(file.size() + 6));
        }
        ASSERT_EQ(rows.size(), 5u);
        ASSERT_EQ(trees.size(), 1u);
        Draft d;
        const auto r = readNexus(d, exchangetest::fixture(file));
        ASSERT_EQ(r.status, ReadStatus::Success) << r.message;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const int row = kFirstDataRow + static_cast<int>(k);
            std::string name = d.name(row);
            // The reader puts "_" for blanks in TAXLABELS names; they are turned back for the
            // comparison with DendroPy's names.
            std::replace(name.begin(), name.end(), '_', ' ');
            EXPECT_EQ(name + "," + d.row(row, kFirstDataCol, kFirstDataCol + 3, ""), rows[k]);
        }
        ASSERT_EQ(d.draft.trees.size(), 1u);
        std::string tree;
        writenexusnode(tree, d.draft.trees[0]->root, false, d.sheet);
        // The leaves by the numbers of the rows they took.
        std::string expected = trees[0];
        // DendroPy's tree has names where ours has numbers. Each name is replaced by the taxon
        // number of the row that carries it, which works for either order of the blocks since the
        // row is searched for and not assumed.
        for (const char* leaf : {"Mus", "Rattus", "Cavia", "Oryctolagus"}) {
            const auto at = expected.find(leaf);
            ASSERT_NE(at, std::string::npos);
            int row = kFirstDataRow;
            // The search stops at the end of the sheet, and the check after it turns a missing
            // name into a failure instead of a wrong number.
            while (row < d.sheet.rowCount() && d.name(row) != leaf)
                ++row;
            ASSERT_LT(row, d.sheet.rowCount()) << leaf;
            expected.replace(at, std::string(leaf).size(), std::to_string(row - 2));
        }
        // Whole lengths are written as "2.0" by DendroPy and as "2" here. The word boundary limits
        // the change to a final ".0", so "1.05" stays as it is.
        expected = std::regex_replace(expected, std::regex(R"(\.0\b)"), "");
        EXPECT_EQ(tree + ";", expected);
        std::vector<std::string> texts;
        for (const auto& [kind, text] : d.sink.messages)
            texts.push_back(text);
        // The message is searched for among the others, as its place in the list is not what
        // matters here.
        EXPECT_NE(
            std::find(texts.begin(), texts.end(),
                      "The TAXA block 'tree_taxa' was read past: the rows are the taxa of 'matrix_taxa', the block "
                      "the matrix links to"),
            texts.end())
            << ::testing::PrintToString(texts);
    }
}

// Several TAXA blocks without a LINK naming one of them are refused at the second.
TEST(NexusFile, TwoTaxaBlocksWithoutALinkAreRefused)
{
    // The block titles are what LINK refers to. The label sets share no name and differ in size,
    // so it shows which of them was used.
    const char* taxa = "#NEXUS\nbegin taxa; title one; dimensions ntax=2; taxlabels a b; end;\n"
                       "begin taxa; title two; dimensions ntax=3; taxlabels c d e; end;\n";
    // Three ways to leave the choice open: a matrix without a LINK, a LINK to "three", which is
    // the title of neither block, and trees without a LINK. The message names the matrix if there
    // is one, otherwise the trees.
    const struct {
        const char* rest;
        const char* message;
    } cases[] = {
        {"begin characters; dimensions nchar=1; format symbols=\"01\"; matrix a 0 b 1; end;\n",
         "The file holds 2 TAXA blocks, and no LINK of the matrix names one of them: only one set of taxa can be read"},
        {"begin characters; link taxa = three; dimensions nchar=1; format symbols=\"01\"; matrix a 0 b 1; end;\n",
         "The file holds 2 TAXA blocks, and no LINK of the matrix names one of them: only one set of taxa can be read"},
        {"begin trees; tree t = ((c,d),e); end;\n",
         "The file holds 2 TAXA blocks, and no LINK of the trees names one of them: only one set of taxa can be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rest);
        Draft d;
        const auto r = readNexus(d, std::string(taxa) + c.rest);
        EXPECT_EQ(r.status, ReadStatus::Failed);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.line, 3);
    }
    // Linked by the trees alone (no matrix): the trees' taxa name the rows.
    Draft d;
    // TWO finds the block titled "two", so titles match without regard to letter case.
    const auto r = readNexus(d, std::string(taxa) + "begin trees; link taxa=TWO; tree t = ((c,d),e); end;\n");
    ASSERT_EQ(r.status, ReadStatus::Success) << r.message;
    // The rows start with c, d and e; a and b of the other block take no rows ahead of them.
    EXPECT_EQ(d.name(3) + d.name(4) + d.name(5), "cde");
    ASSERT_EQ(d.draft.trees.size(), 1u);
}
