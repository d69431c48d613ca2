/*
 * Builds small linked trees by hand to check how they are allocated, copied and released, then
 * probes set membership and column extraction at the edges of their ranges. In the tree tests
 * smallTree supplies the source, copytree fills a null pointer with a second tree, and disposetree
 * takes each tree back and nulls the caller's pointer. The arrays are 1-based, so slot 0 exists
 * but carries no data.
 */
#include "numlib/records.h"

#include <gtest/gtest.h>

namespace {

using namespace numlib;

// ((leaf 1, leaf 2), leaf 3) with three characters.
treeP smallTree()
{
    auto* t = new treeT;
    t->length = 7;
    nodeP root = allocnode(0, 3);
    nodeP inner = allocnode(0, 3);
    nodeP a = allocnode(1, 3), b = allocnode(2, 3), c = allocnode(3, 3);
    a->leafname = "A";
    b->leafname = "B";
    c->leafname = "C";
    root->left = inner;
    root->right = c;
    inner->left = a;
    inner->right = b;
    inner->parent = root;
    c->parent = root;
    a->parent = b->parent = inner;
    a->states[1] = 4;
    a->branchlength = 1.5;
    a->x = 3.0;
    root->isroot = true;
    t->root = root;
    return t;
}

TEST(Trees, AllocnodeSizesAndZeroes)
{
    nodeP n = allocnode(0, 5);
    // Indices run from 1 to 5 for five characters, so each array needs a sixth slot for the spare
    // index 0.
    EXPECT_EQ(n->states.length(), 6);
    EXPECT_EQ(n->misschar.length(), 6);
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(n->misschar[i]);
    EXPECT_EQ(n->left, nullptr);
    EXPECT_EQ(n->deltasteps, 0);
    EXPECT_FALSE(n->evaluated);
    disposesubtree(n);
}

TEST(Trees, CopySharesStatesButNotPositions)
{
    treeP src = smallTree();
    treeP copy = nullptr;
    copytree(src, copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->length, 7);
    EXPECT_EQ(copy->root->parent, nullptr);
    EXPECT_TRUE(copy->root->isroot);
    nodeP ca = copy->root->left->left;
    EXPECT_EQ(ca->leafname, "A");
    EXPECT_EQ(ca->parent, copy->root->left);
    EXPECT_EQ(ca->branchlength, 1.5);
    EXPECT_EQ(ca->x, 0.0); // not copied

    // The write goes through the copy's leaf and must appear in the source, because both nodes
    // refer to one array; x belongs to each node, so the write to it stays local.
    ca->states[1] = 9;
    EXPECT_EQ(src->root->left->left->states[1], 9u); // shared
    ca->x = 42;
    EXPECT_EQ(src->root->left->left->x, 3.0);

    // Releasing the copy leaves the source and its arrays intact.
    disposetree(copy);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(src->root->left->left->states[1], 9u);
    // With the copy gone the count is back to one owner. A 2 here would mean that disposetree had
    // kept a reference.
    EXPECT_EQ(src->root->left->left->states.useCount(), 1);
    disposetree(src);
}

TEST(Trees, SingleLeafTreeAndAbsentArguments)
{
    auto* t = new treeT;
    t->root = allocnode(1, 2);
    treeP copy = nullptr;
    copytree(t, copy);
    EXPECT_EQ(copy->root->left, nullptr);
    EXPECT_EQ(copy->root->right, nullptr);
    EXPECT_EQ(copy->root->taxon, 1);
    disposetree(copy);
    disposetree(t);

    disposesubtree(nullptr);
    std::unique_ptr<Forest> none;
    disposeforest(none);
    auto forest = std::make_unique<Forest>();
    forest->push_back(smallTree());
    forest->push_back(smallTree());
    disposeforest(forest);
    EXPECT_EQ(forest, nullptr);
}

TEST(Sets, Setofbyte16Elements)
{
    setofbyte16 s;
    includeset16(s, 256);
    // 256 = 1 * 256 + 0 lands in bit 0 of sets[1], and 4095 = 15 * 256 + 255 in the last bit of
    // the last set.
    EXPECT_TRUE(s.sets[1].test(0));
    includeset16(s, 4095);
    EXPECT_TRUE(s.sets[15].test(255));
    includeset16(s, -1);
    includeset16(s, 4096);
    EXPECT_TRUE(inset16(256, s));
    EXPECT_TRUE(inset16(4095, s));
    EXPECT_FALSE(inset16(-1, s));
    EXPECT_FALSE(inset16(255, s));
    clearset16(s);
    EXPECT_FALSE(inset16(256, s));
    EXPECT_EQ(sizeof(setofbyte16), 512u);
    EXPECT_EQ(sizeof(setofbyte2), 64u);
}

TEST(Arrays, ArraycolumnKeepsMissingAndRefusesAbsentColumns)
{
    Tmyarray a;
    a.numrows = 3;
    a.numcolumns = 2;
    a.arr = TarrayDD(4, 3);
    const double cells[3][2] = {{1, 10}, {MISSING, 20}, {3, MISSING}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 2; ++j)
            a.arr[i][j] = cells[i - 1][j - 1];
    EXPECT_EQ(arraycolumn(a, 1), (TarrayE{0, 1, MISSING, 3}));
    EXPECT_EQ(arraycolumn(a, 2), (TarrayE{0, 10, 20, MISSING}));
    // Column 3 lies past numcolumns and column 0 is the spare one; both give an empty result, not
    // the contents of slot 0.
    EXPECT_TRUE(arraycolumn(a, 3).empty());
    EXPECT_TRUE(arraycolumn(a, 0).empty());
}

} // namespace
