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
import math
import sys

import numpy as np

rows = list(csv.reader(l for l in open("tests/data/geometry/landmarks_data.csv") if not l.startswith("#")))
X = np.array([[float(v) for v in r[2:18]] for r in rows[1:] if r[0] == "2"])


class Generator:
    def __init__(self, seed):
        self.s = seed

    def below(self, n):
        self.s = (self.s * 134775813 + 1) % 2**32
        return (self.s * n) >> 32


def decompose(x):
    x = x - x.mean(axis=0)
    _, s, vt = np.linalg.svd(x, full_matrices=False)
    e = np.zeros(x.shape[1])
    e[: len(s)] = s * s / (x.shape[0] - 1)
    v = np.zeros((x.shape[1], x.shape[1]))
    v[:, : vt.shape[0]] = vt.T
    order = np.argsort(-e, kind="stable")
    return e[order], v[:, order]


def flat(v):
    return len(v) < 2 or ((v - v.mean()) ** 2).sum() <= 1e-12 * (v * v).sum()


def agreement(a, b):
    if not flat(a) and not flat(b):
        sa, sb = a - a.mean(), b - b.mean()
        if (sa * sa).sum() > 0 and (sb * sb).sum() > 0:
            return (sa * sb).sum() / math.sqrt((sa * sa).sum() * (sb * sb).sum())
    na, nb = (a * a).sum(), (b * b).sum()
    return (a * b).sum() / math.sqrt(na * nb) if na > 0 and nb > 0 else 0.0


def run(x, B, seed):
    M, p = x.shape
    _, V = decompose(x)
    V = V * np.where(V.sum(axis=0) < 0, -1.0, 1.0)
    nc = min(p, M - 1)
    gen = Generator(seed)
    perc = np.zeros((nc, B))
    for i in range(B):
        e, Vb = decompose(x[[gen.below(M) for _ in range(M)]])
        for j in range(p):
            best, at = -1.0, j
            for k in range(j, p):
                a = abs(agreement(Vb[:, k], V[:, j]))
                if a > best:
                    best, at = a, k
            if at != j:
                e[[j, at]] = e[[at, j]]
                Vb[:, [j, at]] = Vb[:, [at, j]]
        perc[:, i] = 100 * e[:nc] / np.abs(e[:nc]).sum()
    lo = min(int(0.025 * B) + 1, B) - 1
    hi = max(1, int(0.975 * B)) - 1
    return [(k + 1, np.sort(perc[k])[lo], np.sort(perc[k])[hi]) for k in range(nc)]


with open("tests/data/geometry/landmarks_bootstrap.csv", "w") as f:
    f.write("# source: Python %s, NumPy %s\n" % (sys.version.split()[0], np.__version__))
    f.write("# call: tests/reference/landmarks_pca_bootstrap.py (the platform generator stepped from the seed)\n")
    f.write("B,seed,k,lo,hi\n")
    for B, seed in [(200, 4711), (1, 99)]:
        for k, lo, hi in run(X, B, seed):
            f.write("%d,%d,%d,%.17g,%.17g\n" % (B, seed, k, lo, hi))
