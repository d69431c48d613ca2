// Exchange files through the programs they exist for: what the program
// writes is compared byte for byte with the committed file that R's ape,
// DendroPy and Biopython read (tests/reference/exchange_roundtrip.sh), and
// their readings must give back the names, topology, branch lengths and
// states; files those programs wrote must read back exactly.

#include "exchangetest.h"

#include "base/format.h"
#include "base/textcodec.h"
#include "common/tempfiles.h"
#include "common/trees.h"
#include "multivariate/cluster.h"
#include "multivariate/neighjoin.h"
#include "multivariate/treefiles.h"
#include "shell/document/document.h"
#include "shell/document/selection.h"
#include "shell/formats/matrixfiles.h"
#include "shell/formats/nativefile.h"
#include "shell/formats/nexusfile.h"
#include "shell/formats/textimport.h"
#include "shell/formats/tpsfile.h"
#include "shell/formats/xlsread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

using namespace shell;
using exchangetest::Draft;

namespace {

const std::string kDir = "roundtrip/";

// The bytes the exchange writer puts into a file for `text`, compared with
// the committed file (ORVO_UPDATE_GOLDEN=1 rewrites it for the peers to read).
void expectWritten(const std::string& name, const std::string& text)
{
    testutil::TempDir dir("orvo_roundtrip");
    const std::string path = dir.file(name);
    ASSERT_EQ(exchange::writeText(path, text), 0);
    const std::string bytes = testutil::readFile(path);
    if (std::getenv("ORVO_UPDATE_GOLDEN"))
        std::ofstream(testutil::dataPath("exchange/" + kDir + name), std::ios::binary) << bytes;
    EXPECT_EQ(bytes, exchangetest::fixture(kDir + name)) << name;
    // Exchange files are UTF-8 without a byte-order mark.
    EXPECT_FALSE(bytes.starts_with("\xEF\xBB\xBF")) << name;
    EXPECT_TRUE(base::isValidUtf8(bytes)) << name;
}

// A peer's reading: "key,value" lines, in order (keys repeat per tree).
std::vector<std::pair<std::string, std::string>> reading(const std::string& name)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& line : exchangetest::fixtureLines(kDir + name)) {
        const auto comma = line.find(',');
        out.emplace_back(line.substr(0, comma), comma == std::string::npos ? "" : line.substr(comma + 1));
    }
    return out;
}
std::vector<std::string> values(const std::string& name, const std::string& key)
{
    std::vector<std::string> out;
    for (const auto& [k, v] : reading(name))
        if (k == key)
            out.push_back(v);
    return out;
}

std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> out(1);
    for (char ch : s)
        if (ch == sep)
            out.emplace_back();
        else
            out.back() += ch;
    return out;
}

// Newick with every length at 10 significant digits, quotes dropped and
// blanks as "_", inner labels and annotations left out: what two writers
// of the same tree have in common.
std::string canonical(std::string_view newick)
{
    std::string out;
    for (std::size_t i = 0; i < newick.size();) {
        const char ch = newick[i];
        if (ch == '[') {
            i = newick.find(']', i);
            i = i == std::string_view::npos ? newick.size() : i + 1;
        } else if (ch == ':') {
            std::size_t e = i + 1;
            while (e < newick.size() && std::string_view("0123456789.eE+-").find(newick[e]) != std::string_view::npos)
                ++e;
            out += ":" + base::formatGeneral(std::strtod(std::string(newick.substr(i + 1, e - i - 1)).c_str(), nullptr),
                                             10, 0, '.');
            i = e;
        } else if (ch == ')') {
            out += ch;
            ++i;
            while (i < newick.size() && std::string_view(":,);[").find(newick[i]) == std::string_view::npos)
                ++i; // an inner label
        } else if (ch == '\'') {
            ++i;
        } else {
            out += ch == ' ' ? '_' : ch;
            ++i;
        }
    }
    return out;
}

// A tree of the program as Newick with leaf names (the sheet's row names).
std::string newick(const numlib::nodeT* n, const Sheet& sheet, bool root = true)
{
    std::string out;
    if (n->left)
        out = "(" + newick(n->left, sheet, false) + "," + newick(n->right, sheet, false) + ")";
    else
        out = std::string(sheet.text(kNameCol, n->taxon + 2));
    if (!root || n->branchlength != 0)
        out += ":" + base::formatGeneral(n->branchlength, 10, 0, '.');
    return root ? canonical(out + ";") : out;
}

ReadResult readNexus(Draft& d, const std::string& text)
{
    return nexus::ReadNexusFile(text, d.draft, d.context);
}

// Names and states of a sheet's data rows.
std::map<std::string, std::string> rowsOf(const Draft& d, const std::string& sep = "")
{
    std::map<std::string, std::string> out;
    for (int r = kFirstDataRow; r <= d.maxrow(); ++r)
        out[d.name(r)] = d.row(r, kFirstDataCol, d.maxcol(), sep);
    return out;
}

constexpr const char* kAland = "\xC3\x85land"; // "Åland"

// The DNA sheet and tree of the program's NEXUS and FASTA files, read from
// NEXUS text: non-ASCII and blank names, a gap and a missing state, a tree
// without a root length.
std::string dnaSource()
{
    return std::string("#NEXUS\nbegin data; dimensions ntax=3 nchar=8; format missing=?;\nmatrix\n'") + kAland +
           "' acgtacgt\n'Homo sapiens' acg-acgt\nMus ac?tacgg\n;\nend;\n"
           "begin trees; translate 1 '" +
           kAland +
           "', 2 'Homo sapiens', 3 Mus;\n"
           "tree t = [&U] ((1:0.5,2:0.25):0.125,3:1);\nend;\n";
}

} // namespace

// --- Files the program writes, as the peers read them ---------------------------------------------

TEST(ExchangeRoundTrip, TreeOnlyNexusKeepsItsTaxa)
{
    // ape's write.nexus of rtree(6): a TAXA and a TREES block, no data.
    Draft d;
    ASSERT_EQ(readNexus(d, exchangetest::fixture("rtree6.nex")).status, ReadStatus::Success);
    ASSERT_EQ(d.draft.trees.size(), 1u);
    const std::string text = nexus::nexusText(d.sheet, &d.draft.trees);
    expectWritten("orvo_treeonly.nex", text);
    const std::string source = exchangetest::fixtureLines("rtree_newick.csv")[0];
    std::set<std::string> tips;
    for (int r = kFirstDataRow; r < kFirstDataRow + 6; ++r)
        tips.insert(d.name(r));
    for (const char* peer : {"orvo_treeonly.ape_tree.csv", "orvo_treeonly.dendropy_tree.csv"}) {
        SCOPED_TRACE(peer);
        const auto t = values(peer, "tips");
        ASSERT_EQ(t.size(), 1u);
        const auto labels = split(t[0], '|');
        EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()), tips);
        EXPECT_EQ(values(peer, "rootedge"), std::vector<std::string>{"none"});
    }
    EXPECT_EQ(values("orvo_treeonly.ape_tree.csv", "ntip"), std::vector<std::string>{"6"});
    EXPECT_EQ(canonical(values("orvo_treeonly.ape_tree.csv", "newick")[0]), canonical(source));
    // And read again by the program: the same taxa and tree.
    Draft back;
    ASSERT_EQ(readNexus(back, text).status, ReadStatus::Success);
    ASSERT_EQ(back.draft.trees.size(), 1u);
    EXPECT_EQ(newick(back.draft.trees[0]->root, back.sheet), canonical(source));
    for (auto& t : d.draft.trees)
        numlib::disposetree(t);
}

