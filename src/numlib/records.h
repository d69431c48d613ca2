#pragma once
// Records that cross subsystems: the two selection records (row-wise Tmyarray,
// column-wise Tcolumns), phylogenetic tree nodes and trees, the contradiction
// record of unitary associations, and fixed-size bit sets.

#include "base/arrays.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace numlib {

// The selection read row by row. Filled by getarray, released by freearray.
struct Tmyarray {
    TarrayDD arr;        // [1..numrows][1..numcolumns]; MISSING for empty cells
    StringList rownames; // entry i - 1 for row i
    StringList rowsymbols;
    StringList colnames;
    StringList datatypes;
    StringList group1names, group2names, group3names, group4names, group5names, group6names;
    TarrayI group1nums, group2nums, group3nums, group4nums, group5nums, group6nums;
    TarrayI datacolnums; // [1..numcolumns]: sheet column of each data column
    TarrayCol rowcolors; // [1..numrows]
    int firstrow = 0;
    int firstcol = 0;
    int numrows = 0;
    int numcolumns = 0;
    int numgroups = 0;
    int numgroups1 = 0, numgroups2 = 0, numgroups3 = 0, numgroups4 = 0, numgroups5 = 0, numgroups6 = 0;
    std::string group1name, group2name, group3name, group4name, group5name, group6name;
};
using TmyarrayP = std::unique_ptr<Tmyarray>;

// One selected column.
struct Tcolumn {
    std::string name;
    std::string datatype;                // "-" for per-group columns
    int colnum = 0;                      // sheet column (group number for a per-group column)
    int firstrow = 0;                    // sheet row of element 1
    int nall = 0;                        // elements, empty and missing included
    int n = 0;                           // valid elements (every element of a "String" column)
    TarrayE vec;                         // [1..nall]; empty for a "String" column
    std::unique_ptr<StringList> strings; // only for a "String" column
};
using TcolumnP = std::unique_ptr<Tcolumn>;

// The selection read column by column. Filled by getcolumns, released by freecolumns.
struct Tcolumns {
    std::vector<TcolumnP> columnlist;
    StringList rownames;
    StringList rowsymbols;
    StringList group1names, group2names;
    TarrayI group1nums, group2nums;
    TarrayCol rowcolors;
    int firstrow = 0;
    int firstcol = 0;
    int numrows = 0;
    int numcolumns = 0;
    int numgroups = 0;
    int numgroups1 = 0, numgroups2 = 0;
};
using TcolumnsP = std::unique_ptr<Tcolumns>;

// N sets of 256 elements: element e is bit e mod 256 of set e div 256.
template <int N>
struct SetOfByte {
    std::array<std::bitset<256>, N> sets{};
    static constexpr int kElements = N * 256;
    bool contains(int e) const { return e >= 0 && e < kElements && sets[e / 256].test(e % 256); }
    void include(int e)
    {
        if (e >= 0 && e < kElements)
            sets[e / 256].set(e % 256);
    }
    void exclude(int e)
    {
        if (e >= 0 && e < kElements)
            sets[e / 256].reset(e % 256);
    }
    void clear()
    {
        for (auto& s : sets)
            s.reset();
    }
    bool operator==(const SetOfByte&) const = default;
};
using setofbyte2 = SetOfByte<2>;
using setofbyte16 = SetOfByte<16>;
using setofbyte20 = SetOfByte<20>;

void clearset16(setofbyte16& s);
bool inset16(int e, const setofbyte16& s);
void includeset16(setofbyte16& s, int e);

// A per-character array that copies of a tree node share (reference-counted):
// a change through one node is seen through the other, and the array lives
// as long as any node refers to it.
template <typename T>
class SharedArray {
public:
    SharedArray() = default;
    explicit SharedArray(std::size_t n) : m_p(std::make_shared<std::vector<T>>(n)) {}
    T& operator[](std::size_t i) const { return (*m_p)[i]; }
    std::ptrdiff_t length() const { return m_p ? static_cast<std::ptrdiff_t>(m_p->size()) : 0; }
    std::size_t size() const { return m_p ? m_p->size() : 0; }
    std::vector<T>* get() const { return m_p.get(); }
    bool sharedWith(const SharedArray& o) const { return m_p == o.m_p; }
    long useCount() const { return m_p.use_count(); }
    void setlength(std::size_t n)
    {
        if (!m_p)
            m_p = std::make_shared<std::vector<T>>();
        m_p->resize(n);
    }
    void reset() { m_p.reset(); }

private:
    std::shared_ptr<std::vector<T>> m_p;
};

