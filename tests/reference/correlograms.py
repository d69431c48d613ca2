"""Exact autoassociation p values by enumerating every distinct rearrangement
of a short sequence without equal neighbours (itertools), for the correlogram
tests:  /usr/bin/python3 tests/reference/correlograms.py
writes tests/data/timeseries/correlograms_exact.csv."""
import itertools
import sys

def assoc(s, k):
    m = e = 0
    for j in range(len(s) - k):
        m += 1
        e += s[j] == s[j + k]
    return e / m

def exact(s):
    n = len(s); cn = n // 2
    obs = [assoc(s, k) for k in range(cn)]
    perms = {p for p in itertools.permutations(s) if all(p[i] != p[i + 1] for i in range(n - 1))}
    counts = [sum(assoc(p, k) >= obs[k] for p in perms) for k in range(cn)]
    return obs, len(perms), [c / len(perms) for c in counts]

with open("tests/data/timeseries/correlograms_exact.csv", "w") as f:
    f.write("# exact autoassociation: sequence rows 0,i,x,0; count row 2,0,rearrangements without equal neighbours,0;"
            " lag rows 1,k,association,p = share of those rearrangements reaching it\n")
    f.write("# Python %s itertools.permutations\n" % sys.version.split()[0])
    f.write("kind,a,b,c\n")
    s = [1, 2, 2, 3, 1, 3, 1, 2]
    for i, x in enumerate(s, 1):
        f.write("0,%d,%d,0\n" % (i, x))
    obs, total, p = exact(s)
    f.write("2,0,%d,0\n" % total)
    for k in range(len(s) // 2):
        f.write("1,%d,%.17g,%.17g\n" % (k, obs[k], p[k]))

# Mantel correlogram: a NumPy transcription of the correlogram, the periodogram
# and the scalogram on the Euclidean similarities (-distance) of the fixture's rows.
import numpy as np
rows = [l.split(",") for l in open("tests/data/timeseries/correlograms_mantel.csv") if l[0] == "0"]
X = np.array([[float(v) for v in r[3:7]] for r in rows])
M = len(X)
cmat = -np.sqrt(((X[:, None, :] - X[None, :, :]) ** 2).sum(axis=2))
K = M // 2 + 1
r = np.array([np.mean([cmat[j + k, j] for j in range(M - k)]) for k in range(K)])
c = r - r.mean()
spec = [abs(sum(c[k] * np.cos(np.pi * f * k / K) for k in range(K)) / K) for f in range(K - 1)]
A = np.full((M + 1, M + 1), np.nan)
for i in range(1, M + 1):
    for j in range(1, i):
        A[(i + j) // 2, i - j] = cmat[i - 1, j - 1]
w2 = np.full((M + 1, M + 1), np.nan)
for k in range(1, M + 1):
    s = k / 4; d = int(s)
    for p in range(1, M + 1):
        if np.isnan(A[p, k]):
            continue
        qs = [q for q in range(p - d, p + d + 1) if 1 <= q <= M and not np.isnan(A[q, k])]
        w = np.array([np.exp(-((q - p) / s) ** 2) / 0.2 for q in qs])
        w2[k, p] = (w * np.array([A[q, k] for q in qs])).sum() / w.sum()
with open("tests/data/timeseries/correlograms_mantel_np.csv", "w") as f:
    f.write("# NumPy %s transcription on correlograms_mantel.csv (Euclidean): lag rows 1,k,r; spectrum rows 2,f,power;"
            " scalogram rows 3,distance*100+position,w2 (cells without a pair left out)\n" % np.__version__)
    f.write("kind,a,b\n")
    for k in range(K):
        f.write("1,%d,%.17g\n" % (k, r[k]))
    for fq in range(K - 1):
        f.write("2,%d,%.17g\n" % (fq, spec[fq]))
    for k in range(1, M + 1):
        for p in range(1, M + 1):
            if not np.isnan(w2[k, p]):
                f.write("3,%d,%.17g\n" % (k * 100 + p, w2[k, p]))