namespace {

multivariate::neighjoin::Tree njTree()
{
    namespace nj = multivariate::neighjoin;
    const std::vector<std::vector<double>> dist = {{0, 3, 5, 7}, {3, 0, 6, 8}, {5, 6, 0, 4}, {7, 8, 4, 0}};
    const std::vector<std::string> names = {kAland, "b.c", "d", "e"};
    TarrayDD c(5, 5);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            c[i + 1][j + 1] = dist[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    nj::Tree t;
    t.nodes.resize(4);
    for (int i = 0; i < 4; ++i) {
        t.nodes[static_cast<std::size_t>(i)].index = i + 1;
        t.nodes[static_cast<std::size_t>(i)].name = names[static_cast<std::size_t>(i)];
    }
    nj::neighjoin(t, c, 4, 0);
    return t;
}

} // namespace

TEST(ExchangeRoundTrip, WindowTreeFilesAreTreesOtherProgramsRead)
{
    namespace tf = multivariate::treefiles;
    namespace cl = multivariate::cluster;
    // The clustering with bootstrap percentages on the inner nodes.
    cl::Tree t = cl::makeLeaves(3, 1.0);
    // (ape's read.nexus drops blanks from quoted names in a tree without TRANSLATE.)
    const char* names[] = {kAland, "b.c", "d"};
    for (int i = 0; i < 3; ++i)
        t.at(i).name = names[i];
    const std::int32_t a = cl::joinNodes(t, 1, 0, 0.8);
    t.root = cl::joinNodes(t, 2, a, 0.5);
    t.at(a).numrep = 67;
    t.at(t.root).numrep = 100;
    const std::string cluster = tf::nexusFile(tf::clusterTreeText(t, 100));
    expectWritten("orvo_cluster.nex", cluster);
    const std::string nj = tf::nexusFile(tf::njTreeText(njTree()));
    expectWritten("orvo_nj.nex", nj);

    struct Case {
        const char* file;
        std::string text;
        std::string tree; // canonical Newick
    };
    const Case cases[] = {
        {"orvo_cluster", cluster, std::string("(d:0.5,(b.c:0.2,") + kAland + ":0.2):0.3);"},
        {"orvo_nj", nj, canonical(tf::njTreeText(njTree()))},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        for (const std::string peer : {".ape_tree.csv", ".dendropy_tree.csv"}) {
            SCOPED_TRACE(peer);
            const auto trees = values(std::string(k.file) + peer, "newick");
            ASSERT_EQ(trees.size(), 1u);
            EXPECT_EQ(canonical(trees[0]), k.tree);
            EXPECT_EQ(values(std::string(k.file) + peer, "rootedge"), std::vector<std::string>{"none"});
        }
        // The program reads its own file back, support values and all.
        Draft back;
        base::RecordingSink sink;
        base::ScopedMessageSink scope(sink);
        ASSERT_EQ(readNexus(back, k.text).status, ReadStatus::Success);
        EXPECT_TRUE(sink.messages.empty());
        ASSERT_EQ(back.draft.trees.size(), 1u);
        EXPECT_EQ(newick(back.draft.trees[0]->root, back.sheet), k.tree);
        numlib::disposetree(back.draft.trees[0]);
    }
    EXPECT_EQ(cluster.find("utree"), std::string::npos);
}

TEST(ExchangeRoundTrip, ParsimonyFileIsReadWithItsDataTypeAndTrees)
{
    namespace tf = multivariate::treefiles;
    using testutil::trees::join;
    using testutil::trees::leaf;
    const std::vector<std::vector<double>> rows = {
        {0, 1, 1, 0, 1, 1, 0}, {1, 1, MISSING, 0, 0, 0, 1}, {0, 0, 0, 1, 1, 1, 1}, {1, 0, 1, 0, 1, 0, 2}};
    TarrayDD m(5, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 7; ++j)
            m[i + 1][j + 1] = rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    const StringList names = {"a", "b", "c", "d e"};
    numlib::Forest two{
        testutil::trees::tree(join(leaf(1, 0), join(join(leaf(2, 1), leaf(3, 0), 2), leaf(4, 1), 1), 0)),
        testutil::trees::tree(join(leaf(1, 0), join(join(leaf(2, 3), leaf(4, 0), 2), leaf(3, 1), 1), 0))};
    const std::string text = tf::parsimonyNexusText(m, 4, 7, names, &two);
    for (auto& t : two)
        numlib::disposetree(t);
    expectWritten("orvo_parsimony.nex", text);
    const std::vector<std::string> trees = {"(a:0,((b:1,c:0):2,d_e:1):1);", "(a:0,((b:3,d_e:0):2,c:1):1);"};
    for (const std::string peer : {"orvo_parsimony.ape_tree.csv", "orvo_parsimony.dendropy_tree.csv"}) {
        SCOPED_TRACE(peer);
        auto read = values(peer, "newick");
        for (auto& r : read)
            r = canonical(r);
        EXPECT_EQ(read, trees);
    }
    const std::vector<std::string> states = {"a,0110110", "b,11?0001", "c,0001111", "d e,1010102"};
    auto joined = [](const std::vector<std::pair<std::string, std::string>>& r) {
        std::vector<std::string> out;
        for (const auto& [k, v] : r) {
            std::string s = v;
            std::erase(s, '|');
            out.push_back((k == "d_e" ? "d e" : k) + "," + s);
        }
        return out;
    };
    EXPECT_EQ(joined(reading("orvo_parsimony.dendropy_data.csv")), states);
    EXPECT_EQ(values("orvo_parsimony.biopython.csv", "datatype"), std::vector<std::string>{"standard"});
}

TEST(ExchangeRoundTrip, DnaNexusAndFastaKeepNamesStatesTypeAndRoot)
{
    Draft d;
    ASSERT_EQ(readNexus(d, dnaSource()).status, ReadStatus::Success);
    ASSERT_EQ(d.draft.trees.size(), 1u);
    const std::string nex = nexus::nexusText(d.sheet, &d.draft.trees);
    EXPECT_NE(nex.find("format datatype=dna missing=?;"), std::string::npos);
    expectWritten("orvo_dna.nex", nex);
    expectWritten("orvo_dna.fas", matrixfiles::fastaText(d.sheet));
    const std::map<std::string, std::string> expected = {
        {kAland, "acgtacgt"}, {"Homo sapiens", "acg-acgt"}, {"Mus", "ac?tacgg"}};
    EXPECT_EQ(rowsOf(d), expected);
    const std::string tree = std::string("((") + kAland + ":0.5,Homo_sapiens:0.25):0.125,Mus:1);";

    // Trees: names, topology and lengths, and no root edge.
    for (const std::string peer : {"orvo_dna.ape_tree.csv", "orvo_dna.dendropy_tree.csv"}) {
        SCOPED_TRACE(peer);
        ASSERT_EQ(values(peer, "newick").size(), 1u);
        EXPECT_EQ(canonical(values(peer, "newick")[0]), tree);
        EXPECT_EQ(values(peer, "rootedge"), std::vector<std::string>{"none"});
    }
    // Matrices and sequences by name (ape and DendroPy take "?" for the missing state).
    auto byName = [](const std::vector<std::pair<std::string, std::string>>& r, bool upper) {
        std::map<std::string, std::string> out;
        for (auto [k, v] : r) {
            std::erase(v, '|');
            std::replace(k.begin(), k.end(), '_', ' ');
            if (upper)
                std::transform(v.begin(), v.end(), v.begin(),
                               [](char c) { return static_cast<char>(std::tolower(c)); });
            out[k] = v;
        }
        return out;
    };
    EXPECT_EQ(byName(reading("orvo_dna.ape_data.csv"), false), expected);
    EXPECT_EQ(byName(reading("orvo_dna.dendropy_data.csv"), true), expected);
    auto bio = reading("orvo_dna.biopython.csv");
    ASSERT_FALSE(bio.empty());
    EXPECT_EQ(bio[0], (std::pair<std::string, std::string>{"datatype", "dna"}));
    bio.erase(bio.begin());
    EXPECT_EQ(byName(bio, true), expected);
    EXPECT_EQ(byName(reading("orvo_dna.ape_fasta.csv"), false), expected);
    EXPECT_EQ(byName(reading("orvo_dna.biopython_fasta.csv"), false), expected);
    for (auto& t : d.draft.trees)
        numlib::disposetree(t);
}

TEST(ExchangeRoundTrip, ContinuousCellsWithBlanksStayCells)
{
    Draft d;
    const char* names[] = {"Homo sapiens", "Pan"};
    const char* cells[2][3] = {{"1.5", "-2", "3E-1"}, {"10", "0.25", "7"}};
    for (int r = 0; r < 2; ++r) {
        d.sheet.setText(kNameCol, 3 + r, names[r]);
        for (int c = 0; c < 3; ++c)
            d.sheet.setText(4 + c, 3 + r, cells[r][c]);
    }
    expectWritten("orvo_continuous.nex", nexus::nexusText(d.sheet, nullptr));
    // DendroPy's values, as numbers.
    const auto read = reading("orvo_continuous.dendropy_data.csv");
    ASSERT_EQ(read.size(), 2u);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(read[static_cast<std::size_t>(r)].first, names[r]);
        const auto v = split(read[static_cast<std::size_t>(r)].second, '|');
        ASSERT_EQ(v.size(), 3u);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(std::stod(v[static_cast<std::size_t>(c)]), std::stod(cells[r][c]));
    }

