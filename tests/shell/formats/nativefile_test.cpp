/*
 * Checks that the native text format can be written, read back and refused without loss. A typical
 * round trip fills a Document, turns it into text with orvoText, encodes it with
 * base::encodeForFile, opens the bytes in a second Document through openBytes and compares the
 * two. Other cases hand literal file text to the reader, and refused files are tested for an error
 * message and a target document that keeps its old content. Two things are shared beyond a single
 * Document: the decimal separator, which is global and has to be put back, and the message sink,
 * which is replaced for the length of a scope.
 */
#include "base/format.h"
#include "base/messages.h"
#include "base/textcodec.h"
#include "common/tolerance.h"
#include "shell/document/document.h"
#include "shell/formats/filereaders.h"
#include "shell/formats/nativefile.h"
#include "shell/formats/nexusfile.h"
#include "shell/document/sheetlayout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace shell;

namespace {

// Binary mode keeps "\r\n" and the other bytes as stored on every platform, which a byte-for-byte
// comparison needs. A file that can't be opened gives an empty string and no error, so a missing
// fixture shows up as a failed comparison in the caller.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sets the length value directly and leaves haslength as allocnode gives it. The taxon is the
// 1-based number of a data row, so leaf(1, ...) belongs to sheet row 3.
numlib::nodeP leaf(int taxon, double length)
{
    numlib::nodeP n = numlib::allocnode(taxon, 0);
    n->branchlength = length;
    return n;
}

// Builds an inner node, which carries taxon 0. Both children must be non-null because their parent
// links are set here; the new node's own parent link is set when it is in turn passed to join.
numlib::nodeP join(numlib::nodeP a, numlib::nodeP b, double length)
{
    numlib::nodeP n = numlib::allocnode(0, 0);
    n->left = a;
    n->right = b;
    a->parent = b->parent = n;
    n->branchlength = length;
    return n;
}

// Wraps the root in a new tree and appends it as a forest of one. Calling it again adds a further
// tree after the earlier ones, which the tests with several trees rely on for their order.
void addTree(Document& doc, numlib::nodeP root)
{
    auto* t = new numlib::treeT;
    t->root = root;
    numlib::Forest f{t};
    doc.appendTrees(f);
}

// Fills a row from column 1 on, so the list has to start with colour, symbol and name before the
// data cells of column 4 and beyond. The string views need to live just until the call returns.
void setRow(Sheet& s, int row, std::initializer_list<std::string_view> cells)
{
    std::vector<std::string_view> v(cells);
    s.setRowTexts(1, row, v);
}

// The document the committed fixture was derived from, by the file layout.
void buildFixtureDocument(Document& doc)
{
    // Any change to these values also changes the bytes that orvoText produces, so the committed
    // native_fixture.dat has to change with them. Columns 1 to 3 hold attributes and names, data
    // starts in column 4, and the rows before row 3 hold types and names.
    Sheet& s = doc.sheet;
    s.setText(4, kTypeRow, "Group");
    s.setText(4, kNameRow, "grp");
    s.setText(5, kNameRow, "x");
    s.setText(6, kNameRow, "y");
    setRow(s, 3, {"Red", "Square", "a", "1", "0.5", "10"});
    setRow(s, 4, {"Blue", "Dot", "b", "1", "1.5", "20"});
    setRow(s, 5, {"Black", "X", "c", "2", "2.5", "30"});
    // Slot 1 is filled so that opening the written file reports exactly that slot in imageSlots.
    doc.symbitmapnames[1] = "C:\\symbols\\star.png";
    doc.decimals = 3;
    doc.stratchart.chartheight = 375;
    doc.stratchart.toplevel = 100;
    doc.stratchart.depth = true;
    doc.stratchart.leveltick = 10;
    StratPanelRecord panel;
    panel.title = "Panel 1";
    panel.data = 1;
    panel.data2 = 2;
    panel.levels = true;
    panel.xstart = "0";
    doc.stratchart.panels.push_back(panel);
    doc.landmarkpolygons = {{1, 2, 5}};
    doc.setColumnWidth(5, 120);
    // The shape is ((a,b),c) with every length 1. The tests that reopen this document depend on
    // it: left->left is taxon 1, left->right is "b" and right is taxon 3.
    addTree(doc, join(join(leaf(1, 1), leaf(2, 1), 1), leaf(3, 1), 1));
}

// Opens bytes into a document as File > Open does.
OpenResult openBytes(Document& doc, std::string_view bytes, const std::string& path = "/data/test.dat")
{
    ReadContext context;
    context.path = path;
    return openDataFile(doc, path, bytes, context);
}

// Compares the sheet cell by cell and the rest through fields or written text. ASSERT_EQ in a
// helper leaves just the helper, so a caller goes on with its own checks even when the grid sizes
// differ; stopping here keeps the loop from comparing sheets of different size.
void expectSameDocument(const Document& a, const Document& b)
{
    int ar = 0, ac = 0, br = 0, bc = 0;
    a.boundgrid(ar, ac);
    b.boundgrid(br, bc);
    ASSERT_EQ(ar, br);
    ASSERT_EQ(ac, bc);
    // Columns 1 to 3 of row 1 are left out because reading puts the file's opening ":" into the
    // first cell, where a document built in memory has none.
    for (int r = 1; r <= ar; ++r)
        for (int c = 1; c <= ac; ++c)
            if (!(r == 1 && c <= 3)) {
                EXPECT_EQ(a.sheet.text(c, r), b.sheet.text(c, r)) << "cell " << c << ", " << r;
            }
    EXPECT_EQ(a.symbitmapnames, b.symbitmapnames);
    EXPECT_EQ(a.decimals, b.decimals);
    EXPECT_EQ(a.landmarkpolygons, b.landmarkpolygons);
    EXPECT_EQ(a.columnWidths(), b.columnWidths());
    // Writing both documents again covers what has no comparison of its own above, such as the
    // trees and the chart with its panels.
    EXPECT_EQ(orvoText(a), orvoText(b));
}

} // namespace

