# Reference band of the diversity profiles' bootstrap: a NumPy transcription
# of the replicate procedure (2000 replicates of as many individuals as the
# column's whole counts hold, placed by bisection over the cumulative whole
# counts, proportions over that number, Hill numbers of the 100 orders,
# sorted values at positions 50 and 1950) driven by the platform generator's
# recurrence s := s * 134775813 + 1 (mod 2^32), a draw below K being s K div 2^32.
#   /usr/bin/python3 tests/reference/divprofile_boot.py   (from the repository root)
import csv
import math
import sys

import numpy as np

OUT = "tests/data/diversity/profileboot.csv"


class Lcg:
    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFF

    def below(self, n):
        self.s = (self.s * 134775813 + 1) & 0xFFFFFFFF
        return (self.s * n) >> 32


def intpower(x, e):
    result, base = 1.0, x
    while e > 0:
        if e & 1:
            result *= base
        e >>= 1
        if e > 0:
            base *= base
    return result


def hill(p, lnp):
    out = []
    for k in range(1, 101):
        a = (k - 1) / 25.0
        if not p:
            out.append(math.nan)
            continue
        if k == 26:
            h = 0.0
            for pj, lj in zip(p, lnp):
                h -= pj * lj
            out.append(math.exp(h))
            continue
        s = 0.0
        if (k - 1) % 25 == 0:
            for pj in p:
                s += intpower(pj, (k - 1) // 25)
        else:
            for lj in lnp:
                s += math.exp(a * lj)
        out.append(math.exp(math.log(s) / (1.0 - a)))
    return out


def band(columns, seed):
    rng = Lcg(seed)
    m = len(columns[0])
    result = []
    for x in columns:
        T = 0.0
        for v in x:
            T += v
        C = [0.0]
        for v in x:
            C.append(C[-1] + math.trunc(v))
        K = int(C[-1])
        if T == 0.0 or not any(v > 0 for v in x) or K < 1:
            result.append(([math.nan] * 100, [math.nan] * 100))
            continue
        values = np.empty((100, 2000))
        for r in range(2000):
            c = [0] * (m + 1)
            for _ in range(K):
                target = rng.below(K) + 1
                lo, hi = 0, m
                while hi - lo > 1:
                    mid = (lo + hi) // 2
                    if C[mid] >= target:
                        hi = mid
                    else:
                        lo = mid
                c[hi] += 1
            p = [cj / K for cj in c[1:] if cj > 0]
            values[:, r] = hill(p, [math.log(v) for v in p])
        values.sort(axis=1)
        result.append((list(values[:, 49]), list(values[:, 1949])))
    return result


def bci_plot(i):
    with open("tests/data/diversity/bci.csv") as f:
        rows = list(csv.reader(f))[1:]
    return [float(r[i]) for r in rows]


cases = [
    ("small", 20240611, [[10, 5, 3, 1, 1, 0], [2.5, 2.5, 0, 0, 0, 0], [1, 1, 1, 1, 0, 0], [0, 0, 0, 0, 0, 0],
                         [0, 0, 7, 0, 0, 0]]),
    ("bci1", 777, [bci_plot(1)]),
]
with open(OUT, "w") as f:
    f.write("# diversity profile bootstrap band by a NumPy %s transcription of the replicates "
            "(Python %s); case,seed,column,order,lo,hi\n" % (np.__version__, sys.version.split()[0]))
    for name, seed, cols in cases:
        for ci, (lo, hi) in enumerate(band([[float(v) for v in c] for c in cols], seed), start=1):
            for k in range(100):
                f.write("%s,%d,%d,%d,%r,%r\n" % (name, seed, ci, k + 1, lo[k], hi[k]))
