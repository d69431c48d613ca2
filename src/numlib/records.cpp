/*
 * Manages the memory of phylogenetic trees and extracts or checks columns of the two selection
 * records. Trees are raw owning pointers: what allocnode, copysubtree and copytree create has to
 * go back through disposesubtree, disposetree or disposeforest. The column helpers keep the
 * 1-based layout with an unused element 0, and the refusal functions return an empty string when
 * there is nothing to object to.
 */
#include "numlib/records.h"

#include "base/refusals.h"
#include "numlib/numcore.h"

#include <algorithm>

namespace numlib {

void clearset16(setofbyte16& s)
{
    s.clear();
}

bool inset16(int e, const setofbyte16& s)
{
    return s.contains(e);
}

void includeset16(setofbyte16& s, int e)
{
    s.include(e);
}

nodeP allocnode(int taxon, int numchar)
{
    auto* node = new nodeT;
    node->taxon = taxon;
    // The extra element is the unused index 0; a negative numchar counts as 0.
    const std::size_t n = static_cast<std::size_t>(numchar < 0 ? 0 : numchar) + 1;
    node->states = SharedArray<std::uint32_t>(n);
    node->lostate = SharedArray<std::uint8_t>(n);
    node->histate = SharedArray<std::uint8_t>(n);
    node->misschar = SharedArray<std::uint8_t>(n);
    return node;
}

nodeP copysubtree(nodeP source)
{
    if (!source)
        return nullptr;
    auto* node = new nodeT;
    node->taxa = source->taxa;
    node->taxon = source->taxon;
    node->evaluated = source->evaluated;
    node->isroot = source->isroot;
    node->deltasteps = source->deltasteps;
    node->branchlength = source->branchlength;
    node->haslength = source->haslength;
    node->rootedge = source->rootedge;
    node->contchar = source->contchar;
    node->leafname = source->leafname;
    // These four assignments copy references, so writing a state through the copy also changes the
    // source.
    node->states = source->states;
    node->lostate = source->lostate;
    node->histate = source->histate;
    node->misschar = source->misschar;
    // A right child is followed only beneath a left one, which relies on inner nodes having both.
    if (source->left) {
        node->left = copysubtree(source->left);
        node->left->parent = node;
        if (source->right) {
            node->right = copysubtree(source->right);
            node->right->parent = node;
        }
    }
    return node;
}

void copytree(treeP source, treeP& target)
{
    // The previous target is overwritten without being released, so the caller disposes of it
    // first. An absent source still gives a tree record, with length 0 and no root.
    target = new treeT;
    if (!source)
        return;
    target->length = source->length;
    target->root = copysubtree(source->root);
    if (target->root)
        target->root->parent = nullptr;
}

void disposesubtree(nodeP node)
{
    if (!node)
        return;
    // Iterative post-order, so very deep (caterpillar) trees cannot overflow the stack.
    std::vector<nodeP> stack{node};
    std::vector<nodeP> order;
    while (!stack.empty()) {
        nodeP n = stack.back();
        stack.pop_back();
        order.push_back(n);
        if (n->left)
            stack.push_back(n->left);
        if (n->right)
            stack.push_back(n->right);
    }
    // Parents precede their children in order, so walking it backwards deletes children first; all
    // links were read before the first delete.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        delete *it;
}

void disposetree(treeP& tree)
{
    if (!tree)
        return;
    disposesubtree(tree->root);
    delete tree;
    tree = nullptr;
}

void disposeforest(std::unique_ptr<Forest>& forest)
{
    if (!forest)
        return;
    for (auto& t : *forest)
        disposetree(t);
    forest.reset();
}

TarrayE presentvalues(const Tcolumn& col, TarrayI* rows)
{
    TarrayE v(1, 0.0);
    // The smaller size guards the loop: a "String" column has an empty vec, so just the unused
    // element 0 comes back.
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(col.nall, 0)) + 1, col.vec.size());
    v.reserve(n);
    if (rows)
        rows->assign(1, 0);
    for (std::size_t k = 1; k < n; ++k)
        if (col.vec[k] != MISSING) {
            // Values 5, MISSING, 7 in rows 1 to 3 give v = {0, 5, 7} and rows = {0, 1, 3}.
            v.push_back(col.vec[k]);
            if (rows)
                rows->push_back(static_cast<std::int32_t>(k));
        }
    return v;
}

TarrayE arraycolumn(const Tmyarray& arr, int column)
{
    // A bad column number gives a vector without even element 0, unlike a valid column of an array
    // with no rows, which gives size 1.
    if (column < 1 || column > arr.numcolumns)
        return {};
    TarrayE v(1, 0.0);
    v.reserve(static_cast<std::size_t>(arr.numrows) + 1);
    for (int i = 1; i <= arr.numrows; ++i)
        v.push_back(arr.arr[i][column]);
    return v;
}

std::string textcolumnrefusal(const Tcolumns& columns)
{
    // Absent entries are skipped. Besides text columns, a vec too short to be indexed up to nall
    // is refused.
    for (const auto& c : columns.columnlist)
        if (c && (c->strings || c->vec.size() <= static_cast<std::size_t>(std::max(c->nall, 0))))
            return base::kNoValidData + c->name;
    return {};
}

std::string emptycolumnrefusal(const Tmyarray& arr, int first)
{
    for (int j = first; j <= arr.numcolumns; ++j) {
        bool any = false;
        for (int i = 1; i <= arr.numrows && !any; ++i)
            any = present(arr.arr[i][j]);
        // Names are stored from 0, hence j - 1; a column without a stored name still gets the
        // message, with nothing after it.
        if (!any)
            return base::kNoValidData + (j - 1 < static_cast<int>(arr.colnames.size())
                                             ? arr.colnames[static_cast<std::size_t>(j - 1)]
                                             : std::string());
    }
    return {};
}

} // namespace numlib