    // Words a continuous matrix cannot hold are written "?" and counted.
    const char* odd[] = {"a b", "x;y", "it's", "(1)"};
    for (int c = 0; c < 4; ++c)
        d.sheet.setText(4 + c, 4, odd[c]);
    Draft back;
    int unwritable = 0;
    ASSERT_EQ(readNexus(back, nexus::nexusText(d.sheet, nullptr, &unwritable)).status, ReadStatus::Success);
    EXPECT_EQ(unwritable, 4);
    EXPECT_EQ(back.name(4), "Pan");
    EXPECT_EQ(back.row(4, 4, 7, "|"), "?|?|?|?");
    EXPECT_EQ(back.row(3, 4, 7, "|"), "1.5|-2|3E-1|?");
}

TEST(ExchangeRoundTrip, TpsAndNtsysAreUtf8)
{
    Document doc;
    Sheet& s = doc.sheet;
    s.setText(3, 3, kAland);
    s.setText(3, 4, "b");
    const char* cols[] = {"X1", "Y1"};
    for (int c = 0; c < 2; ++c) {
        s.setText(4 + c, 2, cols[c]);
        s.setText(4 + c, 3, std::to_string(c + 1));
        s.setText(4 + c, 4, std::to_string(c + 3));
    }
    doc.selection.selectCells(4, 3, 5, 4);
    numlib::TmyarrayP arr;
    ASSERT_TRUE(doc.getarray(arr, false));
    const std::string tpsText = tps::tpsText(*arr);
    expectWritten("orvo.tps", tpsText);
    expectWritten("orvo.ntsys", matrixfiles::ntsysText(*arr));
    Document::freearray(arr);
    const auto lines = exchangetest::fixtureLines(kDir + "orvo_utf8.csv");
    EXPECT_EQ(lines, (std::vector<std::string>{std::string("orvo.tps,nobom,ID=") + kAland,
                                               std::string("orvo.ntsys,nobom,") + kAland + " 1 2"}));
    // The readers still read Windows-1252 files as well as UTF-8 ones.
    const auto ansi = base::utf8ToWindows1252(tpsText);
    ASSERT_TRUE(ansi);
    for (const std::string& bytes : {*ansi, exchangetest::fixture(kDir + "orvo.tps")}) {
        Draft back;
        ASSERT_EQ(tps::ReadTpsFile(bytes, back.draft, back.context).status, ReadStatus::Success);
        EXPECT_EQ(back.name(kFirstDataRow), kAland);
    }
}

// Values that need 16 or 17 significant digits, names with blanks: R reads
// from the program's TPS and NTSYS files, and ape from its NEXUS tree, the
// same doubles (tests/reference/exchange_digits.R).
TEST(ExchangeRoundTrip, TpsNtsysAndTreeFilesKeepEveryDigit)
{
    const std::vector<std::vector<double>> values = {{0.1 + 0.2, 9007199254740992.0, 1.0 / 3.0, -2.5e-300 / 3.0},
                                                     {1e22 / 3.0, 0.5, 123456.78901234567, -0.1}};
    const std::vector<std::string> names = {"spec one", "Homo  sapiens 2"};
    Document doc;
    Sheet& s = doc.sheet;
    const char* cols[] = {"X1", "Y1", "X2", "Y2"};
    for (int c = 0; c < 4; ++c)
        s.setText(4 + c, kNameRow, cols[c]);
    for (int r = 0; r < 2; ++r) {
        s.setText(kNameCol, 3 + r, names[static_cast<std::size_t>(r)]);
        for (int c = 0; c < 4; ++c)
            s.setText(4 + c, 3 + r,
                      base::formatRoundTrip(values[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)], '.'));
    }
    doc.selection.selectCells(4, 3, 7, 4);
    numlib::TmyarrayP arr;
    ASSERT_TRUE(doc.getarray(arr, false));
    expectWritten("orvo_digits.tps", tps::tpsText(*arr));
    expectWritten("orvo_digits.ntsys", matrixfiles::ntsysText(*arr));
    Document::freearray(arr);

    const std::vector<double> lengths = {0.1 + 0.2, 9007199254740992.0, 1.0 / 3.0, 2.5e-300 / 3.0, 1e22 / 3.0, 0.1};
    std::string source = "#NEXUS\nbegin trees; tree t = [&U] ((a:L0,b:L1):L2,(c:L3,d:L4):L5);\nend;\n";
    for (std::size_t k = 0; k < lengths.size(); ++k)
        source.replace(source.find("L" + std::to_string(k)), 2, base::formatRoundTrip(lengths[k], '.'));
    Draft d;
    ASSERT_EQ(readNexus(d, source).status, ReadStatus::Success);
    ASSERT_EQ(d.draft.trees.size(), 1u);
    expectWritten("orvo_digits.nex", nexus::nexusText(d.sheet, &d.draft.trees));
    numlib::disposetree(d.draft.trees[0]);

    // R's readings: kind,name,values as %.17g.
    auto doubles = [](const std::string& joined) {
        std::vector<double> out;
        for (const std::string& v : split(joined, '|'))
            out.push_back(std::strtod(v.c_str(), nullptr));
        return out;
    };
    std::map<std::string, std::vector<double>> tpsRead, ntsysRead, nexusRead;
    for (const std::string& line : exchangetest::fixtureLines(kDir + "orvo_digits.r.csv")) {
        const auto f = split(line, ',');
        ASSERT_EQ(f.size(), 3u) << line;
        auto& into = f[0] == "tps" ? tpsRead : f[0] == "ntsys" ? ntsysRead : nexusRead;
        into[f[1]] = doubles(f[2]);
    }
    for (std::size_t r = 0; r < names.size(); ++r) {
        std::string label = names[r];
        std::replace(label.begin(), label.end(), ' ', '_');
        EXPECT_EQ(tpsRead[names[r]], values[r]) << names[r];
        EXPECT_EQ(ntsysRead[label], values[r]) << label;
    }
    EXPECT_EQ(tpsRead.size(), 2u);
    EXPECT_EQ(nexusRead["a"], std::vector<double>{lengths[0]});
    EXPECT_EQ(nexusRead["b"], std::vector<double>{lengths[1]});
    EXPECT_EQ(nexusRead["c"], std::vector<double>{lengths[3]});
    EXPECT_EQ(nexusRead["d"], std::vector<double>{lengths[4]});
    std::vector<double> sorted = lengths;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(nexusRead["edges"], sorted);
}

