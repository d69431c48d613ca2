# Reference bounds of the landmark eigenvalue bootstrap.
# Run by hand from the repository root with Debian's python3-numpy, after
# tests/reference/landmarks_pca.R:
#   /usr/bin/python3 tests/reference/landmarks_pca_bootstrap.py
# Steps the platform generator's recurrence s := s * 134775813 + 1 (mod 2^32),
# a row being 1 + s * M div 2^32 taken after the state advances, from the
# seed; each replicate takes M rows with replacement, centres its columns,
# takes eigenvalues s^2 / (M - 1) from numpy's SVD in descending order,
# matches its axes to the full-sample loadings (for j = 1..N the axis k >= j
# of largest absolute Pearson correlation of loading vectors moves to j; where
# either vector has no spread, sum of squared deviations <= 1e-12 times its sum
# of squares, the absolute cosine decides) and keeps 100 e / sum |e| over the
# first numcomp = min(N, M - 1) components. The bounds are the sorted values at
# 1-based positions trunc(0.025 B) + 1 and max(1, trunc(0.975 B)).
# Writes tests/data/geometry/landmarks_bootstrap.csv: B, seed, component, lo, hi
# (apes aligned, set 2 of landmarks_data.csv, groups disregarded: every
# replicate keeps the rank of the data, so its null axes carry ~0 %).

import csv
import sys

import numpy as np
from eigenboot import agreement, eigen_percentages

rows = list(csv.reader(l for l in open("tests/data/geometry/landmarks_data.csv") if not l.startswith("#")))
X = np.array([[float(v) for v in r[2:18]] for r in rows[1:] if r[0] == "2"])


with open("tests/data/geometry/landmarks_bootstrap.csv", "w") as f:
    f.write("# source: Python %s, NumPy %s\n" % (sys.version.split()[0], np.__version__))
    f.write("# call: tests/reference/landmarks_pca_bootstrap.py (the platform generator stepped from the seed)\n")
    f.write("B,seed,k,lo,hi\n")
    for B, seed in [(200, 4711), (1, 99)]:
        for k, lo, hi in eigen_percentages(X, B, seed, agreement):
            f.write("%d,%d,%d,%.17g,%.17g\n" % (B, seed, k, lo, hi))
