/*
 * Checks the FASTA, PHYLIP and NTSYS readers and the FASTA and NTSYS writers on small texts and on
 * a real alignment. A reader fills the sheet of a Draft, whose compact row views are compared with
 * the expected cells; the writers take a Document or a sheet, and much of their output is read
 * back. In the sheet, column names are in row 2, row names in column 3, and data starts at column
 * 4, row 3. Refusals are checked with their message and line, since both reach the user.
 */
#include "shell/formats/matrixfiles.h"

#include "base/format.h"
#include "base/textcodec.h"
#include "exchangetest.h"
#include "shell/document/document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace shell;
using exchangetest::Draft;
using shell::ReadStatus;

namespace {

// The woodmouse matrix as R holds it: name and the 965 states.
std::vector<std::pair<std::string, std::string>> woodmouse()
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& line : exchangetest::fixtureLines("woodmouse_matrix.csv")) {
        // Only the first comma separates: the name is before it, and everything after it is the
        // row of states, one character each.
        const auto comma = line.find(',');
        out.emplace_back(line.substr(0, comma), line.substr(comma + 1));
    }
    return out;
}

std::string tempPath(const std::string& name)
{
    // The names are fixed within the system's temporary folder, so the tests that create files
    // there remove them again.
    return (std::filesystem::temp_directory_path() / ("orvo_matrixfiles_" + name)).string();
}

} // namespace

TEST(MatrixFiles, WoodmouseFromFastaAndPhylipEqualsTheMatrixOfR)
{
    const auto m = woodmouse();
    ASSERT_EQ(m.size(), 15u);
    {
        Draft d;
        ASSERT_TRUE(matrixfiles::isfastafile(exchangetest::fixture("woodmouse.fas")));
        const auto r = matrixfiles::readfastafile(exchangetest::fixture("woodmouse.fas"), d.draft, d.context);
        ASSERT_EQ(r.status, ReadStatus::Success) << r.message;
        // Fifteen sequences from row 3 on end at row 17, and 965 sites from column 4 on end at
        // column 968.
        EXPECT_EQ(d.maxrow(), 17);
        EXPECT_EQ(d.maxcol(), 968);
        for (int i = 0; i < 15; ++i) {
            const auto& [name, states] = m[static_cast<std::size_t>(i)];
            // The FASTA reader changes states as it reads: letters become capitals, and gaps and N
            // become "?". The reference gets the same changes before it is compared.
            std::string expected = exchange::upperAscii(states);
            for (char& ch : expected)
                if (ch == '-' || ch == 'N')
                    ch = '?';
            EXPECT_EQ(d.name(i + 3), name);
            EXPECT_EQ(d.row(i + 3, 4, 968, ""), expected) << name;
        }
        EXPECT_EQ(d.colName(4), "1"); // site numbers, as PHYLIP's, also for the initial columns
        EXPECT_EQ(d.colName(968), "965");
    }
    {
        Draft d;
        const auto r = matrixfiles::readphylipfile(exchangetest::fixture("woodmouse.phy"), d.draft, d.context);
        ASSERT_EQ(r.status, ReadStatus::Success) << r.message;
        // Rows and columns count from 0, so the counts are one more than the last used indices, 17
        // and 968.
        EXPECT_EQ(d.sheet.rowCount(), 18);
        EXPECT_EQ(d.sheet.colCount(), 969);
        for (int i = 0; i < 15; ++i) {
            EXPECT_EQ(d.name(i + 3), m[static_cast<std::size_t>(i)].first);
            // Unlike the FASTA half, the states are compared unchanged: the PHYLIP reader keeps
            // lower case, gaps and N as they are in the file.
            EXPECT_EQ(d.row(i + 3, 4, 968, ""), m[static_cast<std::size_t>(i)].second);
        }
        EXPECT_EQ(d.colName(4), "1");
        EXPECT_EQ(d.colName(968), "965");
    }
}