TEST(NativeFile, WriterMatchesTheCommittedFileAndReopens)
{
    Document doc;
    buildFixtureDocument(doc);
    const std::string expected = readBytes(testutil::dataPath("shell/native_fixture.dat"));
    // The encoded form is compared, not the text, so line ends and character encoding are held
    // fixed as well as the content.
    EXPECT_EQ(base::encodeForFile(orvoText(doc)), expected);

    Document back;
    const OpenResult r = openBytes(back, expected);
    ASSERT_EQ(r.outcome, OpenOutcome::Opened) << r.message;
    EXPECT_TRUE(back.nativefile);
    EXPECT_FALSE(back.dirtyflag);
    EXPECT_EQ(r.imageSlots, std::vector<int>{1});
    expectSameDocument(doc, back);
    ASSERT_EQ(back.mainForest->size(), 1u);
    const numlib::nodeT* root = back.mainForest->front()->root;
    EXPECT_EQ(root->left->left->taxon, 1);
    // The tree was built from taxon numbers alone, so the name on the leaf shows that reading ties
    // it to the name column: taxon 2 is row 4, whose name is "b".
    EXPECT_EQ(root->left->right->leafname, "b");
    EXPECT_EQ(root->right->taxon, 3);
    EXPECT_EQ(back.stratchart.panels.size(), 1u);
    EXPECT_EQ(back.stratchart.panels[0].title, "Panel 1");
    EXPECT_EQ(back.sheet.text(1, 1), ":");
}

TEST(NativeFile, CharacterOutsideWindows1252IsWrittenAsUtf8WithMark)
{
    Document doc;
    buildFixtureDocument(doc);
    // The literal is split after \xb2 because a hex escape takes in every hex digit that follows,
    // and the "e" of "eta" is one. Joined together, the escape would be \xb2e and out of range for
    // a char.
    doc.sheet.setText(kNameCol, 4,
                      "\xce\xb2"
                      "eta"); // Greek beta
    const std::string bytes = base::encodeForFile(orvoText(doc));
    // One character that Windows-1252 lacks is enough to switch the whole file to UTF-8, and the
    // three mark bytes at the start tell the reader so.
    ASSERT_EQ(bytes.substr(0, 3), "\xef\xbb\xbf");
    EXPECT_NE(bytes.find("\xce\xb2"
                         "eta : 1"),
              std::string::npos);
    Document back;
    ASSERT_EQ(openBytes(back, bytes).outcome, OpenOutcome::Opened);
    expectSameDocument(doc, back);
    // The leaf is found again as taxon 2, so the name in the tree line and the name in the cell
    // must decode to the same text.
    EXPECT_EQ(back.mainForest->front()->root->left->right->taxon, 2);
}

TEST(NativeFile, RoundTripKeepsCellsNamesAndLengthsThatTheOldLayoutLost)
{
    Document doc;
    Sheet& s = doc.sheet;
    setRow(s, 3, {"Black", "Dot", "a b", ".5", "\"quoted\"", "x\"y"});
    // Tabs separate cells and line ends separate rows, so neither can stand inside a cell. Each
    // such character becomes one blank: "tab\there" turns into "tab here", and the "\r\n" of the
    // next row into two blanks.
    setRow(s, 4, {"Black", "Dot", "c\"d", "0.5", "\"", "tab\there"});
    setRow(s, 5, {"Black", "Dot", "e", ".", "", "line\r\nend"});
    // The lengths 0.123456 and 1e-20 need many digits or an exponent, so a writer with a fixed
    // number of decimals would round them, the second one to 0.
    addTree(doc, join(join(leaf(1, 0.123456), leaf(2, 1e-20), 2.5), leaf(3, 1), 1));
    Document back;
    ASSERT_EQ(openBytes(back, base::encodeForFile(orvoText(doc))).outcome, OpenOutcome::Opened);
    EXPECT_EQ(back.sheet.text(4, 3), ".5");
    EXPECT_EQ(back.sheet.text(5, 3), "\"quoted\"");
    // Double quotes inside cells come back unchanged, whereas in tree names they are replaced by
    // apostrophes.
    EXPECT_EQ(back.sheet.text(6, 3), "x\"y");
    EXPECT_EQ(back.sheet.text(4, 4), "0.5");
    EXPECT_EQ(back.sheet.text(5, 4), "\"");
    EXPECT_EQ(back.sheet.text(6, 4), "tab here");
    // A bare "." in a file means an empty cell, so a cell whose text is "." has to be written in
    // some other form to come back as it was.
    EXPECT_EQ(back.sheet.text(4, 5), ".");
    EXPECT_EQ(back.sheet.text(6, 5), "line  end");
    const numlib::nodeT* root = back.mainForest->front()->root;
    // Names with a blank are quoted; a double quote is written as an apostrophe
    // and matched with the same substitution.
    EXPECT_EQ(root->left->left->taxon, 1);
    EXPECT_EQ(root->left->left->leafname, "a b");
    // The cell holds c"d while the tree line holds c'd. The leaf still becomes taxon 2, since the
    // reader applies the same replacement to the row names before it compares them.
    EXPECT_EQ(root->left->right->taxon, 2);
    EXPECT_DOUBLE_EQ(root->left->left->branchlength, 0.123456);
    EXPECT_DOUBLE_EQ(root->left->right->branchlength, 1e-20);
    EXPECT_DOUBLE_EQ(root->left->branchlength, 2.5);
}