// --- Files the peers wrote, as the program reads them ------------------------------------------------

TEST(ExchangeRoundTrip, PhylipWithBlanksInsideSequences)
{
    std::map<std::string, std::string> ape;
    for (const auto& [k, v] : reading("ape_phylip.csv"))
        ape[k] = v;
    ASSERT_EQ(ape.size(), 5u);
    for (const char* file : {"ape_interleaved.phy", "ape_sequential.phy"}) {
        SCOPED_TRACE(file);
        Draft d;
        const ReadResult r = matrixfiles::readphylipfile(exchangetest::fixture(kDir + file), d.draft, d.context);
        ASSERT_EQ(r.status, ReadStatus::Success) << r.message;
        EXPECT_EQ(d.maxcol(), kFirstDataCol + 74);
        EXPECT_EQ(rowsOf(d), ape);
    }
    // What cannot be read is refused with the reason.
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"2 12\nalpha     acgtac gtac\nbeta      acgtacgtacgt\n",
         "Taxon 1 has 10 characters where the first line says 12"},
        {"3 4\nalpha     acgt\nbeta      acgt\n", "The file has 2 taxa where the first line says 3"},
    };
    for (const Case& k : cases) {
        Draft d;
        const ReadResult r = matrixfiles::readphylipfile(k.text, d.draft, d.context);
        EXPECT_EQ(r.status, ReadStatus::Failed) << k.text;
        EXPECT_EQ(r.message, k.message);
    }
    // Strict names with blanks inside and ten characters run into the states.
    Draft strict;
    ASSERT_EQ(
        matrixfiles::readphylipfile("2 4\nHomo sapieACGT\nPan paniscAC GT\n", strict.draft, strict.context).status,
        ReadStatus::Success);
    EXPECT_EQ(rowsOf(strict), (std::map<std::string, std::string>{{"Homo sapie", "ACGT"}, {"Pan panisc", "ACGT"}}));
}

TEST(ExchangeRoundTrip, TreesWithSupportValuesAndAnnotations)
{
    struct Case {
        std::string source; // NEXUS text, or a fixture
        std::string tree;   // canonical Newick with leaf names
    };
    const Case cases[] = {
        {exchangetest::fixture(kDir + "ape_support.nex"),
         canonical(exchangetest::fixtureLines(kDir + "ape_support.csv")[0])},
        {exchangetest::fixture(kDir + "dendropy_annotated.nex"),
         canonical(exchangetest::fixtureLines(kDir + "dendropy_annotated.csv")[0])},
        {"#NEXUS\nbegin trees;\ntree a = ((A:0.5,B:0.25)95:0.1,C:0.75);\nend;\n", "((A:0.5,B:0.25):0.1,C:0.75);"},
        {"#NEXUS\nbegin trees;\ntree a = [&R] ((A[&prob=1]:0.5,B : 0.25 [&x]) 'lab el' "
         "[&prob=0.9]:0.1,C:0.75)[&prob=1];\nend;\n",
         "((A:0.5,B:0.25):0.1,C:0.75);"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.source);
        Draft d;
        ASSERT_EQ(readNexus(d, k.source).status, ReadStatus::Success);
        EXPECT_TRUE(d.sink.messages.empty());
        ASSERT_EQ(d.draft.trees.size(), 1u);
        EXPECT_EQ(newick(d.draft.trees[0]->root, d.sheet), k.tree);
        numlib::disposetree(d.draft.trees[0]);
    }
    // Trees still refused say why.
    struct Refused {
        std::string tree;
        std::string message;
    };
    const Refused refused[] = {
        {"(A,B,C);", "Only binary trees can be read: 1 tree(s) skipped"},
        {"((A,B));", "Only binary trees can be read: 1 tree(s) skipped"},
        {"((A,B),C;", "A tree ends early or holds an empty node: 1 tree(s) skipped"},
        {"((A,B),());", "A tree ends early or holds an empty node: 1 tree(s) skipped"},
    };
    for (const Refused& k : refused) {
        Draft d;
        ASSERT_EQ(readNexus(d, "#NEXUS\nbegin trees;\ntree a = " + k.tree + "\nend;\n").status, ReadStatus::Success);
        EXPECT_TRUE(d.draft.trees.empty());
        EXPECT_EQ(d.sink.texts(), std::vector<std::string>{k.message}) << k.tree;
    }
}

TEST(ExchangeRoundTrip, WorkbookTrueAndFalseCells)
{
    const xls::Worksheet sheet = xls::readWorksheet(exchangetest::fixture(kDir + "ssconvert_booleans.xls"), 0);
    std::map<std::pair<int, int>, std::string> cells;
    for (const auto& c : sheet.cells)
        cells[{c.row, c.col}] = std::string(sheet.text(c));
    // xlrd: column,kind:value per row (TRUE and FALSE cells, and formulas giving them).
    const auto columns = reading("ssconvert_booleans.csv");
    ASSERT_EQ(columns.size(), 3u);
    for (int col = 0; col < 3; ++col) {
        const auto& [column, list] = columns[static_cast<std::size_t>(col)];
        EXPECT_EQ(cells[std::make_pair(0, col)], column);
        const auto items = split(list, '|');
        for (std::size_t r = 0; r < items.size(); ++r) {
            const auto colon = items[r].find(':');
            const std::string kind = items[r].substr(0, colon);
            const double v = kind == "empty" ? 0 : std::stod(items[r].substr(colon + 1));
            const auto it = cells.find({static_cast<int>(r) + 1, col});
            if (kind == "empty")
                EXPECT_TRUE(it == cells.end() || it->second.empty());
            else
                EXPECT_EQ(it == cells.end() ? "" : it->second, std::to_string(static_cast<int>(v))) << items[r];
        }
    }
}