TEST(MatrixFiles, NtsysCases)
{
    struct Case {
        const char* what;
        const char* text;
        int row;
        int first;
        int last;
        const char* cells; // cells first..last of row
    };
    // The header gives the matrix type, the rows, the columns and the missing-value flag, with the
    // code after it when the flag is 1. A letter after a count places the labels: B at the start
    // of each row, E at its end, L on a line of their own. So "1 3B 2L 0" is three rows that begin
    // with their label, under one line of two column labels. For types 2 and 3 only the lower
    // triangle is in the file, and the reader fills in the other half.
    const Case cases[] = {
        {"type 1, B and L", "1 3B 2L 0\nx y\na 1 2\nb 3 4\nc 5 6\n", 5, 3, 5, "c,5,6"},
        {"column labels", "1 3B 2L 0\nx y\na 1 2\nb 3 4\nc 5 6\n", 2, 4, 5, "x,y"},
        {"row labels on their own line", "\"comment\n1 2L 2 0\nr1 r2\n1 2\n3,4\n", 4, 3, 5, "r2,3,4"},
        {"E labels and continuation lines", "1 2e 3 0\n1 2\n3 a\n4 5 6 b\n", 3, 3, 6, "a,1,2,3"},
        {"type 3 fills the mirror", "3 3 3 0\n1\n2 1\n3 4 1\n", 3, 4, 6, "1,2,3"},
        {"type 3 diagonal row", "3 3 3 0\n1\n2 1\n3 4 1\n", 4, 4, 6, "2,1,4"},
        {"type 2 with more rows than columns", "2 3 1 0\n1\n2 1\n3 4 1\n", 3, 4, 6, "1,2,3"},
        {"missing code with flag 1", "1 1 3 1 -9999\n-9999 1 -9999.0\n", 3, 4, 6, "?,1,-9999.0"},
        {"code 0 reads -9999 as a value", "1 1 2 0\n-9999 1\n", 3, 4, 5, "-9999,1"},
        {"commas and empty lines", "1,1,3,0\n\n1,2 , 3\n", 3, 4, 6, "1,2,3"},
        {"a TAB does not separate", "1 1 2 0\n1\t2 3\n", 3, 4, 5, "1\t2,3"},
    };
    for (const auto& c : cases) {
        Draft d;
        const auto r = matrixfiles::readntsysfile(c.text, d.draft, d.context);
        ASSERT_EQ(r.status, ReadStatus::Success) << c.what << ": " << r.message;
        // The missing code is compared as text: with code -9999 the cell "-9999" becomes "?", but
        // "-9999.0" stays a value. In the triangle cases row 3 reads 1,2,3 although its own line
        // holds only the 1; the 2 and 3 come from the lines below.
        EXPECT_EQ(d.row(c.row, c.first, c.last), c.cells) << c.what;
    }
    Draft d;
    ASSERT_EQ(matrixfiles::readntsysfile("1 3B 2L 0\nx y\na 1 2\nb 3 4\nc 5 6\n", d.draft, d.context).status,
              ReadStatus::Success);
    // Three data rows end at row 5 and two data columns at column 5, so the sheet has 6 of each,
    // with no spare row or column.
    EXPECT_EQ(d.sheet.rowCount(), 6);
    EXPECT_EQ(d.sheet.colCount(), 6);
}