// A node of a binary phylogenetic tree; inner nodes have both children.
struct nodeT;
using nodeP = nodeT*;
struct nodeT {
    nodeP left = nullptr;
    nodeP right = nullptr;
    nodeP parent = nullptr;
    int taxon = 0;
    int deltasteps = 0;
    setofbyte2 taxa;
    SharedArray<std::uint32_t> states; // [1..numchar] state sets, bit s for state s
    SharedArray<std::uint8_t> lostate; // [1..numchar]
    SharedArray<std::uint8_t> histate; // [1..numchar]
    double x = 0.0;
    double y = 0.0;
    SharedArray<std::uint8_t> misschar; // [1..numchar] true where missing
    bool evaluated = false;
    bool isroot = false;
    double oldestfad = 0.0;
    double contchar = 0.0;
    double branchlength = 0.0;
    // False for a node read from a tree file without ":length": its edge
    // counts 1 in the analyses, and the tree is saved again without one.
    bool haslength = true;
    // True for a root whose ":length" was read from a tree file: saved again
    // even when it is 0 (a computed tree's root has no edge).
    bool rootedge = false;
    double sum = 0.0;
    std::string leafname;
};

// One tree of the tree collection.
struct treeT {
    int length = 0;
    nodeP root = nullptr;
};
using treeP = treeT*;
// A list of trees; every tree in it is owned by the list's holder.
using Forest = std::vector<treeP>;

// Creates a node with its four per-character arrays of numchar + 1 zero elements.
nodeP allocnode(int taxon, int numchar);
// Copies a node and its subtree (branch length, haslength and rootedge with it); the
// per-character arrays are shared, x, y, oldestfad and sum are not copied. The copy's parent is left absent.
nodeP copysubtree(nodeP source);
// Copies a tree: length copied, root a copysubtree of the source root.
void copytree(treeP source, treeP& target);
// Releases a node and its subtree, children first; an absent node does nothing.
void disposesubtree(nodeP node);
// Releases a tree's nodes and the tree record, and clears the caller's pointer.
void disposetree(treeP& tree);
// Releases every tree of a list, first to last, then the list; an absent list does nothing.
void disposeforest(std::unique_ptr<Forest>& forest);

// One contradiction between two maximal cliques of unitary associations.
struct contraT {
    std::string levelabel1, levelabel2;
    int ibelowj = 0;
    int jbelowi = 0;
    int cliq1 = 0;
    int cliq2 = 0;
    double ratio = 0.0;
    // (taxon of clique i, taxon of clique j, signed count)
    std::vector<std::array<std::int32_t, 3>> arcs;
};
using contraP = std::unique_ptr<contraT>;

// The column's values other than the missing value, in row order, 1-based
// (element 0 unused); reads at most nall elements. With rows, each value's
// 1-based row in the column goes to (*rows)[1..n] (element 0 is 0).
TarrayE presentvalues(const Tcolumn& col, TarrayI* rows = nullptr);

// Column `column` (1-based) of the array's rows 1..numrows, 1-based (element
// 0 unused), MISSING kept; empty when the array has fewer columns.
TarrayE arraycolumn(const Tmyarray& arr, int column);

// The refusal of the first of columns first..numcolumns that holds no value:
// "No valid data in column " and the column's name; empty when each holds one.
std::string emptycolumnrefusal(const Tmyarray& arr, int first = 1);

// The refusal of the first column of texts (typed "String": it holds no
// values, so its `vec` is empty): "No valid data in column " and its name;
// empty when every column holds values. Readers that index `vec` check it.
std::string textcolumnrefusal(const Tcolumns& columns);

} // namespace numlib
