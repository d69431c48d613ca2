#!/usr/bin/python3
"""Graph facts for the unitary-associations tests, from networkx and brute force.

1. For the 200 random fixtures of ua_superpos.py (same generator and seed):
   the maximal cliques of the co-occurrence graph (taxa i != j joined when
   their superposition entry is -1), from networkx.find_cliques.
2. Random co-occurrence matrices of 4..60 taxa, symmetric, some pairs marked
   as hard superpositions (an absent chord): every chordless cycle of four
   taxa counted by brute force over all 4-subsets, in total and per taxon.

Writes tests/data/stratigraphy/ua_graphs.txt. Run from the top folder:
  PYTHONPATH=tests/reference /usr/bin/python3 tests/reference/ua_graphs.py
"""
import itertools
import random
import sys

import networkx

import ua_superpos

HARD = 2147483647


def cliques_section(out):
    rng = random.Random(20261214)
    for idx in range(200):
        nsec, ntax, names, section_of, horizons, hard, links = ua_superpos.fixture(rng, idx)
        D, orig, R = ua_superpos.matrices(nsec, ntax, section_of, horizons, hard, links, names)
        g = networkx.Graph()
        occurring = [t for t in range(1, ntax + 1) if D[t][t] == -1]
        g.add_nodes_from(occurring)
        for i in occurring:
            for j in occurring:
                if i < j and D[i][j] == -1 and D[j][i] == -1:
                    g.add_edge(i, j)
        cl = sorted(sorted(c) for c in networkx.find_cliques(g))
        out.append("cliques %d %d" % (idx, len(cl)))
        for c in cl:
            out.append(" ".join(map(str, c)))


def z4_brute(n, D):
    def co(a, b):
        return D[a][b] == -1
    count = 0
    per = [0] * (n + 1)
    for q in itertools.combinations(range(1, n + 1), 4):
        a, b, c, d = q
        for (w, x, y, z) in ((a, b, c, d), (a, b, d, c), (a, c, b, d)):
            if co(w, x) and co(x, y) and co(y, z) and co(z, w) and not co(w, y) and not co(x, z):
                count += 1
                for t in q:
                    per[t] += 1
    return count, per


def z4_section(out):
    rng = random.Random(4242)
    sizes = [4, 5, 6, 8, 10, 12, 15, 20, 25, 30, 40, 50, 60, 60]
    for idx, n in enumerate(sizes):
        p = rng.choice([0.2, 0.4, 0.5, 0.7])
        D = [[0] * (n + 1) for _ in range(n + 1)]
        for i in range(1, n + 1):
            D[i][i] = -1
            for j in range(i + 1, n + 1):
                r = rng.random()
                if r < p:
                    D[i][j] = D[j][i] = -1
                elif r < p + 0.05:
                    D[i][j] = HARD  # j above i by a hard pair: not a co-occurrence
                elif r < p + 0.15:
                    D[i][j] = rng.randint(1, 5)
        count, per = z4_brute(n, D)
        out.append("z4 %d %d" % (idx, n))
        for i in range(1, n + 1):
            out.append(" ".join(str(D[i][j]) for j in range(1, n + 1)))
        out.append("count %d" % count)
        out.append("per " + " ".join(map(str, per[1:])))


def main():
    out = ["# Maximal cliques (networkx %s) and Z4 counts (brute force) from tests/reference/ua_graphs.py"
           % networkx.__version__,
           "# (Python %s)" % sys.version.split()[0]]
    cliques_section(out)
    z4_section(out)
    with open("tests/data/stratigraphy/ua_graphs.txt", "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__" and len(sys.argv) == 1:
    main()


def bench(n, p, seed):
    """Brute force of one random graph of n taxa with co-occurrence density p, timed."""
    import time
    # The generator of the benchmark program, so both time the same graph.
    x = seed
    D = [[0] * (n + 1) for _ in range(n + 1)]
    for i in range(1, n + 1):
        D[i][i] = -1
        for j in range(i + 1, n + 1):
            x = (x * 1664525 + 1013904223) % (1 << 32)
            if (x >> 8) / 16777216.0 < p:
                D[i][j] = D[j][i] = -1
    t0 = time.perf_counter()
    count, _ = z4_brute(n, D)
    print("brute force: %.3f s, %d cycles" % (time.perf_counter() - t0, count))


if __name__ == "__main__" and len(sys.argv) > 1 and sys.argv[1] == "--bench":
    bench(int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4]))