TEST(MatrixFiles, NtsysAndPhylipRefusals)
{
    struct Case {
        const char* what;
        bool phylip;
        const char* text;
        ReadStatus status;
        const char* message;
        int line = 1; // of a failure
    };
    const Case cases[] = {
        {"type 4", false, "4 2 2 0\n1 2\n3 4\n", ReadStatus::NotApplicable, ""},
        {"two fields", false, "1 2\n", ReadStatus::NotApplicable, ""},
        {"label line ends early", false, "1 2L 2 0\nonly\n1 2\n3 4\n", ReadStatus::NotApplicable, ""},
        {"values beyond the end", false, "1 2 2 0\n1 2\n3\n", ReadStatus::NotApplicable, ""},
        {"count not a number", false, "1 2X 2 0\n1 2\n3 4\n", ReadStatus::Failed, "'2X' is not a valid integer value"},
        {"a billion rows", false, "1 1000000000 2 0\n1 2\n", ReadStatus::Failed,
         "The row count 1000000000 is more than the file can hold"},
        {"phylip line too short", true, "2 4\nname      ACGT\nshort     AC\n", ReadStatus::Failed,
         "Taxon 2 has 2 characters where the first line says 4", 3},
        {"phylip taxon missing", true, "3 1\na         A\n", ReadStatus::Failed,
         "The file has 1 taxa where the first line says 3"},
        {"phylip counts beyond the text", true, "2 10\na         A\n", ReadStatus::Failed,
         "The number of states 20 is more than the file can hold"},
        {"phylip header", true, "x 4\n", ReadStatus::Failed, "'x' is not a valid integer value"},
        // No taxa for the lines that follow: this once read the lines in blocks of none, for ever; now the
        // lines are read past as lines after the last taxon are, and the matrix is empty.
        {"phylip no taxa", true, "0 4\nname      ACGT\nother     A-GT\n", ReadStatus::Success, ""},
    };
    for (const auto& c : cases) {
        Draft d;
        // Both readers have the same signature, so one table serves both and the flag selects the
        // reader.
        const auto r = c.phylip ? matrixfiles::readphylipfile(c.text, d.draft, d.context)
                                : matrixfiles::readntsysfile(c.text, d.draft, d.context);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
        // The line is compared for failures only; the default of 1 in the table says nothing about
        // the other results.
        if (c.status == ReadStatus::Failed) {
            EXPECT_EQ(r.line, c.line) << c.what;
        }
    }
}

TEST(MatrixFiles, PhylipRowsLongerThanTheCountAreRefusedAtTheirLine)
{
    struct Case {
        const char* text;
        int line;
        const char* message;
    } cases[] = {
        {"2 4\nalpha     ACGTAA\nbeta      ACGT\n", 2, "Taxon 1 (alpha) has 6 characters where the first line says 4"},
        {"2 4\nalpha     ACGT\nbeta      ACGTC\n", 3, "Taxon 2 (beta) has 5 characters where the first line says 4"},
    };
    for (const Case& c : cases) {
        Draft d;
        const auto r = matrixfiles::readphylipfile(c.text, d.draft, d.context);
        EXPECT_EQ(r.status, ReadStatus::Failed) << c.text;
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.line, c.line) << c.text;
    }
}

TEST(MatrixFiles, PhylipNineCharacterNameAndFastaDetails)
{
    Draft d;
    // Nine characters and one blank fill the ten-character name field exactly. The blank must
    // become neither part of the name nor the first state.
    ASSERT_EQ(matrixfiles::readphylipfile("1 4\nHomo_sapi ACGT\n", d.draft, d.context).status, ReadStatus::Success);
    EXPECT_EQ(d.row(3, 3, 7), "Homo_sapi,A,C,G,T");

    Draft f;
    ASSERT_EQ(matrixfiles::readfastafile(">\tseq one \nacg\n\nTTn- a\n> two\r\nAC\n", f.draft, f.context).status,
              ReadStatus::Success);
    EXPECT_EQ(f.name(3), "seq one");
    EXPECT_EQ(f.row(3, 4, 11, ""), "ACGTT??A");
    EXPECT_EQ(f.name(4), "two");
    // The third cell is empty: a shorter sequence is not filled up to the length of the longest.
    EXPECT_EQ(f.row(4, 4, 6), "A,C,");
    EXPECT_FALSE(matrixfiles::isfastafile("seq\n>a"));
    EXPECT_TRUE(matrixfiles::isfastafile("\xEF\xBB\xBF>a"));
    // The ">" has to be on the first line, apart from a byte-order mark or comment lines: an empty
    // line before it makes the file not applicable.
    EXPECT_EQ(matrixfiles::readfastafile("\n>a\nAC", f.draft, f.context).status, ReadStatus::NotApplicable);

    // Comment lines of the older form before the first sequence.
    const std::string commented = ";generated by hand\n;second comment\n>a\nACGT\n>b\nA-GT\n";
    EXPECT_TRUE(matrixfiles::isfastafile(commented));
    Draft c;
    ASSERT_EQ(matrixfiles::readfastafile(commented, c.draft, c.context).status, ReadStatus::Success);
    // Comment lines give neither rows nor states, so the first record is still in row 3.
    EXPECT_EQ(c.row(3, 3, 7) + ";" + c.row(4, 3, 7), "a,A,C,G,T;b,A,?,G,T");
    EXPECT_EQ(c.row(kNameRow, 4, 7), "1,2,3,4");
}