TEST(ExchangeRoundTrip, RWriteTableHeaderNamesTheColumnsAfterTheRowNames)
{
    const std::string text = base::decodeText(exchangetest::fixture(kDir + "r_writetable.txt"));
    const auto lines = base::lineViews(text);
    Document doc;
    std::string message;
    ASSERT_TRUE(importText(doc, lines, importLayout(1, 1), FieldSeparator::Tab, message));
    const auto r = exchangetest::fixtureLines(kDir + "r_writetable.csv");
    ASSERT_EQ(r.size(), 4u);
    auto rowText = [&](int row) {
        std::string out;
        for (int c = kNameCol; c <= kNameCol + 2; ++c) {
            std::string t(doc.sheet.text(c, row));
            if (t == "?")
                t = "NA";
            out += (c > kNameCol ? "," : "") + t;
        }
        return out;
    };
    EXPECT_EQ(rowText(kNameRow), r[0]);
    for (int k = 1; k <= 3; ++k) {
        // R prints 3 as "3.0" beside 3.5: compare as numbers.
        const auto want = split(r[static_cast<std::size_t>(k)], ',');
        const auto got = split(rowText(kNameRow + k), ',');
        ASSERT_EQ(got.size(), want.size());
        EXPECT_EQ(got[0], want[0]);
        for (std::size_t f = 1; f < want.size(); ++f)
            EXPECT_TRUE(want[f] == got[f] || std::stod(want[f]) == std::stod(got[f])) << got[f];
    }
    // A header as long as the rows stays where it is.
    const std::vector<std::string> same = {"id\tlen", "s1\t5"};
    Document other;
    ASSERT_TRUE(importText(other, same, importLayout(1, 1), FieldSeparator::Tab, message));
    EXPECT_EQ(other.sheet.text(kNameCol, kNameRow), "id");
    EXPECT_EQ(other.sheet.text(kFirstDataCol, kNameRow), "len");
}

