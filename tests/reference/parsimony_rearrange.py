#!/usr/bin/python3
"""The rearrangements of the parsimony heuristics enumerated from their
description, on trees held the way the search holds them: taxon 1 at the root,
which has two children, every inner node two children in a left and a right
slot.

  NNI: every inner node p other than the root, with parent q and sibling s:
       p's left child exchanged with s, then p's right child exchanged with s.
  SPR: every node p other than the root, leaves included, with parent q and
       sibling s, is pruned with q (q not the root: s takes q's place; q the
       root: the root takes s's two children, nothing when s is a leaf) and
       regrafted above every inner node v of what remains that has a parent,
       visited in post-order, with children (v, p) when v was a left child and
       (p, v) when it was a right child. Leaves and the root are never
       regraft positions.

Nodes p are visited in post-order of the tree. Every rearranged tree is
written in order, duplicates and the start tree included, as a canonical
Newick string (taxon 1 first, each inner node's children ordered by their
least taxon).

The enumeration is checked against an independent one on unrooted trees kept
as adjacency lists: the NNI trees are exactly the 2(n-3) NNI neighbours, and
every SPR tree other than the start tree is one of the 2(n-3)(2n-7) SPR
neighbours (Allen B.L., Steel M. 2001, Subtree transfer operations and their
induced metrics on evolutionary trees, Annals of Combinatorics 5:1-15), a
count that the unrooted enumeration reproduces for every tree here.

Writes, run from the top folder:
  tests/data/multivariate/parsimony_rearrange.txt

/usr/bin/python3 tests/reference/parsimony_rearrange.py
"""
import itertools
import random
import sys

OUT = "tests/data/multivariate/parsimony_rearrange.txt"


class Node:
    __slots__ = ("left", "right", "parent", "taxon")

    def __init__(self, taxon=0):
        self.left = self.right = self.parent = None
        self.taxon = taxon

    def leaf(self):
        return self.left is None


def set_child(parent, left, node):
    if left:
        parent.left = node
    else:
        parent.right = node
    node.parent = parent


def postorder(v, out):
    if not v.leaf():
        postorder(v.left, out)
        postorder(v.right, out)
    out.append(v)
    return out


def taxa(v):
    return [v.taxon] if v.leaf() else taxa(v.left) + taxa(v.right)


def canonical(v):
    """(least taxon, text) of the subtree below v, children by least taxon."""
    if v.leaf():
        return v.taxon, str(v.taxon)
    a, b = sorted([canonical(v.left), canonical(v.right)])
    return a[0], "(" + a[1] + "," + b[1] + ")"


def newick(root):
    """Canonical Newick of a search-form tree: (1,(rest))."""
    top = Node()
    top.left, top.right = root.left, root.right
    text = canonical(top)[1]
    return "(1," + text + ")"


def stored_newick(root):
    """The start tree with its child slots as given: (1,(left,right))."""
    def plain(v):
        return str(v.taxon) if v.leaf() else "(" + plain(v.left) + "," + plain(v.right) + ")"
    return "(1,(" + plain(root.left) + "," + plain(root.right) + "))"


def nni(root):
    out = []
    for p in postorder(root, [])[:-1]:
        if p.leaf():
            continue
        q = p.parent
        pleft = q.left is p
        s = q.right if pleft else q.left
        for first in (True, False):
            a = p.left if first else p.right
            set_child(p, first, s)
            set_child(q, not pleft, a)
            out.append(newick(root))
            set_child(p, first, a)
            set_child(q, not pleft, s)
    return out


def regraft(root, p, out):
    for v in postorder(root, []):
        if v is root or v.leaf():
            continue
        g = v.parent
        vleft = g.left is v
        u = Node()
        set_child(g, vleft, u)
        if vleft:
            set_child(u, True, v)
            set_child(u, False, p)
        else:
            set_child(u, True, p)
            set_child(u, False, v)
        out.append(newick(root))
        set_child(g, vleft, v)
        p.parent = None