TEST(NativeFile, DocumentWithoutDataStillReopensAsNative)
{
    Document doc;
    doc.symbitmapnames[3] = "/pictures/x.png";
    doc.decimals = 1;
    // An empty link ahead of a filled one shows that links without landmarks keep their place and
    // are not dropped.
    doc.landmarkpolygons = {{}, {4, 7}};
    doc.stratchart.panels.emplace_back().width = "";
    doc.stratchart.fontName = "Some \"Font\" Name";
    const std::string text = orvoText(doc);
    // Even with no cells the text opens with the ":" line, by which the bytes are recognised as
    // native when they are opened again.
    EXPECT_EQ(text.substr(0, 3), ":\t\n");
    Document back;
    // The target starts with a link of its own, so the later comparison proves that reading
    // replaces the links. Trees behave differently: they are added to those already there.
    back.landmarkpolygons = {{9}};
    ASSERT_EQ(openBytes(back, base::encodeForFile(text)).outcome, OpenOutcome::Opened);
    EXPECT_EQ(back.symbitmapnames[3], "/pictures/x.png");
    EXPECT_EQ(back.decimals, 1);
    EXPECT_EQ(back.landmarkpolygons, doc.landmarkpolygons);
    // Font names are written between double quotes, so a quote inside one would end the token
    // early; it is written as an apostrophe instead.
    EXPECT_EQ(back.stratchart.fontName, "Some 'Font' Name");
    ASSERT_EQ(back.stratchart.panels.size(), 1u);
    EXPECT_EQ(back.stratchart.panels[0].width, "");
}

TEST(NativeFile, ReaderCasesAsDocumented)
{
    // The argument counts the opening ":" line too, so rows(100) adds 99 more lines. That text
    // gives a sheet of 101 rows, one more than its lines, while the short text of three lines
    // gives 40.
    auto rows = [](int lines) {
        std::string text = ":\t\n";
        for (int k = 1; k < lines; ++k)
            text += "Black\tDot\tr" + std::to_string(k) + "\t1\t\n";
        Document doc;
        EXPECT_EQ(openBytes(doc, text).outcome, OpenOutcome::Opened);
        return doc.sheet.rowCount();
    };
    EXPECT_EQ(rows(3), 40);
    EXPECT_EQ(rows(100), 101);

    // "." alone, or followed by anything but a digit, marks an empty cell; ".5" is the number typed.
    {
        Document cells;
        ASSERT_EQ(openBytes(cells, ":\t\n\t\t\tx\ty\tz\t\nBlack\tDot\ta\t.5\t.\t.x\t\n").outcome, OpenOutcome::Opened);
        EXPECT_EQ(cells.sheet.text(4, kFirstDataRow), ".5");
        EXPECT_EQ(cells.sheet.text(5, kFirstDataRow), "");
        EXPECT_EQ(cells.sheet.text(6, kFirstDataRow), "");
    }

    // A leaf matching no row name is an integer taxon; missing ": length" keeps 1.
    Document doc;
    ASSERT_EQ(openBytes(doc, ":\t\n\t\t\tx\t\nBlack\tDot\ta\t1\t\n<tree 1 = ( a  7 : 2  )  >\n").outcome,
              OpenOutcome::Opened);
    const numlib::nodeT* root = doc.mainForest->front()->root;
    EXPECT_EQ(root->left->taxon, 1);
    EXPECT_EQ(root->right->taxon, 7);
    EXPECT_DOUBLE_EQ(root->left->branchlength, 1.0);
    EXPECT_DOUBLE_EQ(root->right->branchlength, 2.0);
    // Reading the same file again appends its trees again; no decimals line resets them.
    doc.decimals = 4;
    // This goes into the document that already holds one tree, and the two trees here bring it to
    // 3. The text has no decimals line, so the value 4 set just before falls back to 0.
    ASSERT_EQ(openBytes(doc, ":\t\n<tree 1 = ( 3  4  )  >\n<tree 2 = ( 1  2  )  >\n").outcome, OpenOutcome::Opened);
    EXPECT_EQ(doc.mainForest->size(), 3u);
    EXPECT_EQ(doc.decimals, 0);
}

// Blanks between a node and its ": length" may be doubled or more.
TEST(NativeFile, TreeLengthsAfterAnyNumberOfBlanks)
{
    // The spacing varies on both sides of the colon, down to ":1" with no blank at all. Each line
    // has to give the same tree: r0 with length 1, r1 with length 2 and a root of length 3.
    const char* lines[] = {
        "<tree 1 = ( r0 : 1  r1 : 2 )  : 3  >",
        "<tree 1 = ( r0  : 1  r1   :  2 )  : 3  >",
        "<tree 1 = (  r0 :1 r1 :2  )   :3 >",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        Document doc;
        const OpenResult r =
            openBytes(doc, std::string(":\t\n\t\t\tx\t\nBlack\tDot\tr0\t1\t\nBlack\tDot\tr1\t2\t\n") + line + "\n");
        ASSERT_EQ(r.outcome, OpenOutcome::Opened) << r.message;
        ASSERT_EQ(doc.mainForest->size(), 1u);
        const numlib::nodeT* root = doc.mainForest->front()->root;
        ASSERT_TRUE(root->left && root->right);
        EXPECT_EQ(root->left->taxon, 1);
        EXPECT_EQ(root->right->taxon, 2);
        EXPECT_DOUBLE_EQ(root->left->branchlength, 1.0);
        EXPECT_DOUBLE_EQ(root->right->branchlength, 2.0);
        EXPECT_DOUBLE_EQ(root->branchlength, 3.0);
        // A root whose length stands in the file is marked as having one, which decides whether a
        // length is written out again.
        EXPECT_TRUE(root->haslength);
    }
}

