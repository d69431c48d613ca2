#!/usr/bin/python3
# Pair-distance and spanning-tree histograms of swedishpines (the points of
# tests/data/geometry/pointpattern_points.csv, set 1) by NumPy and SciPy:
# numpy.histogram(pdist(P), B, (0, h)) with h half the diagonal of the
# bounding box and its mean, and the edge lengths of
# scipy.sparse.csgraph.minimum_spanning_tree with their histogram up to h/8.
# Run: /usr/bin/python3 tests/reference/pointpattern.py
import os
import numpy as np
import scipy
from scipy.spatial.distance import pdist, squareform
from scipy.sparse.csgraph import minimum_spanning_tree

here = os.path.join(os.path.dirname(__file__), "..", "data", "geometry")
rows = [l.split(",") for l in open(os.path.join(here, "pointpattern_points.csv")) if l[0].isdigit()]
P = np.array([[float(r[1]), float(r[2])] for r in rows if r[0] == "1"])
diag = np.hypot(np.ptp(P[:, 0]), np.ptp(P[:, 1]))
d = pdist(P)
mst = minimum_spanning_tree(squareform(d)).toarray()
edges = np.sort(mst[mst > 0])
assert len(edges) == len(P) - 1
with open(os.path.join(here, "pointpattern_hist.csv"), "w") as f:
    f.write("# swedishpines: kind 1 pair distances (100 bins up to half the diagonal), kind 2 spanning-tree edges\n")
    f.write("# (10 bins up to an eighth of the diagonal); bin 0 holds the mean; kind 3 the sorted edge lengths\n")
    f.write("# source: NumPy %s, SciPy %s (tests/reference/pointpattern.py)\n" % (np.__version__, scipy.__version__))
    f.write("kind,bin,value\n")
    for kind, values, B, h in [(1, d, 100, diag / 2), (2, edges, 10, diag / 8)]:
        counts, _ = np.histogram(values, B, (0, h))
        f.write("%d,0,%.17g\n" % (kind, values.mean()))
        for m, c in enumerate(counts, start=1):
            f.write("%d,%d,%d\n" % (kind, m, c))
    for m, e in enumerate(edges, start=1):
        f.write("3,%d,%.17g\n" % (m, e))