TEST(MatrixFiles, FastaSequenceTooLongForTheSheetIsRefusedAtTheLineThatPassesTheLimit)
{
    // 60 states a line: the line holding state kMaxDataColumns + 1, not the
    // sequence's last line, is named; lines after it are never read.
    const int lines = kMaxDataColumns / 60 + 20;
    std::string text = ">short\nAC\n>long\n";
    // Each line is 60 states and a line end, 61 bytes, so the text of about a million characters
    // is built without repeated reallocation.
    text.reserve(text.size() + static_cast<std::size_t>(lines) * 61);
    for (int k = 0; k < lines; ++k)
        text += std::string(60, 'A') + "\n";
    Draft d;
    const auto r = matrixfiles::readfastafile(text, d.draft, d.context);
    ASSERT_EQ(r.status, ReadStatus::Failed);
    // With a limit of 1000000, 16666 full lines hold 999960 states, and the next line passes the
    // limit. Three lines precede the long sequence's states, so the line named is 3 + 16667 =
    // 16670, with 19 more lines after it.
    EXPECT_EQ(r.line, 3 + kMaxDataColumns / 60 + 1);
    EXPECT_EQ(r.message, "The sequence of 'long' has more than 1000000 sites: the sheet holds at most 1000000 data "
                         "columns and 200000000 data cells");
}

TEST(MatrixFiles, FastaRecordsWithoutANameAreNamedSoThatNoLabelIsTakenForThem)
{
    // Once they took their row numbers, which read as labels 1 and 3, and
    // then "(unnamed 3)", whose first word readers take for the name.
    Draft d;
    // Records 1, 3 and 5 have no name, the third having only blanks after its ">". The number in a
    // given name is the record's position in the file, not a count of unnamed records, so the
    // fifth becomes unnamed_5.
    ASSERT_EQ(
        matrixfiles::readfastafile(">\nACGT\n>b\nAC\n> \t\nGG\n>unnamed_4\nTT\n>\nCC\n", d.draft, d.context).status,
        ReadStatus::Success);
    EXPECT_EQ(d.row(3, 3, 5) + ";" + d.row(4, 3, 5) + ";" + d.row(5, 3, 5) + ";" + d.row(7, 3, 5),
              "unnamed_1,A,C;b,A,C;unnamed_3,G,G;unnamed_5,C,C");
    // One message covers all three records, so a file with many unnamed sequences does not show a
    // message for each.
    EXPECT_EQ(d.sink.texts(), std::vector<std::string>{"3 sequences have no name (\">\" alone): they were named "
                                                       "unnamed_1, unnamed_3, unnamed_5"});
    // A name the file gives another record is not taken.
    Draft other;
    // The clash is with a record further down, so the reader must know all names in the file
    // before it gives one. The unnamed record gets the suffix "_2", and the name from the file
    // stays unchanged.
    ASSERT_EQ(matrixfiles::readfastafile(">\nAC\n>unnamed_1\nGG\n", other.draft, other.context).status,
              ReadStatus::Success);
    EXPECT_EQ(other.name(3) + ";" + other.name(4), "unnamed_1_2;unnamed_1");

    // Saved again, Biopython reads each record's id as the whole name
    // (tests/reference/fasta_unnamed.py).
    const std::string bytes = base::encodeUtf8ForFile(matrixfiles::fastaText(d.sheet));
    // With this variable set, the saved fixture is rewritten from the present output, and the
    // comparison below then compares the output with itself. The Biopython listing is not renewed
    // here and has to be produced separately.
    if (std::getenv("ORVO_UPDATE_GOLDEN"))
        std::ofstream(testutil::dataPath("exchange/fasta_unnamed_saved.fasta"), std::ios::binary) << bytes;
    EXPECT_EQ(bytes, exchangetest::fixture("fasta_unnamed_saved.fasta"));
    EXPECT_EQ(exchangetest::fixtureLines("fasta_unnamed_biopython.csv"),
              (std::vector<std::string>{"unnamed_1,ACGT", "b,AC", "unnamed_3,GG", "unnamed_4,TT", "unnamed_5,CC"}));
}