def spr(root):
    out = []
    for p in postorder(root, [])[:-1]:
        q = p.parent
        pleft = q.left is p
        s = q.right if pleft else q.left
        if q is not root:
            g = q.parent
            qleft = g.left is q
            set_child(g, qleft, s)
            regraft(root, p, out)
            set_child(g, qleft, q)
            set_child(q, pleft, p)
            set_child(q, not pleft, s)
        else:
            if s.leaf():
                continue
            sl, sr = s.left, s.right
            set_child(root, True, sl)
            set_child(root, False, sr)
            regraft(root, p, out)
            set_child(s, True, sl)
            set_child(s, False, sr)
            set_child(root, pleft, p)
            set_child(root, not pleft, s)
    return out


# ---- unrooted trees as adjacency lists, for the check

def unrooted(root):
    """Adjacency of the search-form tree with taxon 1 as a leaf."""
    adj = {}
    ids = {}

    def ident(v):
        if v not in ids:
            ids[v] = ("t", v.taxon) if v.leaf() else ("i", len(ids))
        return ids[v]

    def link(a, b):
        adj.setdefault(a, set()).add(b)
        adj.setdefault(b, set()).add(a)

    def walk(v):
        if not v.leaf():
            for c in (v.left, v.right):
                link(ident(v), ident(c))
                walk(c)

    r = ("i", -1)
    link(r, ("t", 1))
    for c in (root.left, root.right):
        link(r, ident(c))
        walk(c)
    return adj


def splits(adj):
    """Nontrivial splits as the sides without taxon 1."""
    n = sum(1 for v in adj if v[0] == "t")
    out = set()
    for a in adj:
        for b in adj[a]:
            side = side_taxa(adj, b, a)
            if 1 not in side and 2 <= len(side) <= n - 2:
                out.add(frozenset(side))
    return frozenset(out)


def side_taxa(adj, start, banned):
    return {v[1] for v in side_nodes(adj, start, banned) if v[0] == "t"}


def side_nodes(adj, start, banned):
    seen = {start, banned}
    stack = [start]
    while stack:
        v = stack.pop()
        for w in adj[v]:
            if w not in seen:
                seen.add(w)
                stack.append(w)
    seen.discard(banned)
    return seen


def copy_adj(adj):
    return {v: set(ws) for v, ws in adj.items()}


def relink(g, cut, join):
    for c, d in cut:
        g[c].discard(d)
        g[d].discard(c)
    for c, d in join:
        g[c].add(d)
        g[d].add(c)


def unrooted_spr(adj):
    out = set()
    fresh = itertools.count()
    for a in adj:
        if len(adj[a]) != 3:
            continue
        for b in adj[a]:
            pruned = side_nodes(adj, b, a)
            x, y = [w for w in adj[a] if w != b]
            t = copy_adj(adj)
            for w in (b, x, y):
                t[w].discard(a)
            del t[a]
            t[x].add(y)
            t[y].add(x)
            edges = {frozenset((c, d)) for c in t if c not in pruned for d in t[c] if d not in pruned}
            for e in edges:
                c, d = tuple(e)
                u = ("n", next(fresh))
                g = copy_adj(t)
                g[u] = set()
                relink(g, [(c, d)], [(c, u), (d, u), (b, u)])
                out.add(splits(g))
    return out


def unrooted_nni(adj):
    out = set()
    for a in adj:
        for b in adj[a]:
            if len(adj[a]) != 3 or len(adj[b]) != 3 or a > b:
                continue
            for x in adj[a] - {b}:
                for y in adj[b] - {a}:
                    g = copy_adj(adj)
                    relink(g, [(a, x), (b, y)], [(a, y), (b, x)])
                    out.add(splits(g))
    return out


