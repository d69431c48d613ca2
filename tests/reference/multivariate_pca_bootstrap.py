# Reference intervals of the principal components bootstrap.
# Run by hand from the repository root with Debian's python3-numpy:
#   /usr/bin/python3 tests/reference/multivariate_pca_bootstrap.py
# Steps the platform generator's recurrence s := s * 134775813 + 1 (mod 2^32),
# a draw below M being s * M div 2^32 taken after the state advances, from
# the given seed; each replicate takes M rows with replacement, centres (and
# for the correlation matrix standardises) its columns, takes eigenvalues
# s^2 / (M - 1) and loadings from numpy's SVD in descending order, matches its
# axes to the full-sample loadings (for j = 1..p the axis k >= j of largest
# absolute Pearson correlation of loading vectors moves to j; where either
# vector has no spread, sum of squared deviations <= 1e-12 times its sum of
# squares, the absolute cosine decides) and reflects each axis whose
# correlation (or cosine) with its reference is negative. Percentages of the
# first numcomp eigenvalues and the loadings are sorted; the intervals are the
# values at 1-based positions trunc(0.025 B) + 1 and max(1, trunc(0.975 B)).
# The full-sample loadings come from numpy's SVD of the centred (scaled) data
# with each column's sign chosen to make its sum non-negative.
# Writes tests/data/multivariate/pca_bootstrap_numpy.csv:
#   case, kind (1 eigenvalue % interval, 2 loading interval), j, k, lo, hi
# Cases: 1 iris[, 1:4] covariance, B = 1000, seed 12345;
#        2 iris[, 1:2] correlation, B = 1000, seed 777;
#        3 iris[, 1:4] correlation, B = 10, seed 99.

import csv
import sys

import numpy as np
from eigenboot import Generator, agreement, bounds, eigen, match_axes, reference_loadings

rows = list(csv.reader(l for l in open("tests/data/univariate/iris.csv") if not l.startswith("#")))
iris = np.array([[float(v) for v in r[:4]] for r in rows[1:]])


def prepare(x, cor):
    x = x - x.mean(axis=0)
    if cor:
        x = x / np.sqrt((x * x).sum(axis=0) / (x.shape[0] - 1))
    return x


def run(x, cor, B, seed):
    M, p = x.shape
    e0, V = eigen(prepare(x, cor))
    V = reference_loadings(V)
    nc = min(p, M - 1)
    gen = Generator(seed)
    perc = np.zeros((nc, B))
    load = np.zeros((p, nc, B))
    for i in range(B):
        sample = x[[gen.below(M) for _ in range(M)]]
        e, Vb = eigen(prepare(sample, cor))
        match_axes(e, Vb, V, agreement)
        for k in range(p):
            if agreement(Vb[:, k], V[:, k]) < 0:
                Vb[:, k] = -Vb[:, k]
        t = np.abs(e[:nc]).sum()
        perc[:, i] = 100 * e[:nc] / t
        load[:, :, i] = Vb[:, :nc]
    lo, hi = bounds(B)
    out = []
    for k in range(nc):
        s = np.sort(perc[k])
        out.append((1, 0, k + 1, s[lo], s[hi]))
        for j in range(p):
            s = np.sort(load[j, k])
            out.append((2, j + 1, k + 1, s[lo], s[hi]))
    return out


cases = [(1, iris, False, 1000, 12345), (2, iris[:, :2], True, 1000, 777), (3, iris, True, 10, 99)]
with open("tests/data/multivariate/pca_bootstrap_numpy.csv", "w") as f:
    f.write("# source: Python %s, NumPy %s\n" % (sys.version.split()[0], np.__version__))
    f.write("# call: tests/reference/multivariate_pca_bootstrap.py (the platform generator stepped from the seed)\n")
    f.write("case,kind,j,k,lo,hi\n")
    for case, x, cor, B, seed in cases:
        for kind, j, k, lo, hi in run(x, cor, B, seed):
            f.write("%d,%d,%d,%d,%.17g,%.17g\n" % (case, kind, j, k, lo, hi))