TEST(NativeFile, TreesWhoseTaxaLieBeyondTheDataReopen)
{
    // Taxa named only in the row-name column (as a trees-only Nexus file
    // leaves them): the file has no cell lines for them, and its trees name
    // the leaves, which take free rows again on reading.
    Document doc;
    setRow(doc.sheet, 3, {"Black", "Dot", "t1"});
    setRow(doc.sheet, 4, {"Black", "Dot", "t2"});
    setRow(doc.sheet, 5, {"Black", "Dot", "t3"});
    addTree(doc, join(join(leaf(2, 1), leaf(1, 1), 1), leaf(3, 1), 1));
    addTree(doc, join(leaf(3, 1), join(leaf(1, 1), leaf(2, 1), 1), 1));
    const std::string text = orvoText(doc);
    Document back;
    const OpenResult r = openBytes(back, text);
    ASSERT_EQ(r.outcome, OpenOutcome::Opened) << r.message;
    ASSERT_EQ(back.mainForest->size(), 2u);
    // Taxon n lies on sheet row n + 2 because two header rows come before the data.
    auto name = [&](const numlib::nodeT* n) { return std::string(back.sheet.text(kNameCol, n->taxon + 2)); };
    const numlib::nodeT* a = back.mainForest->at(0)->root;
    const numlib::nodeT* b = back.mainForest->at(1)->root;
    EXPECT_EQ(name(a->left->left), "t2");
    EXPECT_EQ(name(a->left->right), "t1");
    EXPECT_EQ(name(a->right), "t3");
    // Leaves take rows in the order they are met, here t2, t1, t3, so taxon numbers may differ
    // from those in the source document. What has to hold is that both trees use the same taxon
    // for the same name.
    EXPECT_EQ(b->left->taxon, a->right->taxon);
    EXPECT_EQ(b->right->left->taxon, a->left->right->taxon);
    EXPECT_EQ(b->right->right->taxon, a->left->left->taxon);
    // An unfinished tree line still fails rather than taking rows.
    Document bad;
    EXPECT_EQ(openBytes(bad, ":\t\n<tree 1 = ( a  >\n").outcome, OpenOutcome::Failed);
    EXPECT_EQ(openBytes(bad, ":\t\n<tree 1 = ( a\n").outcome, OpenOutcome::Failed);
}

TEST(NativeFile, TreesKeepTheBranchLengthsTheyWereReadWith)
{
    // A NEXUS tree is saved as NEXUS and as a native file and reopened: a node
    // read without ":length" is written without one (it counts 1 meanwhile),
    // one read with a length keeps it, whatever the rest of the tree has.
    struct Case {
        const char* tree;   // as read, leaf names
        const char* nexus;  // as the NEXUS writer gives it, TRANSLATE numbers
        const char* native; // the native tree line after "="
        // The NEXUS tree after the native file where it differs: a root of
        // length 0 there is the root of any computed tree, which has no edge.
        const char* nexusAfterNative = nullptr;
    };
    const Case cases[] = {
        {"((a,b),(c,d));", "((1,2),(3,4))", "( ( a  b )  ( c  d ) )  "},
        {"((a:1,b:2.5):0.5,(c:3,d:4):0.25);", "((1:1,2:2.5):0.5,(3:3,4:4):0.25)",
         "( ( a : 1  b : 2.5 ) : 0.5  ( c : 3  d : 4 ) : 0.25 )  "},
        {"((a:1,b):0.5,(c,d:4));", "((1:1,2):0.5,(3,4:4))", "( ( a : 1  b ) : 0.5  ( c  d : 4 ) )  "},
        {"((a,b),(c,d)):3;", "((1,2),(3,4)):3", "( ( a  b )  ( c  d ) ) : 3  "},
        {"((a:1,b:1):0,(c:1,d:1):1):0;", "((1:1,2:1):0,(3:1,4:1):1):0",
         "( ( a : 1  b : 1 ) : 0  ( c : 1  d : 1 ) : 1 ) : 0  ", "((1:1,2:1):0,(3:1,4:1):1)"},
        // Every digit of a length is kept.
        {"((a:0.30000000000000004,b:9007199254740992):1e-300,(c:0.1,d:0.3333333333333333));",
         "((1:0.30000000000000004,2:9007199254740992):1E-300,(3:0.1,4:0.3333333333333333))",
         "( ( a : 0.30000000000000004  b : 9007199254740992 ) : 1E-300  ( c : 0.1  d : 0.3333333333333333 ) )  "},
    };
    // Cuts the tree out of the NEXUS text: it starts after the five characters of "[&U] " and ends
    // before the next semicolon. If the marker is absent the whole text is returned, so the failed
    // comparison shows what was written.
    auto nexusTree = [](const Document& doc) {
        const std::string text = nexus::nexusText(doc.sheet, doc.mainForest.get());
        const auto from = text.find("[&U] ");
        return from == std::string::npos ? text : text.substr(from + 5, text.find(';', from) - from - 5);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        Document doc;
        // Four taxa a to d with one character each are enough for the TRANSLATE numbers 1 to 4
        // that the expected texts use.
        const std::string source = std::string("#NEXUS\nbegin data; dimensions ntax=4 nchar=1; format "
                                               "datatype=standard symbols=\"01\"; matrix a 0 b 1 c 0 d 1; ;end;\n"
                                               "begin trees; tree t = ") +
                                   c.tree + "\nend;\n";
        ASSERT_EQ(openBytes(doc, source, "/data/t.nex").outcome, OpenOutcome::Opened);
        ASSERT_EQ(doc.mainForest->size(), 1u);
        EXPECT_EQ(nexusTree(doc), c.nexus);
        const std::string native = orvoText(doc);
        const auto line = native.find("<tree 1 = ");
        ASSERT_NE(line, std::string::npos);
        // "<tree 1 = " is ten characters long, so the piece compared runs from just after it to
        // just before the closing ">". The trailing blanks in the expected texts are part of that
        // piece.
        EXPECT_EQ(native.substr(line + 10, native.find('>', line) - line - 10), c.native);
        Document back;
        ASSERT_EQ(openBytes(back, native).outcome, OpenOutcome::Opened);
        ASSERT_EQ(back.mainForest->size(), 1u);
        EXPECT_EQ(nexusTree(back), c.nexusAfterNative ? c.nexusAfterNative : c.nexus);
        // Writing the reopened document gives the same native text again. This holds even for the
        // case with a root length of 0, where the NEXUS text does change.
        EXPECT_EQ(orvoText(back), native);
    }
    // Edges without a length count 1 in the analyses; the root has none.
    Document doc;
    // The sheet has no row names here, so the leaves 1, 2 and 3 are read as taxon numbers.
    ASSERT_EQ(openBytes(doc, std::string(":\t\n<tree 1 = ( ( 1  2 ) 3  ) >\n")).outcome, OpenOutcome::Opened);
    const numlib::nodeT* root = doc.mainForest->front()->root;
    EXPECT_DOUBLE_EQ(root->branchlength, 0.0);
    for (const numlib::nodeT* n : {root->left, root->right, root->left->left, root->left->right}) {
        EXPECT_DOUBLE_EQ(n->branchlength, 1.0);
        EXPECT_FALSE(n->haslength);
    }
    // A copy of a tree (as the analyses take one) keeps which nodes have lengths.
    numlib::treeP copy = nullptr;
    numlib::copytree(doc.mainForest->front(), copy);
    EXPECT_FALSE(copy->root->left->haslength);
    numlib::disposetree(copy);
}

