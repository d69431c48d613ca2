#include "multivariate/treefiles.h"

#include "base/format.h"
#include "shell/formats/exchangetext.h"
#include "shell/formats/nativefile.h"
#include "shell/formats/nexusfile.h"

#include <cmath>

namespace multivariate::treefiles {

namespace {

void clusterNode(const cluster::Tree& t, std::int32_t v, double parentLevel, std::int32_t bootn, std::string& out)
{
    const cluster::Node& n = t.at(v);
    if (t.isLeaf(v)) {
        out += shell::nexus::quoteName(n.name);
    } else {
        out += '(';
        clusterNode(t, n.left, n.level, bootn, out);
        out += ',';
        clusterNode(t, n.right, n.level, bootn, out);
        out += ')';
        if (bootn > 0)
            out += std::to_string(static_cast<std::int64_t>(std::trunc(n.numrep * 100.0 / bootn)));
    }
    out += ':';
    out += lengthText(n.level - parentLevel);
}

void njNode(const neighjoin::Tree& t, std::int32_t v, double length, std::string& out)
{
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
    out += ':';
    out += lengthText(length);
}

} // namespace

std::string lengthText(double x)
{
    return base::formatGeneral(x, 15, 2, '.');
}

std::string clusterTreeText(const cluster::Tree& tree, std::int32_t bootn)
{
    std::string out;
    if (tree.root >= 0)
        clusterNode(tree, tree.root, tree.at(tree.root).level, bootn, out);
    return out + ";";
}

std::string njTreeText(const neighjoin::Tree& tree)
{
    std::string out;
    if (tree.root >= 0)
        njNode(tree, tree.root, 0, out);
    return out + ";";
}

std::string nexusFile(const std::string& treeText)
{
    return "#NEXUS\nbegin trees;\n\nutree ORVO_cluster=\n" + treeText + "\n\nend;\n";
}

std::string twowayMatrixText(const TarrayDD& data, std::int32_t M, std::int32_t N, const StringList& rownames,
                             const StringList& colnames, const std::vector<std::int32_t>& qpermut,
                             const std::vector<std::int32_t>& rpermut)
{
    auto name = [](const StringList& list, std::int32_t i) {
        return i >= 1 && static_cast<std::size_t>(i) <= list.size() ? list[static_cast<std::size_t>(i) - 1]
                                                                      : std::string();
    };
    std::string out;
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
        const std::int32_t c = rpermut[static_cast<std::size_t>(N - k + 1)];
        shell::appendNativeCell(out, "#FF000000");
        shell::appendNativeCell(out, "Dot");
        shell::appendNativeCell(out, name(colnames, c));
        for (std::int32_t i = 1; i <= M; ++i) {
            const double x = data[qpermut[static_cast<std::size_t>(i)]][c];
            shell::appendNativeCell(out, base::formatGeneral(x == MISSING ? 2147483647.0 : x, 15));
        }
        out += '\n';
    }
    return out;
}

int writeFile(const std::string& path, const std::string& text)
{
    return shell::exchange::writeText(path, text);
}

} // namespace multivariate::treefiles
