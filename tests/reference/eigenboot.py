# Shared by the eigenvalue bootstrap reference scripts (run from the
# repository root; Python finds this file beside them): the platform
# generator, the eigenvalues of a replicate and the matching of its axes to
# the full-sample loadings.

import math

import numpy as np


class Generator:
    # s := s * 134775813 + 1 (mod 2^32) from the seed; a draw below n is
    # s * n div 2^32, taken after the state advances.
    def __init__(self, seed):
        self.s = seed

    def below(self, n):
        self.s = (self.s * 134775813 + 1) % 2**32
        return (self.s * n) >> 32


def eigen(x):
    # Eigenvalues s^2 / (M - 1) and loadings of the centred (or scaled) x from
    # numpy's SVD in descending order, padded with zeros to the column count.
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
    # Pearson correlation of two loading vectors; the cosine where either has
    # no spread.
    if not flat(a) and not flat(b):
        sa, sb = a - a.mean(), b - b.mean()
        if (sa * sa).sum() > 0 and (sb * sb).sum() > 0:
            return (sa * sb).sum() / math.sqrt((sa * sa).sum() * (sb * sb).sum())
    na, nb = (a * a).sum(), (b * b).sum()
    return (a * b).sum() / math.sqrt(na * nb) if na > 0 and nb > 0 else 0.0


def match_axes(e, U, V, similarity):
    # For j = 1..p moves to j the replicate axis k >= j (with its eigenvalue)
    # whose absolute similarity to reference axis j is largest, the first on ties.
    p = V.shape[1]
    for j in range(p):
        best, at = -1.0, j
        for k in range(j, p):
            a = abs(similarity(U[:, k], V[:, j]))
            if a > best:
                best, at = a, k
        if at != j:
            e[[j, at]] = e[[at, j]]
            U[:, [j, at]] = U[:, [at, j]]


def reference_loadings(V):
    # Each column's sign chosen to make its sum non-negative.
    return V * np.where(V.sum(axis=0) < 0, -1.0, 1.0)


def bounds(B):
    # 0-based positions of the lower and upper bound among B sorted values:
    # 1-based trunc(0.025 B) + 1 and max(1, trunc(0.975 B)).
    return min(int(0.025 * B) + 1, B) - 1, max(1, int(0.975 * B)) - 1


def eigen_percentages(x, B, seed, similarity):
    # Bounds of the bootstrap percentages 100 e / sum |e| of the first
    # min(p, M - 1) eigenvalues of the centred x, each replicate's axes matched
    # to the full-sample loadings: (component, lo, hi) rows.
    M, p = x.shape
    _, V = eigen(x - x.mean(axis=0))
    V = reference_loadings(V)
    nc = min(p, M - 1)
    gen = Generator(seed)
    perc = np.zeros((nc, B))
    for i in range(B):
        sample = x[[gen.below(M) for _ in range(M)]]
        e, U = eigen(sample - sample.mean(axis=0))
        match_axes(e, U, V, similarity)
        perc[:, i] = 100 * e[:nc] / np.abs(e[:nc]).sum()
    lo, hi = bounds(B)
    return [(k + 1, np.sort(perc[k])[lo], np.sort(perc[k])[hi]) for k in range(nc)]