TEST(NativeFile, ChartLineWithPointReadsUnderCommaLocale)
{
    // The separator is global, so it is put back right after the read and before the first ASSERT.
    // A failing ASSERT returns from the test, and a reset placed after it would leave the comma in
    // force for the tests that follow.
    base::setDecimalSeparator(',');
    Document doc;
    const OpenResult r = openBytes(doc, ":\t\n<stratchart 300 1.5 99.25 0 \"Arial\" 10.5 5 >\n"
                                        "<stratpanel 120 \"T\" 1 2 3 4 0 -1 2.5  >\n");
    base::setDecimalSeparator('.');
    ASSERT_EQ(r.outcome, OpenOutcome::Opened) << r.message;
    EXPECT_EQ(doc.stratchart.chartheight, 300);
    EXPECT_DOUBLE_EQ(doc.stratchart.bottomlevel, 1.5);
    EXPECT_DOUBLE_EQ(doc.stratchart.toplevel, 99.25);
    EXPECT_FALSE(doc.stratchart.depth);
    EXPECT_DOUBLE_EQ(doc.stratchart.fontSize, 10.5);
    ASSERT_EQ(doc.stratchart.panels.size(), 1u);
    // xstart is held as text, so the point of the file is turned into the separator in force while
    // reading: 2.5 becomes "2,5". The chart levels above are numbers and come out the same under
    // either separator.
    EXPECT_EQ(doc.stratchart.panels[0].xstart, "2,5");
    EXPECT_TRUE(doc.stratchart.panels[0].levelsr);
}

namespace {

// Records the chart and panel lines that the reader sends through Document::chartLink, so a test
// can count them without a real chart. The test sets columns before reading to choose how the
// chart answers.
class FakeChart : public StratChartLink {
public:
    // Both applyChart and holdsColumns answer with this flag, so the two can't contradict each
    // other whichever one the reader asks.
    bool columns = false;
    std::vector<StratChartLine> charts;
    std::vector<StratPanelLine> panels;
    bool applyChart(const StratChartLine& line) override
    {
        charts.push_back(line);
        return columns;
    }
    bool holdsColumns() const override { return columns; }
    void addPanel(const StratPanelLine& line) override { panels.push_back(line); }
    StratChartRecord current() const override { return {}; }
};

} // namespace

TEST(NativeFile, PanelLinesNeedAChartHoldingColumns)
{
    // The chart line stops after the font size 9, which leaves no token for leveltick.
    const std::string text = ":\t\n<stratchart 300 0 1 0 \"Arial\" 9 >\n<stratpanel 100 \"T\" 0 1 1 0 0 0 0  >\n";
    for (bool columns : {false, true}) {
        // Declared before the document so that it is destroyed after it; the document holds a
        // plain pointer to this object.
        FakeChart chart;
        chart.columns = columns;
        Document doc;
        doc.chartLink = &chart;
        ASSERT_EQ(openBytes(doc, text).outcome, OpenOutcome::Opened);
        ASSERT_EQ(chart.charts.size(), 1u);
        EXPECT_FALSE(chart.charts[0].leveltick.has_value()); // a missing token leaves the field
        // The chart line arrives in both runs, but the panel line is passed on just when the chart
        // says that it holds columns.
        EXPECT_EQ(chart.panels.size(), columns ? 1u : 0u);
    }
}

TEST(NativeFile, OlderVariantWithPrefixesAndMark)
{
    Document doc;
    const OpenResult r = openBytes(doc, readBytes(testutil::dataPath("shell/old_variant.dat")));
    ASSERT_EQ(r.outcome, OpenOutcome::Opened) << r.message;
    EXPECT_TRUE(doc.nativefile);
    const Sheet& s = doc.sheet;
    EXPECT_EQ(s.rowCount(), 6);
    EXPECT_EQ(s.text(4, kTypeRow), "Ordinal");
    EXPECT_EQ(s.text(4, kNameRow), "length");
    EXPECT_EQ(s.text(5, kTypeRow), "String");
    EXPECT_EQ(s.text(5, kNameRow), "species");
    EXPECT_EQ(s.text(6, kTypeRow), "-");
    EXPECT_EQ(s.text(6, kNameRow), "long name");
    const char* expected[][5] = {
        {"Blue", "Square", "alpha", "1.5", "a b c"},
        {"Yellow", "Fill triang", "beta", "2.5", ".7"}, // a number written without its 0 is kept
        {"Black", "Dot", "gamma", "3", "plain"},
    };
    // Both indexes count from 0 while sheet columns count from 1 and data starts in row 3, so
    // expected[1][4] is compared with column 5 of row 4.
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(s.text(c + 1, k + 3), expected[k][c]) << "row " << k + 3 << " column " << c + 1;
}