namespace {

// A peer's field with "\t", "\n" and "\\" for the TAB, line break and
// backslash it held.
std::string unescape(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char ch = s[++i];
            out += ch == 't' ? '\t' : ch == 'n' ? '\n' : ch;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

TEST(ExchangeRoundTrip, QuotedTabSeparatedTextFromRAndPandas)
{
    // R's write.table and pandas' to_csv(sep="\t") quote fields holding a
    // TAB, a blank (R) or a line break, and double the quotes inside (pandas):
    // the import gives the cells their own readers give.
    struct Case {
        const char* file;
        const char* reading;
        bool headerHasRowNameField; // pandas names the index column, R does not
    };
    const Case cases[] = {
        {"r_quoted.txt", "r_quoted.csv", false},
        {"pandas_quoted.txt", "pandas_quoted.csv", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        const std::string text = base::decodeText(exchangetest::fixture(kDir + k.file));
        const auto lines = base::lineViews(text);
        Document doc;
        std::string message;
        ASSERT_TRUE(importText(doc, lines, importLayout(1, 1), FieldSeparator::Tab, message)) << message;
        const auto peer = exchangetest::fixtureLines(kDir + k.reading);
        ASSERT_GE(peer.size(), 2u);
        const auto header = split(peer[0], '|');
        if (k.headerHasRowNameField) {
            EXPECT_EQ(doc.sheet.text(kNameCol, kNameRow), header[0]);
        }
        for (std::size_t f = 1; f < header.size(); ++f)
            EXPECT_EQ(doc.sheet.text(kNameCol + static_cast<int>(f), kNameRow), header[f]);
        for (std::size_t r = 1; r < peer.size(); ++r) {
            const auto want = split(peer[r], '|');
            const int row = kNameRow + static_cast<int>(r);
            for (std::size_t f = 0; f < want.size(); ++f) {
                const std::string w = unescape(want[f]);
                std::string got(doc.sheet.text(kNameCol + static_cast<int>(f), row));
                if (got == "?")
                    got = "NA";
                // R prints 5.1 as "5.10" beside 6.25: numbers compare as numbers.
                const auto wn = base::tryParseReal(w, '.');
                const auto gn = base::tryParseReal(got, '.');
                if (wn && gn)
                    EXPECT_EQ(*wn, *gn) << "row " << r << " field " << f;
                else
                    EXPECT_EQ(got, w) << "row " << r << " field " << f;
            }
        }
        int maxrow = 0, maxcol = 0;
        doc.boundgrid(maxrow, maxcol);
        EXPECT_EQ(maxrow, kNameRow + static_cast<int>(peer.size()) - 1); // no record split in two
    }
}

TEST(ExchangeRoundTrip, PhylipFromBiopythonAndItsRefusal)
{
    std::map<std::string, std::map<std::string, std::string>> peer; // file: id -> sequence
    std::string longRow;
    for (const std::string& line : exchangetest::fixtureLines(kDir + "biopython_phylip.csv")) {
        const auto f = split(line, ',');
        ASSERT_GE(f.size(), 3u);
        if (f[0] == "phylip_longrow.phy")
            longRow = f[1];
        else
            peer[f[0]][f[1]] = f[2];
    }
    ASSERT_EQ(peer.size(), 3u);
    for (const auto& [file, rows] : peer) {
        SCOPED_TRACE(file);
        Draft d;
        const ReadResult r = matrixfiles::readphylipfile(exchangetest::fixture(kDir + file), d.draft, d.context);
        ASSERT_EQ(r.status, ReadStatus::Success) << r.message;
        // The program shows a gap and an N as missing states, as its FASTA reader does not: compare the others.
        std::map<std::string, std::string> got = rowsOf(d);
        EXPECT_EQ(got.size(), rows.size());
        for (const auto& [id, sequence] : rows) {
            ASSERT_TRUE(got.count(id)) << id;
            ASSERT_EQ(got[id].size(), sequence.size()) << id;
            for (std::size_t i = 0; i < sequence.size(); ++i)
                EXPECT_TRUE(got[id][i] == sequence[i] || got[id][i] == '?') << id << " " << i;
        }
    }
    // A row longer than the header's count: Biopython refuses it, and so does the program.
    EXPECT_EQ(longRow, "refused");
    Draft d;
    const ReadResult r =
        matrixfiles::readphylipfile(exchangetest::fixture(kDir + "phylip_longrow.phy"), d.draft, d.context);
    EXPECT_EQ(r.status, ReadStatus::Failed);
    EXPECT_NE(r.message.find("Taxon 1"), std::string::npos) << r.message;
}

TEST(ExchangeRoundTrip, NexusCommentsInRowsAndRowsPastNchar)
{
    // DendroPy and Biopython skip comments after and inside a row's states;
    // both refuse a row longer than NCHAR, and so does the program.
    // (The file declares GAP=-, which the program reads as a missing state.)
    std::map<std::string, std::map<std::string, std::string>> peer;
    for (const auto& [who, rest] : reading("nexus_comments.csv")) {
        const auto comma = rest.find(',');
        std::string states = rest.substr(comma + 1);
        std::replace(states.begin(), states.end(), '-', '?');
        peer[who][rest.substr(0, comma)] = states;
    }
    ASSERT_EQ(peer.size(), 2u);
    Draft d;
    const ReadResult r = readNexus(d, exchangetest::fixture(kDir + "nexus_comments.nex"));
    ASSERT_EQ(r.status, ReadStatus::Success) << r.message;
    std::map<std::string, std::string> got = rowsOf(d);
    for (auto& [name, states] : got)
        std::transform(states.begin(), states.end(), states.begin(),
                       [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    EXPECT_EQ(got, peer["dendropy"]);
    EXPECT_EQ(got, peer["biopython"]);

    EXPECT_EQ(values("nexus_longrow.csv", "dendropy"), std::vector<std::string>{"refused,TooManyCharactersError"});
    EXPECT_EQ(values("nexus_longrow.csv", "biopython"), std::vector<std::string>{"refused,NexusError"});
    Draft longRow;
    const ReadResult refused = readNexus(longRow, exchangetest::fixture(kDir + "nexus_longrow.nex"));
    EXPECT_EQ(refused.status, ReadStatus::Failed);
    EXPECT_NE(refused.message.find("NCHAR"), std::string::npos) << refused.message;
}

TEST(ExchangeRoundTrip, PolymorphicDnaAndColumnNamesAsPeersReadThem)
{
    // An uncertain {AC} and a polymorphism (AG) in a DNA sheet, saved as NEXUS.
    Draft d;
    const std::vector<std::vector<std::string>> rows = {{"a", "A", "{AC}", "G", "-"}, {"b", "(AG)", "T", "T", ""}};
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t k = 0; k < rows[r].size(); ++k)
            d.sheet.setText(kNameCol + static_cast<int>(k), kFirstDataRow + static_cast<int>(r), rows[r][k]);
    int unwritable = -1;
    const std::string poly = nexus::nexusText(d.sheet, nullptr, &unwritable);
    EXPECT_EQ(unwritable, 0);
    expectWritten("orvo_polymorphic.nex", poly);
    // DendroPy names the uncertainty by its IUPAC letter and shows the
    // polymorphism as a set; ape lists both as alternatives.
    EXPECT_EQ(reading("orvo_polymorphic.dendropy_data.csv"),
              (std::vector<std::pair<std::string, std::string>>{{"a", "A|M|G|-"}, {"b", "(A,G)|T|T|?"}}));
    EXPECT_EQ(reading("orvo_polymorphic.ape_data.csv"),
              (std::vector<std::pair<std::string, std::string>>{{"a", "a|a/c|g|-"}, {"b", "a/g|t|t|?"}}));

    // Biopython takes polymorphisms in parentheses only: the same sheet with
    // (AC), and column names, which it reads from CHARSTATELABELS.
    d.sheet.setText(kFirstDataCol + 1, kFirstDataRow, "(AC)");
    d.sheet.setText(kFirstDataCol, kNameRow, "skull");
    d.sheet.setText(kFirstDataCol + 1, kNameRow, "long bones");
    const std::string labels = nexus::nexusText(d.sheet, nullptr);
    expectWritten("orvo_charlabels.nex", labels);
    EXPECT_EQ(reading("orvo_charlabels.biopython.csv"),
              (std::vector<std::pair<std::string, std::string>>{
                  {"datatype", "dna"}, {"charlabels", "skull|long bones|C|D"}, {"a", "AMG-"}, {"b", "RTT?"}}));
    // The program reads both back as they were (the empty cell as "?").
    const std::pair<std::string, std::string> back[] = {{poly, "a,A,{AC},G,-"}, {labels, "a,A,(AC),G,-"}};
    for (const auto& [text, row] : back) {
        Draft b;
        ASSERT_EQ(readNexus(b, text).status, ReadStatus::Success);
        EXPECT_EQ(b.row(kFirstDataRow, kNameCol, kFirstDataCol + 3), row);
        EXPECT_EQ(b.row(kFirstDataRow + 1, kNameCol, kFirstDataCol + 3), "b,(AG),T,T,?");
    }
}

TEST(ExchangeRoundTrip, TreesWithoutLengthsStayWithoutLengths)
{
    // ape's write.nexus of a tree without branch lengths: read and saved
    // again, it has none (edges count 1 in the analyses meanwhile).
    Draft ape;
    ASSERT_EQ(readNexus(ape, exchangetest::fixture(kDir + "ape_nolengths.nex")).status, ReadStatus::Success);
    ASSERT_EQ(ape.draft.trees.size(), 1u);
    EXPECT_DOUBLE_EQ(ape.draft.trees[0]->root->left->branchlength, 1.0);
    std::string tree;
    writenexusnode(tree, ape.draft.trees[0]->root, false, ape.sheet);
    EXPECT_EQ(tree, "((1,2),(3,4))");
    EXPECT_EQ(values("ape_nolengths.csv", "lengths"), std::vector<std::string>{"none"});
    EXPECT_EQ(values("ape_nolengths.csv", "newick")[0], "((Homo_sapiens,Pan),(Mus,Rattus_norvegicus));");
    numlib::disposetree(ape.draft.trees[0]);

    // The program's file of a tree without lengths and one with some: ape
    // finds no lengths in the first and NaN where the second has none;
    // DendroPy finds None there.
    Draft d;
    ASSERT_EQ(readNexus(d, "#NEXUS\nbegin trees;\ntree a = ((Homo_sapiens,Pan),(Mus,Rattus_norvegicus));\n"
                           "tree b = ((Homo_sapiens:1,Pan):0.5,(Mus,Rattus_norvegicus:4));\nend;\n")
                  .status,
              ReadStatus::Success);
    ASSERT_EQ(d.draft.trees.size(), 2u);
    const std::string text = nexus::nexusText(d.sheet, &d.draft.trees);
    expectWritten("orvo_nolengths.nex", text);
    EXPECT_NE(text.find("tree ORVO_1 = [&U] ((1,2),(3,4));"), std::string::npos) << text;
    EXPECT_NE(text.find("tree ORVO_2 = [&U] ((1:1,2):0.5,(3,4:4));"), std::string::npos) << text;
    EXPECT_EQ(reading("orvo_nolengths.ape_tree.csv"),
              (std::vector<std::pair<std::string, std::string>>{
                  {"lengths", "none"},
                  {"newick", "((Homo_sapiens,Pan),(Mus,Rattus_norvegicus));"},
                  {"lengths", "some"},
                  {"newick", "((Homo_sapiens:1,Pan:NaN):0.5,(Mus:NaN,Rattus_norvegicus:4):NaN);"}}));
    const auto dendropy = values("orvo_nolengths.dendropy_tree.csv", "newick");
    ASSERT_EQ(dendropy.size(), 2u);
    EXPECT_EQ(dendropy[0], "((Homo_sapiens,Pan),(Mus,Rattus_norvegicus));");
    EXPECT_EQ(canonical(dendropy[1]), "((Homo_sapiens:1,Pan):0.5,(Mus,Rattus_norvegicus:4));");
    for (auto& t : d.draft.trees)
        numlib::disposetree(t);
}

namespace {

// A peer's reading of one file in a reading of several: the lines that
// begin with "file,", without it.
std::vector<std::string> readingOf(const std::string& reading, const std::string& file)
{
    std::vector<std::string> out;
    for (const std::string& line : exchangetest::fixtureLines(kDir + reading))
        if (line.rfind(file + ",", 0) == 0)
            out.push_back(line.substr(file.size() + 1));
    return out;
}

// A tree with leaf names, lengths only where the file gave them.
std::string namedTree(const numlib::nodeT* n, const Sheet& sheet)
{
    std::string out = n->left ? "(" + namedTree(n->left, sheet) + "," + namedTree(n->right, sheet) + ")"
                              : std::string(sheet.text(kNameCol, n->taxon + 2));
    if (n->haslength)
        out += ":" + base::formatGeneral(n->branchlength, 10, 0, '.');
    return out;
}

// The program's reading in DendroPy's terms: taxa (the rows' names), rows
// of states, and trees with leaf names.
std::vector<std::string> programReading(const Draft& d, bool rows)
{
    std::string taxa;
    for (int r = kFirstDataRow;
         r <= d.maxrow() || (r < d.sheet.rowCount() && !d.name(r).empty() && d.name(r) != std::to_string(r - 2)); ++r)
        taxa += (taxa.empty() ? "" : "|") + d.name(r);
    std::vector<std::string> out{"taxa," + taxa};
    if (rows)
        for (int r = kFirstDataRow; r <= d.maxrow(); ++r)
            out.push_back("row," + d.name(r) + "," + d.row(r, kFirstDataCol, d.maxcol(), ""));
    for (const numlib::treeT* t : d.draft.trees)
        out.push_back("tree," + canonical(namedTree(t->root, d.sheet) + ";"));
    return out;
}

std::vector<std::string> canonicalTrees(std::vector<std::string> lines)
{
    for (std::string& l : lines)
        if (l.rfind("tree,", 0) == 0)
            l = "tree," + canonical(l.substr(5));
    return lines;
}

} // namespace

TEST(ExchangeRoundTrip, NexusTaxonNamesAreReadAsDendroPyReadsThem)
{
    // Once: comments in TRANSLATE became part of the names (and the tree
    // hung on new empty rows), a second TREES block replaced the first,
    // names in another letter case than TAXLABELS became rows of their own,
    // and a taxon named twice lost the first one's states.
    for (const char* file : {"nexus_translate_comments.nex", "nexus_two_trees_blocks.nex", "nexus_case_labels.nex",
                             "nexus_unknown_leaf.nex"}) {
        SCOPED_TRACE(file);
        Draft d;
        ASSERT_EQ(readNexus(d, exchangetest::fixture(kDir + file)).status, ReadStatus::Success);
        const bool rows = std::string(file) == "nexus_case_labels.nex";
        EXPECT_EQ(programReading(d, rows), canonicalTrees(readingOf("nexus_taxa.dendropy.csv", file)));
        const bool extraLeaf = std::string(file) == "nexus_unknown_leaf.nex";
        EXPECT_EQ(d.sink.texts(), extraLeaf ? std::vector<std::string>{"The tree leaf 'Delta' is none of the taxa "
                                                                       "of TAXLABELS: it was added as a row of its own"}
                                            : std::vector<std::string>{});
        for (auto& t : d.draft.trees)
            numlib::disposetree(t);
    }
    // ape reads that TRANSLATE as DendroPy does (a second TREES block it
    // reads wrongly, names in another letter case as they stand).
    const auto apeTranslate = readingOf("nexus_taxa.ape.csv", "nexus_translate_comments.nex");
    ASSERT_EQ(apeTranslate.size(), 3u);
    EXPECT_EQ(canonical(apeTranslate[2].substr(7)), "((A,B),(C,D));");

    // What the peers refuse, the program refuses, naming the line and the taxon.
    struct Refused {
        const char* file;
        int line;
        const char* message;
    };
    const Refused refused[] = {
        {"nexus_unknown_row.nex", 12, "The matrix row 'Delta' is none of the taxa of TAXLABELS"},
        {"nexus_twice_taxlabels.nex", 4, "The taxon 'A' comes twice in TAXLABELS: each taxon is named once"},
    };
    EXPECT_EQ(readingOf("nexus_taxa.ape.csv", "nexus_twice_taxlabels.nex"),
              std::vector<std::string>{"refused,simpleError"});
    for (const Refused& k : refused) {
        SCOPED_TRACE(k.file);
        EXPECT_EQ(readingOf("nexus_taxa.dendropy.csv", k.file).at(0).rfind("refused,", 0), 0u);
        Draft d;
        const ReadResult r = readNexus(d, exchangetest::fixture(kDir + k.file));
        EXPECT_EQ(r.status, ReadStatus::Failed);
        EXPECT_EQ(r.line, k.line);
        EXPECT_EQ(r.message, k.message);
    }

    // Saved, the names in TAXLABELS' letter case: DendroPy and ape read the
    // program's file as they read the source.
    Draft d;
    ASSERT_EQ(readNexus(d, exchangetest::fixture(kDir + "nexus_case_labels.nex")).status, ReadStatus::Success);
    expectWritten("orvo_case_labels.nex", nexus::nexusText(d.sheet, &d.draft.trees));
    auto dendropy = reading("orvo_case_labels.dendropy.csv");
    std::vector<std::string> lines;
    for (const auto& [k, v] : dendropy)
        if (k != "rootedge")
            lines.push_back(k + "," + v);
    EXPECT_EQ(canonicalTrees(lines), canonicalTrees(readingOf("nexus_taxa.dendropy.csv", "nexus_case_labels.nex")));
    const auto ape = readingOf("nexus_taxa.ape.csv", "orvo_case_labels.nex");
    ASSERT_EQ(ape.size(), 3u);
    EXPECT_EQ(ape[0], "tips,Alpha|Beta|Gamma");
    EXPECT_EQ(canonical(ape[2].substr(7)), "((Alpha,Beta),Gamma);");
    for (auto& t : d.draft.trees)
        numlib::disposetree(t);
}

TEST(ExchangeRoundTrip, DecimalCommasRootEdgesDotStatesAndPolymorphismsAsPeersReadThem)
{
    // Continuous cells with decimal commas: once written "?", now the
    // numbers the analyses read.
    {
        Draft d;
        const char* cells[2][3] = {{"1,5", "2,25", "-4,75"}, {"0.5", "1E-3", "10"}};
        for (int r = 0; r < 2; ++r) {
            d.sheet.setText(kNameCol, kFirstDataRow + r, r ? "b" : "a");
            for (int c = 0; c < 3; ++c)
                d.sheet.setText(kFirstDataCol + c, kFirstDataRow + r, cells[r][c]);
        }
        int unwritable = -1;
        const std::string text = nexus::nexusText(d.sheet, nullptr, &unwritable);
        EXPECT_EQ(unwritable, 0);
        expectWritten("orvo_decimal_comma.nex", text);
        const auto rows = values("orvo_decimal_comma.dendropy.csv", "row");
        ASSERT_EQ(rows.size(), 2u);
        std::string normalised;
        for (int r = 0; r < 2; ++r) {
            const auto states = split(rows[static_cast<std::size_t>(r)].substr(2), ' ');
            ASSERT_EQ(states.size(), 3u) << rows[static_cast<std::size_t>(r)];
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(std::stod(states[static_cast<std::size_t>(c)]), *cellValue(cells[r][c], normalised));
        }
    }
    // A root edge of length 0 read from a file stays; a computed root has none.
    {
        Draft d;
        ASSERT_EQ(readNexus(d, "#NEXUS\nbegin trees;\ntree a = ((A:1,B:1):1,C:1):0.0;\ntree b = ((A:1,B:1):1,C:1);\n"
                               "end;\n")
                      .status,
                  ReadStatus::Success);
        const std::string text = nexus::nexusText(d.sheet, &d.draft.trees);
        expectWritten("orvo_rootedge.nex", text);
        EXPECT_EQ(values("orvo_rootedge.dendropy.csv", "rootedge"), (std::vector<std::string>{"0.0", "none"}));
        const auto ape = readingOf("nexus_taxa.ape.csv", "orvo_rootedge.nex");
        EXPECT_EQ(ape, (std::vector<std::string>{"tips,A|B|C", "rootedge,0", "newick,((A:1,B:1):1,C:1):0;",
                                                 "tips,A|B|C", "rootedge,none", "newick,((A:1,B:1):1,C:1);"}));
        for (auto& t : d.draft.trees)
            numlib::disposetree(t);
    }
    // A "." state: DendroPy takes "." for the match character unless FORMAT
    // names another, which the program's file does; ape and Biopython read
    // it as a state either way.
    {
        Draft d;
        const char* rows[2][4] = {{"a", "0", ".", "1"}, {"b", ".", "1", "0"}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                d.sheet.setText(kNameCol + c, kFirstDataRow + r, rows[r][c]);
        const std::string text = nexus::nexusText(d.sheet, nullptr);
        EXPECT_NE(text.find("format datatype=standard symbols=\".01\" matchchar=~ missing=?;"), std::string::npos)
            << text;
        expectWritten("orvo_dot.nex", text);
        const std::vector<std::string> expected = {"a,0.1", "b,.10"};
        EXPECT_EQ(values("orvo_dot.dendropy.csv", "row"), expected);
        EXPECT_EQ(values("orvo_dot.dendropy.csv", "biopython"), expected);
        EXPECT_EQ(readingOf("nexus_taxa.ape.csv", "orvo_dot.nex"),
                  (std::vector<std::string>{"row,a,0.1", "row,b,.10"}));
        Draft back;
        ASSERT_EQ(readNexus(back, text).status, ReadStatus::Success);
        EXPECT_EQ(back.row(kFirstDataRow, kNameCol, kFirstDataCol + 2) + ";" +
                      back.row(kFirstDataRow + 1, kNameCol, kFirstDataCol + 2),
                  "a,0,.,1;b,.,1,0");
    }
    // Polymorphisms as DendroPy writes them ("{0,1}"): once saved as "?" in a
    // continuous matrix, now as polymorphisms DendroPy reads back the same.
    {
        Draft d;
        ASSERT_EQ(readNexus(d, exchangetest::fixture(kDir + "dendropy_polymorphic.nex")).status, ReadStatus::Success);
        int unwritable = -1;
        const std::string text = nexus::nexusText(d.sheet, nullptr, &unwritable);
        EXPECT_EQ(unwritable, 0);
        expectWritten("orvo_polycomma.nex", text);
        std::vector<std::string> source;
        for (const auto& [k, v] : reading("dendropy_polymorphic.csv"))
            source.push_back(k + "," + v);
        EXPECT_EQ(values("orvo_polycomma.dendropy.csv", "row"), source);
    }
}

TEST(ExchangeRoundTrip, BlankLinesAndTablesWithoutRowsAsRAndPandasReadThem)
{
    // Blank lines (empty, or blanks and TABs only) hold no row for pandas,
    // and the empty one none for R either (R reads blanks as a row of
    // missing values): once each became an empty row.
    const std::string text = base::decodeText(exchangetest::fixture(kDir + "blank_lines.csv"));
    Document doc;
    std::string message;
    ASSERT_TRUE(importText(doc, base::lineViews(text), importLayout(0, 1), FieldSeparator::Comma, message));
    const auto rowOf = [&](int r) {
        return std::string(doc.sheet.text(4, r)) + "|" + std::string(doc.sheet.text(5, r)) + "|" +
               std::string(doc.sheet.text(6, r));
    };
    std::vector<std::string> program{rowOf(kNameRow)};
    int maxrow = 0, maxcol = 0;
    doc.boundgrid(maxrow, maxcol);
    for (int r = kFirstDataRow; r <= maxrow; ++r)
        program.push_back(rowOf(r));
    EXPECT_EQ(program, exchangetest::fixtureLines(kDir + "blank_lines.pandas.csv"));
    const auto r = exchangetest::fixtureLines(kDir + "blank_lines.r.csv");
    ASSERT_EQ(r.size(), 8u);
    std::vector<std::string> rRows;
    for (std::size_t k = 0; k < 6; ++k)
        if (r[k] != "|NA|NA")
            rRows.push_back(r[k]);
    EXPECT_EQ(program, rRows);

    // A table of names without rows keeps its names through every writer
    // that writes names (the native file, text and workbooks); once the
    // saved native file held no names at all.
    const std::string header = base::decodeText(exchangetest::fixture(kDir + "pandas_headeronly.csv"));
    Document names;
    ASSERT_TRUE(importText(names, base::lineViews(header), importLayout(0, 1), FieldSeparator::Comma, message));
    EXPECT_EQ(exchangetest::fixtureLines(kDir + "pandas_headeronly.read.csv"),
              (std::vector<std::string>{"site|depth|pH", "0"}));
    EXPECT_EQ(r[6], "site|depth|pH");
    EXPECT_EQ(r[7], "0");
    const auto columnNames = [](const Document& d) {
        return std::string(d.sheet.text(4, kNameRow)) + "|" + std::string(d.sheet.text(5, kNameRow)) + "|" +
               std::string(d.sheet.text(6, kNameRow));
    };
    ASSERT_EQ(columnNames(names), "site|depth|pH");
    testutil::TempDir dir("orvo_roundtrip");
    for (const char* type : {"ORVO (*.dat)", "Text (*.txt)", "Excel (*.xls)"}) {
        SCOPED_TRACE(type);
        const SaveType* save = nullptr;
        for (const SaveType& t : saveTypes())
            if (std::string(t.description) == type)
                save = &t;
        ASSERT_TRUE(save);
        const std::string path = dir.file(std::string("names") + save->extension);
        ASSERT_EQ(save->write(names, path), 0);
        if (std::string(type) == "Text (*.txt)") {
            // The names line of the aligned table, its corner cell empty.
            const std::string saved = base::decodeText(testutil::readFile(path));
            std::vector<std::string_view> words;
            splitFields(base::lineViews(saved).at(0), FieldSeparator::Whitespace, words);
            EXPECT_EQ(std::vector<std::string>(words.begin(), words.end()),
                      (std::vector<std::string>{"site", "depth", "pH"}));
            continue;
        }
        Document back;
        ReadContext context;
        context.path = path;
        context.askImportLayout = [](ImportLayout& layout) {
            layout = workbookLayout(); // where the export starts
            return true;
        };
        ASSERT_EQ(openDataFile(back, path, testutil::readFile(path), context).outcome, OpenOutcome::Opened);
        EXPECT_EQ(columnNames(back), "site|depth|pH");
    }
}
