/*
 * Builds the text of tree and matrix files and hands finished text to the shell's writers. The
 * Newick texts come from recursive walks that append to one string: children in brackets first,
 * then the node's label, then its length. clusterTreeText and njTreeText return a bare tree that
 * nexusFile wraps, whereas parsimonyNexusText makes a whole file with its own blocks. Tree lengths
 * use a point as decimal sign, but the native matrix uses the program's current separator.
 */
#include "multivariate/treefiles.h"

#include "base/format.h"
#include "base/textcodec.h"
#include "shell/formats/exchangetext.h"
#include "shell/formats/nativefile.h"
#include "shell/formats/nexusfile.h"

#include <cmath>

namespace multivariate::treefiles {

namespace {

// The root is written without a length: it has no edge above it.
void clusterNode(const cluster::Tree& t, std::int32_t v, double parentLevel, std::int32_t bootn, std::string& out,
                 bool root = false)
{
    // The length is the node's level minus its parent's, so each call passes its own level down.
    // The label goes between the closing bracket and the colon, and the root gets one too.
    const cluster::Node& n = t.at(v);
    if (t.isLeaf(v)) {
        out += shell::nexus::quoteName(n.name);
    } else {
        out += '(';
        clusterNode(t, n.left, n.level, bootn, out);
        out += ',';
        clusterNode(t, n.right, n.level, bootn, out);
        out += ')';
        // Truncated, not rounded: 2 of 3 replicates give 66. Multiplying by 100.0 keeps the
        // division out of integers.
        if (bootn > 0)
            out += std::to_string(static_cast<std::int64_t>(std::trunc(n.numrep * 100.0 / bootn)));
    }
    if (root)
        return;
    out += ':';
    out += lengthText(n.level - parentLevel);
}

void njNode(const neighjoin::Tree& t, std::int32_t v, double length, std::string& out, bool root = false)
{
    // The length of a branch is stored in the parent, once for each side, so it comes in as a
    // parameter and not from the node.
    const neighjoin::nodetype& n = t.at(v);
    if (n.nodesabove == 0) {
        out += shell::nexus::quoteName(n.name);
    } else {
        out += '(';
        njNode(t, n.left, n.lbranchlength, out);
        out += ',';
        njNode(t, n.right, n.rbranchlength, out);
        out += ')';
    }
    if (root)
        return;
    out += ':';
    out += lengthText(length);
}

// Steps are whole numbers and are written exactly; anything else as the
// shortest text that reads back as the same value.
std::string stepsText(double x)
{
    // The limit keeps the cast within the range of a 64-bit integer. 3.0 is written as 3, while
    // 2.5 takes the other path.
    if (x == std::floor(x) && std::fabs(x) < 1e15)
        return std::to_string(static_cast<std::int64_t>(x));
    return base::formatRoundTrip(x, '.');
}

void writenewicknode(std::string& out, const numlib::nodeT& p, bool root)
{
    // A node that lacks either child is written as a leaf, by its taxon number.
    if (p.left && p.right) {
        out += '(';
        writenewicknode(out, *p.left, false);
        out += ',';
        writenewicknode(out, *p.right, false);
        out += ')';
    } else {
        out += std::to_string(p.taxon);
    }
    if (!root)
        out += ':' + stepsText(p.branchlength);
}

} // namespace

std::string lengthText(double x)
{
    return base::formatRoundTrip(x, '.', 2);
}

std::string clusterTreeText(const cluster::Tree& tree, std::int32_t bootn)
{
    std::string out;
    // A negative root marks an empty tree, whose text is just the semicolon.
    if (tree.root >= 0)
        clusterNode(tree, tree.root, tree.at(tree.root).level, bootn, out, true);
    return out + ";";
}

std::string njTreeText(const neighjoin::Tree& tree)
{
    std::string out;
    if (tree.root >= 0)
        njNode(tree, tree.root, 0, out, true);
    return out + ";";
}

std::string nexusFile(const std::string& treeText)
{
    return "#NEXUS\nbegin trees;\n\ntree ORVO_cluster = [&U]\n" + treeText + "\n\nend;\n";
}

std::string twowayMatrixText(const TarrayDD& data, std::int32_t M, std::int32_t N, const StringList& rownames,
                             const StringList& colnames, const std::vector<std::int32_t>& qpermut,
                             const std::vector<std::int32_t>& rpermut)
{
    // An index outside the list gives an empty name. The data lookup below has no such check, so
    // both permutations must hold valid row and column numbers.
    auto name = [](const StringList& list, std::int32_t i) {
        return i >= 1 && static_cast<std::size_t>(i) <= list.size() ? list[static_cast<std::size_t>(i) - 1]
                                                                    : std::string();
    };
    std::string out;
    // Three leading cells here and in the name line match the colour, symbol and name that open
    // each data line, so that the M values stand under their names.
    shell::appendNativeCell(out, ":");
    shell::appendNativeCell(out, "");
    shell::appendNativeCell(out, "");
    for (std::int32_t i = 1; i <= M; ++i)
        shell::appendNativeCell(out, "-");
    out += '\n';
    for (int k = 0; k < 3; ++k)
        shell::appendNativeCell(out, "");
    for (std::int32_t i = 1; i <= M; ++i)
        shell::appendNativeCell(out, name(rownames, qpermut[static_cast<std::size_t>(i)]));
    out += '\n';
    for (std::int32_t k = 1; k <= N; ++k) {
        // With N = 3 the lines take rpermut[3], rpermut[2] and rpermut[1].
        const std::int32_t c = rpermut[static_cast<std::size_t>(N - k + 1)];
        shell::appendNativeCell(out, "#FF000000");
        shell::appendNativeCell(out, "Dot");
        shell::appendNativeCell(out, name(colnames, c));
        for (std::int32_t i = 1; i <= M; ++i) {
            const double x = data[qpermut[static_cast<std::size_t>(i)]][c];
            shell::appendNativeCell(out,
                                    base::formatRoundTrip(x == MISSING ? 2147483647.0 : x, base::decimalSeparator()));
        }
        out += '\n';
    }
    return out;
}

std::string parsimonyNexusText(const TarrayDD& orgarr, std::int32_t M, std::int32_t Norg, const StringList& names,
                               const numlib::Forest* trees)
{
    auto state = [&](std::int32_t i, std::int32_t j) {
        const double x = orgarr[i][j];
        // Fractions are cut off, so 2.7 becomes state 2.
        return x == MISSING ? std::string("?") : std::to_string(static_cast<std::int64_t>(std::trunc(x)));
    };
    bool multi = false;
    for (std::int32_t i = 1; i <= M && !multi; ++i)
        for (std::int32_t j = 1; j <= Norg && !multi; ++j)
            multi = state(i, j).size() > 1;
    auto name = [&](std::int32_t i) {
        return shell::nexus::quoteName(
            static_cast<std::size_t>(i) <= names.size() ? names[static_cast<std::size_t>(i - 1)] : std::string());
    };
    std::string out = "#NEXUS\nbegin data;\n";
    out += "  dimensions ntax=" + std::to_string(M) + " nchar=" + std::to_string(Norg) + ";\n";
    if (multi) {
        out += "  format datatype=continuous missing=?;\n";
    } else {
        // Standard states: the digits that occur.
        std::string symbols;
        // Each state is a single character here. Going through the digits in order lists them
        // ascending and once each: states 2, 0, ? and 2 give the symbols 02.
        for (char digit = '0'; digit <= '9'; ++digit)
            for (std::int32_t i = 1; i <= M && symbols.find(digit) == std::string::npos; ++i)
                for (std::int32_t j = 1; j <= Norg; ++j)
                    if (state(i, j) == std::string(1, digit)) {
                        symbols += digit;
                        break;
                    }
        out += symbols.empty() ? "  format datatype=standard missing=?;\n"
                               : "  format datatype=standard symbols=\"" + symbols + "\" missing=?;\n";
    }
    out += "  matrix\n";
    for (std::int32_t i = 1; i <= M; ++i) {
        out += name(i) + '\t';
        for (std::int32_t j = 1; j <= Norg; ++j) {
            if (multi && j > 1)
                out += ' ';
            out += state(i, j);
            if (!multi && j % 5 == 0)
                out += ' ';
        }
        out += '\n';
    }
    out += ";\n";
    if (trees) {
        // This closes the data block; the end at the bottom closes the trees block, or the data
        // block when there are no trees.
        out += "endblock;\nbegin trees;\n  translate\n";
        // The leaves are written as taxon numbers, so the table must number the names in the order
        // of the matrix rows. A comma follows each entry but the last.
        for (std::int32_t i = 1; i <= M; ++i)
            out += "    " + std::to_string(i) + " " + name(i) + (i < M ? ",\n" : "\n");
        out += "    ;\n";
        std::size_t k = 0;
        for (const numlib::treeT* tree : *trees) {
            out += "tree ORVO_" + std::to_string(++k) + " = [&U]\n";
            if (tree && tree->root)
                writenewicknode(out, *tree->root, true);
            out += ";\n";
        }
        out += "\n";
    }
    return out + "end;\n";
}

int writeFile(const std::string& path, const std::string& text)
{
    return shell::exchange::writeText(path, text);
}

int writeNativeFile(const std::string& path, const std::string& text)
{
    return shell::writeFileReplacing(path, base::encodeForFile(text));
}

} // namespace multivariate::treefiles