TEST(NativeFile, TokenizerCases)
{
    // Each case starts at from, which is 3 to step over "<x ", and checks the token and the
    // position left behind. Blanks before a token are skipped and the one after it is consumed: in
    // "<x  abc def" the token fills 4 to 6 and the position becomes 8. At the end of a line the
    // position can pass the length: "<x 1,5" has six characters and leaves 7. With trans set a
    // comma becomes a point, but not inside quotes.
    struct Case {
        const char* line;
        int from;
        bool trans;
        const char* token;
        int after;
    } cases[] = {
        {"<x  abc def", 3, false, "abc", 8}, {"<x \"a b\" c", 3, false, "a b", 9},
        {"<x >", 3, false, ">", 4},          {"<x 1,5", 3, true, "1.5", 7},
        {"<x \"1,5\"", 3, true, "1,5", 9},   {"<x \"open", 3, false, "open", 9}, // ends at the line's end
        {"<x   ", 3, false, "", 6},
    };
    for (const Case& c : cases) {
        int tpos = c.from;
        EXPECT_EQ(nextoken(c.line, tpos, c.trans), c.token) << c.line;
        EXPECT_EQ(tpos, c.after) << c.line;
    }
}

TEST(NativeFile, MalformedAndHostileFilesFailWithoutChangingTheDocument)
{
    std::string deep = ":\t\nBlack\tDot\ta\t1\t\n<tree 1 = ";
    for (int k = 0; k < 100000; ++k)
        deep += "( ";
    struct Case {
        std::string text;
        int line;
        const char* message;
    } cases[] = {
        {":\t\n<colwidths 80 x1 >\n", 2, "'x1' is not a valid integer value"},
        {":\t\n\n<decimals>9\n", 3, "is not a number of decimals"},
        {":\t\n<stratchart 300 abc >\n", 2, "'abc' is not a valid floating point value"},
        {":\t\n<polygon 1 2 \"x\n", 2, "'x' is not a valid integer value"},
        {":\t\n<tree 1 = ( 1  2 : 1,2,3 ) >\n", 2, "'1.2.3' is not a valid floating point value"},
        {deep, 3, "nested deeper"},
    };
    for (const Case& c : cases) {
        Document doc;
        // The cell, the caption and the undo position are noted before the read, and all three
        // must be unchanged after it fails.
        doc.sheet.setText(4, 3, "keep");
        doc.setCaption("before");
        const int undopt = doc.undopt();
        const OpenResult r = openBytes(doc, c.text);
        EXPECT_EQ(r.outcome, OpenOutcome::Failed) << c.message;
        EXPECT_NE(r.message.find("/data/test.dat, line " + std::to_string(c.line) + ": "), std::string::npos)
            << r.message;
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        EXPECT_EQ(doc.sheet.text(4, 3), "keep");
        EXPECT_EQ(doc.caption(), "before");
        EXPECT_EQ(doc.undopt(), undopt);
        EXPECT_TRUE(doc.mainForest->empty());
    }
    // An image line outside the eight slots is ignored; a quoted token ends with its line.
    Document doc;
    // The last line stops inside the font name with no closing quote, no ">" and no line end, and
    // the file still opens. A row of cells cut short is treated differently and refused.
    EXPECT_EQ(openBytes(doc, ":\t\n<image 9>x\n<image >\n<stratchart 1 2 3 0 \"Ari").outcome, OpenOutcome::Opened);
    EXPECT_EQ(doc.stratchart.fontName, "Ari");
}

TEST(NativeFile, CellsStartingWithCharactersTheReaderReadsReopenCellForCell)
{
    // Every leading character with a meaning to the reader: "<" starts a tag
    // line, "." an empty cell, '"' quoting, ":" the native sniffer; then a
    // byte-order mark character and texts whose Windows-1252 bytes are valid UTF-8.
    const std::vector<std::string> texts = {"<0.5",
                                            "<decimals>2",
                                            "<tree 1 = a >",
                                            "<",
                                            ".",
                                            ".5",
                                            "\"",
                                            "\"q\"",
                                            "\"\"",
                                            ":",
                                            "\xEF\xBB\xBFx",
                                            " lead",
                                            "\xC3\x83\xC2\xA9",
                                            "\xC3\x82\xC2\xB0"
                                            "C",
                                            "plain"};
    Document doc;
    Sheet& s = doc.sheet;
    s.setText(4, kNameRow, "<name");
    s.setText(5, kTypeRow, "<t");
    int row = kFirstDataRow;
    for (const std::string& t : texts) {
        // In the first column (the line's first character), the name column and a data column.
        setRow(s, row, {t, "Dot", t, t, "1"});
        ++row;
    }
    const std::string bytes = base::encodeForFile(orvoText(doc));
    // Opened, the data area and the settings are whole (the attribute repair
    // then rewrites colours and types it does not know).
    Document back;
    ASSERT_EQ(openBytes(back, bytes).outcome, OpenOutcome::Opened);
    int br = 0, bc = 0, ar = 0, ac = 0;
    doc.boundgrid(ar, ac);
    back.boundgrid(br, bc);
    EXPECT_EQ(br, ar);
    EXPECT_EQ(bc, ac);
    EXPECT_EQ(back.decimals, doc.decimals);
    // Read, every cell is as written.
    DocumentDraft draft;
    ReadContext context;
    // Running the reader on a draft stops before the attribute repair, so column 1 can be compared
    // here too. In the opened document that column may have been rewritten, and the loop below
    // leaves it out there.
    ASSERT_TRUE(runReader(&readorvofile, bytes, draft, context).ok());
    EXPECT_EQ(draft.sheet.text(4, kNameRow), "<name");
    EXPECT_EQ(draft.sheet.text(5, kTypeRow), "<t");
    row = kFirstDataRow;
    for (const std::string& t : texts) {
        for (int c : {1, kNameCol, 4}) {
            EXPECT_EQ(draft.sheet.text(c, row), t) << "column " << c << ", row " << row;
            if (c != 1) {
                EXPECT_EQ(back.sheet.text(c, row), t) << "column " << c << ", row " << row;
            }
        }
        EXPECT_EQ(back.sheet.text(5, row), "1");
        ++row;
    }
}

