#!/usr/bin/python3
# Peers of bench/geometry_bench for the histogram statistics: 999 random
# patterns of n points, each measured by a NumPy pdist + histogram (pairs,
# 100 bins up to half the diagonal) or by SciPy's minimum_spanning_tree
# (edges, 10 bins up to an eighth). Points as in bench_pointpattern.R.
# Run: /usr/bin/python3 tests/reference/bench_pointpattern.py pairs 2000 | tree 1000
import sys
import numpy as np
from scipy.spatial.distance import pdist, squareform
from scipy.sparse.csgraph import minimum_spanning_tree

kind, n = sys.argv[1], int(sys.argv[2])
i = np.arange(1, n + 1)
P = np.stack([(i * 0.6180339887) % 1, (i * 0.7548776662) % 1], axis=1)
diag = np.hypot(np.ptp(P[:, 0]), np.ptp(P[:, 1]))
rng = np.random.default_rng(1)
lo, hi = P.min(axis=0), P.max(axis=0)
total = 0.0
for r in range(999):
    Q = lo + rng.uniform(size=(n, 2)) * (hi - lo)
    if kind == "pairs":
        d = pdist(Q)
        h, _ = np.histogram(d, 100, (0, diag / 2))
        total += d.mean()
    else:
        t = minimum_spanning_tree(squareform(pdist(Q))).data
        h, _ = np.histogram(t, 10, (0, diag / 8))
        total += t.mean()
print(total / 999)
