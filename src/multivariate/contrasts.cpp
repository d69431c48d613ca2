/*
 * Computes independent contrasts by consuming a private copy of the tree for each data column.
 * compute first checks that the leaves' taxon numbers are valid rows, since they index the data
 * directly. columnContrasts then loads the column into the leaves and repeatedly asks findadjacent
 * for a parent of two leaves, records their contrast and turns that parent into a leaf. Inner
 * nodes must have two children, because the walks follow both links as soon as one is set.
 */
#include "multivariate/contrasts.h"

#include "base/format.h"

#include <cmath>

namespace multivariate::contrasts {

namespace {

bool isLeaf(const numlib::nodeT* p)
{
    return !p->left && !p->right;
}

void visit(numlib::nodeT* p, numlib::nodeT*& taken)
{
    if (isLeaf(p))
        return;
    // This test comes before the one on taken, so a pair directly to the right still replaces one
    // found on the left.
    if (isLeaf(p->left) && isLeaf(p->right)) {
        taken = p;
        return;
    }
    if (taken)
        return;
    visit(p->left, taken);
    visit(p->right, taken);
}

bool taxaWithin(const numlib::nodeT* p, int numrows)
{
    if (isLeaf(p))
        return p->taxon >= 1 && p->taxon <= numrows;
    return taxaWithin(p->left, numrows) && taxaWithin(p->right, numrows);
}

// Leaf values of column c; false when one is missing.
bool init_tipvals(numlib::nodeT* p, const numlib::Tmyarray& arr, int c)
{
    if (isLeaf(p)) {
        p->contchar = arr.arr[p->taxon][c];
        return p->contchar != MISSING;
    }
    const bool left = init_tipvals(p->left, arr, c);
    const bool right = init_tipvals(p->right, arr, c);
    return left && right;
}

std::vector<std::string> columnContrasts(const numlib::treeT& tree, const numlib::Tmyarray& arr, int c, int n)
{
    numlib::treeP work = nullptr;
    // copytree only reads its source
    numlib::copytree(const_cast<numlib::treeP>(&tree), work);
    std::vector<std::string> out;
    if (!init_tipvals(work->root, arr, c)) {
        numlib::disposetree(work);
        return std::vector<std::string>(static_cast<std::size_t>(std::max(n - 1, 0)), "NA");
    }
    // Each merge removes one leaf, so n leaves give exactly n - 1 rounds and findadjacent finds a
    // pair in every one.
    for (int k = 1; k < n; ++k) {
        numlib::nodeT* p = findadjacent(work->root);
        const double xi = p->left->contchar;
        const double xj = p->right->contchar;
        const double di = p->left->branchlength;
        const double dj = p->right->branchlength;
        double merged = 0.0;
        double added = 0.0;
        if (di + dj > 0) {
            out.push_back(base::formatGeneral((xi - xj) / std::sqrt(di + dj), 5));
            // A zero-length branch would divide by zero in the weighted mean, so its value is
            // taken over whole and no length is added.
            if (di == 0)
                merged = xi;
            else if (dj == 0)
                merged = xj;
            else {
                // Weights are inverse branch lengths: values 2 and 5 on lengths 1 and 2 merge to
                // (2 + 2.5) / 1.5 = 3, and the parent's branch grows by 2/3.
                merged = (xi / di + xj / dj) / (1 / di + 1 / dj);
                added = di * dj / (di + dj);
            }
        } else {
            out.push_back("NA");
            merged = (xi + xj) / 2;
        }
        numlib::disposesubtree(p->left);
        numlib::disposesubtree(p->right);
        // With both links cleared the parent counts as a leaf in the next search, and disposetree
        // does not reach the freed children.
        p->left = nullptr;
        p->right = nullptr;
        p->contchar = merged;
        p->branchlength += added;
    }
    numlib::disposetree(work);
    return out;
}

} // namespace

int numtaxa(const numlib::nodeT* node)
{
    if (!node)
        return 0;
    if (isLeaf(node))
        return 1;
    return numtaxa(node->left) + numtaxa(node->right);
}

numlib::nodeT* findadjacent(numlib::nodeT* root)
{
    numlib::nodeT* taken = nullptr;
    if (root)
        visit(root, taken);
    return taken;
}

Result compute(const numlib::Tmyarray& arr, const numlib::treeT& tree)
{
    Result result;
    if (!tree.root)
        return result;
    if (!taxaWithin(tree.root, arr.numrows)) {
        result.error = kTaxaOutside;
        return result;
    }
    const int n = numtaxa(tree.root);
    for (int c = 1; c <= arr.numcolumns; ++c) {
        result.headers.push_back(static_cast<std::size_t>(c - 1) < arr.colnames.size()
                                     ? arr.colnames[static_cast<std::size_t>(c - 1)]
                                     : std::string());
        result.cells.push_back(columnContrasts(tree, arr, c, n));
    }
    return result;
}

} // namespace multivariate::contrasts