TEST(NativeFile, TreesShareOneMemoryBudgetForTheWholeFile)
{
    // A line of 100,000 characters sizes every node's arrays (0.7 MB each):
    // one small tree fits, two hundred of them (600 nodes, 420 MB) do not.
    std::string text = ":\t\n\t\t\t";
    // Row a alone is long; row b has a single data cell and the header names none. The count of
    // characters therefore follows the longest line, and the nodes of both taxa pay for it.
    text += "\n\t\ta\t";
    for (int k = 0; k < 100000; ++k)
        text += "1\t";
    text += "\n\t\tb\t1\t\n";
    const std::string tree = "( a : 1 b : 1 ) : 1 >\n";
    Document doc;
    ASSERT_EQ(openBytes(doc, text + "<tree 1 = " + tree).outcome, OpenOutcome::Opened);
    std::string many = text;
    for (int k = 1; k <= 200; ++k)
        many += "<tree " + std::to_string(k) + " = " + tree;
    Document refused;
    // Each of these trees is as small as the one accepted above. What is refused is their sum, so
    // the budget must run on from tree to tree.
    const OpenResult r = openBytes(refused, many);
    ASSERT_EQ(r.outcome, OpenOutcome::Failed);
    EXPECT_NE(r.message.find("The trees of this file are too large to read (100000 characters a node)"),
              std::string::npos)
        << r.message;
}

TEST(NativeFile, TheTreeRefusalCountsItsCharactersInWords)
{
    // Three taxa with one or two characters and a tree budget of one byte.
    const struct {
        int characters;
        const char* message;
    } cases[] = {{1, "The trees of this file are too large to read (1 character a node)"},
                 {2, "The trees of this file are too large to read (2 characters a node)"}};
    for (const auto& c : cases) {
        std::string text = ":\t\n\t\t\t";
        for (int j = 1; j <= c.characters; ++j)
            text += "c" + std::to_string(j) + "\t";
        for (const char* taxon : {"x", "y", "z"}) {
            text += std::string("\nBlack\tDot\t") + taxon + "\t";
            for (int j = 1; j <= c.characters; ++j)
                text += "1\t";
        }
        text += "\n<tree 1 = ( ( 1  2  )  3  )  >\n";
        Document doc;
        ReadContext context;
        context.path = "/data/trees.dat";
        // With one byte to spend the first tree is already too much, so the message appears
        // whatever a node costs.
        context.treeBytes = 1;
        const OpenResult r = openDataFile(doc, context.path, text, context);
        ASSERT_EQ(r.outcome, OpenOutcome::Failed) << c.characters;
        // "1 character a node" does not occur within "1 characters a node", so a wrong plural
        // would fail this search.
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        EXPECT_EQ(r.message.find(std::string(c.message) + "s"), std::string::npos) << r.message;
    }
}

// A node of more than two children makes no tree the program holds: such a
// tree is skipped with one message, as the NEXUS reader does, and the binary
// trees of the file open; a line that ends before a node's ")" is refused.
TEST(NativeFile, TreesThatAreNotBinaryAreSkippedWithOneMessage)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    const std::string rows = ":\t\n\t\t\tx\t\nBlack\tDot\ta\t1\t\nBlack\tDot\tb\t2\t\nBlack\tDot\tc\t3\t\n";
    // One node gets 1002 children: a, b and t0 to t999, of which the last thousand match no row
    // name.
    std::string polytomy = "( a : 1  b : 1  ";
    for (int k = 0; k < 1000; ++k)
        polytomy += "t" + std::to_string(k) + " : 1  ";
    // Tree 2 is the one binary tree. Tree 3 has a root with two children but an inner node with
    // three (b, c and a pair), so every level counts, not just the root. Trees 1, 3 and 4 make up
    // the three in the message.
    const std::string text = rows + "<tree 1 = ( a : 1  b : 2  c : 3  ) : 1  >\n" +
                             "<tree 2 = ( ( a  b  )  c : 4  )  >\n" + "<tree 3 = ( a  ( b  c  ( a  b ) ) )  >\n" +
                             "<tree 4 = " + polytomy + ")  >\n";
    Document doc;
    const OpenResult r = openBytes(doc, text);
    ASSERT_EQ(r.outcome, OpenOutcome::Opened) << r.message;
    ASSERT_EQ(doc.mainForest->size(), 1u);
    const numlib::nodeT* root = doc.mainForest->front()->root;
    ASSERT_TRUE(root->left && root->left->left);
    EXPECT_EQ(root->left->left->taxon, 1);
    EXPECT_EQ(root->left->right->taxon, 2);
    EXPECT_EQ(root->right->taxon, 3);
    EXPECT_DOUBLE_EQ(root->right->branchlength, 4.0);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].first, base::MessageKind::Error);
    EXPECT_EQ(sink.messages[0].second, "Only binary trees can be read: 3 tree(s) skipped");

    for (const char* cut : {"<tree 1 = ( a  b  >\n", "<tree 1 = ( a  b\n", "<tree 1 = ( ( a  b  )  c\n"}) {
        SCOPED_TRACE(cut);
        Document kept;
        kept.sheet.setText(kFirstDataCol, kFirstDataRow, "kept");
        const OpenResult refused = openBytes(kept, rows + cut);
        ASSERT_EQ(refused.outcome, OpenOutcome::Failed);
        EXPECT_NE(refused.message.find("line 6: The tree ends before a node's closing \")\""), std::string::npos)
            << refused.message;
        EXPECT_EQ(kept.sheet.text(kFirstDataCol, kFirstDataRow), "kept");
    }
    // The refusals come back in OpenResult::message and add nothing to the sink, which still holds
    // the one message about skipped trees.
    EXPECT_EQ(sink.messages.size(), 1u);
}