TEST(MatrixFiles, FastaPastTheSheetsCellsIsRefusedForItsCells)
{
    // A long sequence, then more rows than the cells allow beside it: the
    // cells are the limit, not the rows.
    const int sites = 20000;
    std::string text = ">long\n" + std::string(sites, 'A') + "\n";
    // 200000000 / 20000 gives 10000 short records. With the long one that is 10001 rows, one more
    // than the limit allows at this width.
    const int rows = static_cast<int>(kMaxCells / sites);
    for (int k = 0; k < rows; ++k)
        text += ">s" + std::to_string(k) + "\nA\n";
    Draft d;
    const auto r = matrixfiles::readfastafile(text, d.draft, d.context);
    ASSERT_EQ(r.status, ReadStatus::Failed);
    EXPECT_EQ(r.line, 3 + 2 * (rows - 1));
    EXPECT_EQ(r.message, "The file needs more cells than a sheet can hold: 10001 data rows of 20000 data columns pass "
                         "the limit of 200000000 data cells");
}

TEST(MatrixFiles, FastaAndNtsysWritersRoundTrip)
{
    for (const char sep : {'.', ','}) {
        // The decimal separator is a global setting. The expected bytes are the same for both
        // values, so the setting must not reach the file; it is set back after the loop because
        // later tests share it.
        base::setDecimalSeparator(sep);
        Document doc;
        Sheet& s = doc.sheet;
        s.setText(3, 3, "Homo sapiens");
        s.setText(3, 4, "Pan");
        s.setText(4, 2, "long bone");
        s.setText(5, 2, "skull");
        s.setText(6, 2, "tooth");
        const char* cells[2][3] = {{"1.5", "", "12"}, {"-2", "3", "0.25"}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                s.setText(4 + c, 3 + r, cells[r][c]);
        // The NTSYS writer exports the selection, here columns 4 to 6 of rows 3 and 4, so it must
        // be set before the call.
        doc.selection.selectCells(4, 3, 6, 4);

        const std::string nts = tempPath("x.nts");
        ASSERT_EQ(matrixfiles::writeNTSYS(doc, nts), 0);
        std::string bytes;
        ASSERT_TRUE(base::readTextFile(nts, bytes));
        std::erase(bytes, '\r');
        // Blanks separate values in this format, so those inside labels are written as
        // underscores. The empty cell becomes the code -9999, which the header declares with flag
        // 1.
        EXPECT_EQ(bytes, "1 2B 3L 1 -9999\nlong_bone skull tooth \nHomo_sapiens 1.5 -9999 12 \nPan -2 3 0.25 \n");
        Draft back;
        ASSERT_EQ(matrixfiles::readntsysfile(bytes, back.draft, back.context).status, ReadStatus::Success);
        // The round trip is not exact: an empty cell comes back as "?", and the label keeps its
        // underscore.
        EXPECT_EQ(back.row(3, 3, 6), "Homo_sapiens,1.5,?,12");
        EXPECT_EQ(back.row(4, 3, 6), "Pan,-2,3,0.25");
        EXPECT_EQ(back.row(2, 4, 6), "long_bone,skull,tooth");

        // FASTA holds one character a state: the numbers of several
        // characters are written "?" with a warning that counts them.
        const std::string fas = tempPath("x.fas");
        base::RecordingSink sink;
        {
            base::ScopedMessageSink scope(sink);
            ASSERT_EQ(matrixfiles::writeFASTA(doc, fas), 0);
        }
        ASSERT_EQ(sink.messages.size(), 1u);
        // The four are 1.5, 12, -2 and 0.25. The empty cell is also written as "?" but is not
        // counted, since no content is lost.
        EXPECT_EQ(sink.messages[0].second, "4 cells are no single state and were saved as ?");
        ASSERT_TRUE(base::readTextFile(fas, bytes));
        std::erase(bytes, '\r');
        EXPECT_EQ(bytes, ">Homo sapiens\n???\n>Pan\n?3?\n");
        std::filesystem::remove(nts);
        std::filesystem::remove(fas);
        // Exporting to these formats must not mark the document as changed.
        EXPECT_FALSE(doc.dirtyflag);
    }
    base::setDecimalSeparator('.');
    // One-character sequences come back cell for cell.
    Draft d;
    ASSERT_EQ(matrixfiles::readfastafile(">a\nACGT\n>b\nTT?A\n", d.draft, d.context).status, ReadStatus::Success);
    Draft back;
    ASSERT_EQ(matrixfiles::readfastafile(matrixfiles::fastaText(d.sheet), back.draft, back.context).status,
              ReadStatus::Success);
    EXPECT_EQ(back.row(4, 3, 7), "b,T,T,?,A");
    // An emptied cell inside a sequence is written as missing, keeping the states after it in place.
    d.sheet.setText(5, 3, "");
    EXPECT_EQ(matrixfiles::fastaText(d.sheet), ">a\nA?GT\n>b\nTT?A\n");
}

TEST(MatrixFiles, FastaWritesOneStateForEachCell)
{
    // Cells FASTA cannot hold as one state become "?", so every sequence
    // keeps one character a column.
    struct Case {
        const char* what;
        std::vector<std::string> cells;
        std::string sequence;
        int unwritable;
    };
    // A state is one character, not one byte: the two bytes of the accented letter count as one. A
    // ">" is replaced only at the start of a row, where a reader would take the line for a new
    // header; later in the row it is kept.
    const Case cases[] = {
        {"one-character states", {"A", "c", "-", "?", "\xC3\xA9"}, "Ac-?\xC3\xA9", 0},
        {"polymorphisms", {"A", "{AC}", "(AG)", "T", "G"}, "A??TG", 2},
        {"words and numbers", {"gap", "A", "12", "C", "0.5"}, "?A?C?", 3},
        {"blanks and control characters", {" ", "A", "\t", "C", "G"}, "?A?CG", 2},
        {"> first in a row, and later", {">", "A", ">", "C", "G"}, "?A>CG", 1},
    };
    for (const Case& c : cases) {
        Draft d;
        // The second row holds plain states below the tested one, so a broken first sequence would
        // show as a wrong name or shifted cells there.
        d.sheet.setText(kNameCol, kFirstDataRow, "x");
        d.sheet.setText(kNameCol, kFirstDataRow + 1, "y");
        for (std::size_t k = 0; k < c.cells.size(); ++k) {
            d.sheet.setText(kFirstDataCol + static_cast<int>(k), kFirstDataRow, c.cells[k]);
            d.sheet.setText(kFirstDataCol + static_cast<int>(k), kFirstDataRow + 1, "T");
        }
        // Starts at -1, which no count can be, so a writer that leaves it unset fails even where 0
        // is expected.
        int unwritable = -1;
        const std::string text = matrixfiles::fastaText(d.sheet, &unwritable);
        EXPECT_EQ(text, ">x\n" + c.sequence + "\n>y\nTTTTT\n") << c.what;
        EXPECT_EQ(unwritable, c.unwritable) << c.what;
        Draft back;
        ASSERT_EQ(matrixfiles::readfastafile(text, back.draft, back.context).status, ReadStatus::Success) << c.what;
        EXPECT_EQ(back.name(kFirstDataRow + 1), "y") << c.what;
        EXPECT_EQ(back.row(kFirstDataRow + 1, kFirstDataCol, kFirstDataCol + 4), "T,T,T,T,T") << c.what;
        // The cell after the fifth state is empty, so no tested cell was written as more than one
        // character.
        EXPECT_EQ(back.sheet.text(kFirstDataCol + 5, kFirstDataRow), "") << c.what;
    }
    // Saving: a warning only when a cell was replaced; one cell is named in the singular.
    Document doc;
    doc.sheet.setText(kNameCol, kFirstDataRow, "x");
    doc.sheet.setText(kFirstDataCol, kFirstDataRow, "A");
    const std::string fas = tempPath("one.fas");
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    // The same path is written twice, first without a cell to replace and then with one, so the
    // single message at the end must come from the second save.
    ASSERT_EQ(matrixfiles::writeFASTA(doc, fas), 0);
    EXPECT_TRUE(sink.messages.empty());
    doc.sheet.setText(kFirstDataCol + 1, kFirstDataRow, "{CG}");
    ASSERT_EQ(matrixfiles::writeFASTA(doc, fas), 0);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].first, base::MessageKind::Warning);
    EXPECT_EQ(sink.messages[0].second, "1 cell is no single state and was saved as ?");
    std::string bytes;
    ASSERT_TRUE(base::readTextFile(fas, bytes));
    // The file has "\\r\\n" line ends, whereas fastaText gives "\\n" alone; for this reason the
    // round-trip test removes "\\r" before comparing.
    EXPECT_EQ(bytes, ">x\r\nA?\r\n");
    std::filesystem::remove(fas);
}

