# Reference limits of the outline principal components bootstrap.
# Run by hand from the repository root with Debian's python3-numpy, after
# tests/reference/outlines.R:
#   /usr/bin/python3 tests/reference/outlines_bootstrap.py
# On the coefficient matrix of tests/data/geometry/outlines_coef5.csv (42 state
# outlines, 5 harmonics, size only): steps the platform generator's
# recurrence s := s * 134775813 + 1 (mod 2^32), a row being 1 + s * M div 2^32
# taken after the state advances, from the seed; each replicate takes M rows
# with replacement, centres its columns, takes eigenvalues s^2 / (M - 1) from
# numpy's SVD in descending order, and for j = 1..KM swaps in the replicate
# axis k >= j whose loading vector has the largest absolute Pearson
# correlation with reference axis j (the first on ties; a vector without
# spread counts 0). Percentages 100 e / sum |e| over the first numcomp
# components, sorted; the limits at 1-based positions trunc(0.025 B) + 1 and
# max(1, trunc(0.975 B)). The reference loadings come from numpy's SVD of the
# centred matrix, each column's sign making its sum non-negative.
# Writes tests/data/geometry/outlines_bootstrap.csv: B, seed, component, lo, hi.

import csv
import math
import sys

import numpy as np
from eigenboot import eigen_percentages

rows = list(csv.reader(l for l in open("tests/data/geometry/outlines_coef5.csv") if not l.startswith("#")))
X = np.array([[float(v) for v in r] for r in rows[1:]])


def corr(a, b):
    sa, sb = a - a.mean(), b - b.mean()
    if (sa * sa).sum() == 0 or (sb * sb).sum() == 0:
        return 0.0
    return (sa * sb).sum() / math.sqrt((sa * sa).sum() * (sb * sb).sum())


with open("tests/data/geometry/outlines_bootstrap.csv", "w") as f:
    f.write("# source: Python %s, NumPy %s\n" % (sys.version.split()[0], np.__version__))
    f.write("# call: tests/reference/outlines_bootstrap.py (the platform generator stepped from the seed)\n")
    f.write("B,seed,k,lo,hi\n")
    for B, seed in [(1000, 2024), (20, 7), (1, 3)]:
        for k, lo, hi in eigen_percentages(X, B, seed, corr):
            f.write("%d,%d,%d,%.17g,%.17g\n" % (B, seed, k, lo, hi))