TEST(NativeFile, AFileCutShortInsideARowIsRefusedWithTheDocumentAsItWas)
{
    Document doc;
    buildFixtureDocument(doc);
    const std::string bytes = base::encodeForFile(orvoText(doc));
    // The last cell line: every cut inside it is refused, a cut at its end opens.
    const std::size_t tags = bytes.find("\r\n<");
    const std::size_t lastStart = bytes.rfind("\r\n", tags == std::string::npos ? bytes.size() - 3 : tags - 1) + 2;
    const std::size_t lastEnd = bytes.find("\r\n", lastStart);
    ASSERT_NE(lastEnd, std::string::npos);
    // The last cut, at lastEnd, holds every character of the row and lacks just its line end. It
    // is refused as well, because a row counts as whole when its line end is there; with the two
    // further bytes used below the file opens.
    for (std::size_t cut = lastStart + 1; cut <= lastEnd; ++cut) {
        Document target;
        target.sheet.setText(kFirstDataCol, kFirstDataRow, "kept");
        const OpenResult r = openBytes(target, std::string_view(bytes).substr(0, cut));
        ASSERT_EQ(r.outcome, OpenOutcome::Failed) << cut;
        EXPECT_NE(r.message.find("ends inside row"), std::string::npos) << r.message;
        EXPECT_EQ(target.sheet.text(kFirstDataCol, kFirstDataRow), "kept");
    }
    Document whole;
    EXPECT_EQ(openBytes(whole, std::string_view(bytes).substr(0, lastEnd + 2)).outcome, OpenOutcome::Opened);
}

TEST(NativeFile, TheTreeBudgetCountsWhatANodeCosts)
{
    // 400 trees of five nodes, with two characters: 2000 nodes. The budget
    // counted about 21 bytes a node; a node with its arrays takes hundreds.
    std::string text = ":\t\n\t\t\ta\tb\t\nBlack\tDot\tx\t1\t2\t\nBlack\tDot\ty\t1\t2\t\nBlack\tDot\tz\t1\t2\t\n";
    for (int k = 1; k <= 400; ++k)
        text += "<tree " + std::to_string(k) + " = ( ( 1  2  )  3  )  >\n";
    EXPECT_GE(treeNodeBytes(2), static_cast<std::int64_t>(sizeof(numlib::nodeT)) + 4 * 48);
    // Taking the difference removes the fixed cost of a node and leaves what 1000 characters add,
    // which must be at least 7 bytes each.
    EXPECT_GE(treeNodeBytes(1000) - treeNodeBytes(0), 1000 * 7);
    // Enough for any count of characters this file has, too little for none.
    const std::int64_t plenty = 2000 * treeNodeBytes(8);
    const std::int64_t tooLittle = 2000 * treeNodeBytes(0) - 1;
    // The third budget is 84,000 bytes, or 42 for each of the 2000 nodes, far below the minimum
    // asserted above for a node with two characters.
    for (const auto& [budget, opens] :
         {std::pair{plenty, true}, std::pair{tooLittle, false}, std::pair{std::int64_t{2000 * 21 * 2}, false}}) {
        Document doc;
        ReadContext context;
        context.path = "/data/trees.dat";
        context.treeBytes = budget;
        const OpenResult r = openDataFile(doc, context.path, text, context);
        EXPECT_EQ(r.outcome, opens ? OpenOutcome::Opened : OpenOutcome::Failed) << budget << ": " << r.message;
        if (opens) {
            EXPECT_EQ(doc.mainForest->size(), 400u);
        } else {
            EXPECT_NE(r.message.find("The trees of this file are too large"), std::string::npos) << r.message;
            // Trees read before the budget ran out must not reach the document either: a refusal
            // leaves the forest empty.
            EXPECT_TRUE(doc.mainForest->empty());
        }
    }
}

// A link through more landmarks than any sheet holds (500,000 two-dimensional
// ones) is left out with one warning; the links around it are kept.
TEST(NativeFile, LandmarkLinksLongerThanASheetsLandmarksAreLeftOut)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    // This link has exactly 500,000 entries and is accepted, so the limit is inclusive. Its
    // numbers run from 1 to 7 although the sheet has one landmark, X1 and Y1, so reading does not
    // hold them against the landmarks present.
    std::string longest = "<polygon ";
    for (int k = 1; k <= 500000; ++k)
        longest += std::to_string(k % 7 + 1) + " ";
    std::string tooLong = "<polygon ";
    for (int k = 1; k <= 1000000; ++k)
        tooLong += std::to_string(k % 7 + 1) + " ";
    // The two links that are too long, one of 1,000,000 entries and one of 1,000,001, stand
    // between links that are kept. The three left must close up in file order: {1, 2, 3}, the long
    // one, then {4, 5}.
    const std::string text = ":\t\n\t\t\tX1\tY1\t\nBlack\tDot\ta\t1\t2\t\n<polygon 1 2 3 >\n" + tooLong + ">\n" +
                             longest + ">\n" + tooLong + "9 >\n<polygon 4 5 >\n";
    Document doc;
    const OpenResult r = openBytes(doc, text);
    ASSERT_EQ(r.outcome, OpenOutcome::Opened) << r.message;
    ASSERT_EQ(doc.landmarkpolygons.size(), 3u);
    EXPECT_EQ(doc.landmarkpolygons[0], (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(doc.landmarkpolygons[1].size(), 500000u);
    EXPECT_EQ(doc.landmarkpolygons[2], (std::vector<int>{4, 5}));
    // Two links were dropped but a single warning is sent, with the number in its text.
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].first, base::MessageKind::Warning);
    EXPECT_EQ(sink.messages[0].second, "A landmark line or polygon lists more than the 500000 landmarks a sheet can "
                                       "hold (two columns each): 2 links were left out");
}