TEST(MatrixFiles, WriterFailureLeavesTheFileIntact)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    Document doc;
    doc.sheet.setText(4, 3, "1");
    const std::string dir = tempPath("dir");
    std::filesystem::create_directories(dir);
    // The folder "missing" does not exist, so the file cannot be created. The writer must return 1
    // and show one message with the path, so the user can tell which file was not saved.
    EXPECT_EQ(matrixfiles::writeFASTA(doc, dir + "/missing/x.fas"), 1);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_NE(sink.messages[0].second.find(dir + "/missing/x.fas"), std::string::npos);
    // The NTSYS writer needs a selection with data: the selection's own message.
    doc.selection.selectCells(10, 10, 10, 10);
    EXPECT_EQ(matrixfiles::writeNTSYS(doc, dir + "/y.nts"), 1);
    EXPECT_EQ(sink.messages.back().second, "No data selected");
    EXPECT_FALSE(std::filesystem::exists(dir + "/y.nts"));
    std::filesystem::remove_all(dir);
}

TEST(MatrixFiles, FastaWriterWalksOnlyTheCellsRowsHave)
{
    // One long sequence beside many one-character ones: rows x widest row is
    // 2 x 10^8 cells, the rows hold 30,000.
    std::string fasta = ">long\n" + std::string(19990, 'A') + "\n";
    std::string expected = fasta;
    // The expected text is built along with the input, and the short records stay one character
    // long. Filling them up to the width of the first would add 19989 characters to each.
    for (int k = 0; k < 9990; ++k) {
        fasta += ">s" + std::to_string(k) + "\nC\n";
        expected += ">s" + std::to_string(k) + "\nC\n";
    }
    Draft d;
    // 9991 rows of 19990 columns are 199820010 at most when counted with one spare column, still
    // under the limit of 200000000 cells, so the reader accepts the file.
    ASSERT_EQ(matrixfiles::readfastafile(fasta, d.draft, d.context).status, ReadStatus::Success);
    EXPECT_EQ(matrixfiles::fastaText(d.sheet), expected);
}