def parse_newick(text):
    """The search-form tree of a Newick string (1,(left,right))."""
    pos = 0

    def node():
        nonlocal pos
        if text[pos] == "(":
            pos += 1
            v = Node()
            set_child(v, True, node())
            pos += 1
            set_child(v, False, node())
            pos += 1
            return v
        end = pos
        while text[end].isdigit():
            end += 1
        v = Node(int(text[pos:end]))
        pos = end
        return v

    outer = node()
    assert outer.left.taxon == 1
    root = Node(1)
    set_child(root, True, outer.right.left)
    set_child(root, False, outer.right.right)
    return root


# ---- start trees

def random_tree(m, rng):
    """Taxa 2..m added one at a time at random places, children in random slots."""
    root = Node(1)
    set_child(root, True, Node(2))
    set_child(root, False, Node(3))
    for t in range(4, m + 1):
        nodes = postorder(root, [])[:-1]
        v = rng.choice(nodes)
        g = v.parent
        vleft = g.left is v
        u = Node()
        set_child(g, vleft, u)
        leafleft = rng.random() < 0.5
        set_child(u, not leafleft, v)
        set_child(u, leafleft, Node(t))
    # relabel 2..m at random so that the taxa are not in addition order
    leaves = [v for v in postorder(root, []) if v.leaf() and v is not root]
    labels = list(range(2, m + 1))
    rng.shuffle(labels)
    for v, t in zip(leaves, labels):
        v.taxon = t
    return root


def start_trees():
    fixed = [
        "(1,(2,(3,4)))",
        "(1,((2,3),4))",
        "(1,((2,3),(4,5)))",
        "(1,(2,(3,(4,5))))",
        "(1,((((2,3),4),5),6))",
        "(1,((2,(3,4)),(5,(6,7))))",
    ]
    trees = [parse_newick(t) for t in fixed]
    rng = random.Random(20261215)
    for m in (5, 6, 7, 8, 9, 10, 12):
        trees.append(random_tree(m, rng))
    return trees


def main():
    lines = [
        "# The NNI and SPR rearrangements of the parsimony heuristics, one pass over",
        "# each start tree, in the order made (duplicates and the start tree kept).",
        "# Source: tests/reference/parsimony_rearrange.py (plain Python %d.%d.%d, no"
        % sys.version_info[:3],
        "# library), an enumeration from the description of the moves, checked against",
        "# an unrooted enumeration and the neighbourhood sizes 2(n-3) and 2(n-3)(2n-7).",
        "# Rows: tree K NEWICK (start tree, children in their slots),",
        "#       nni K NEWICK, spr K NEWICK (canonical: taxon 1 first, children by",
        "#       least taxon), count K NNI SPR SPRDISTINCT (distinct trees other than",
        "#       the start tree).",
    ]
    for k, root in enumerate(start_trees(), start=1):
        n = len(taxa(root)) + 1
        start = newick(root)
        adj = unrooted(root)
        start_splits = splits(adj)
        got_nni = nni(root)
        got_spr = spr(root)
        assert newick(root) == start, "a rearrangement was not undone"
        every_nni = unrooted_nni(adj)
        every_spr = unrooted_spr(adj) - {start_splits}
        assert len(every_nni) == 2 * (n - 3), (k, len(every_nni))
        assert len(every_spr) == 2 * (n - 3) * (2 * n - 7), (k, len(every_spr))
        nni_splits = {splits(unrooted(parse_newick(t))) for t in got_nni}
        spr_splits = {splits(unrooted(parse_newick(t))) for t in got_spr} - {start_splits}
        assert nni_splits == every_nni, k
        assert spr_splits <= every_spr, k
        lines.append("tree %d %s" % (k, stored_newick(root)))
        lines += ["nni %d %s" % (k, t) for t in got_nni]
        lines += ["spr %d %s" % (k, t) for t in got_spr]
        lines.append("count %d %d %d %d" % (k, len(got_nni), len(got_spr), len(spr_splits)))
        print("tree %d: %d taxa, NNI %d, SPR %d (%d distinct of %d neighbours)"
              % (k, n, len(got_nni), len(got_spr), len(spr_splits), len(every_spr)))
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
