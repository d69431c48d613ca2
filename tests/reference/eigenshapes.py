"""Reference values of the eigenshape analysis.

Run by hand from the repository root with Debian's python3-numpy:
    /usr/bin/python3 tests/reference/eigenshapes.py [--bench]

A NumPy transcription of the resampling (outline length, equally spaced
points along the open polyline), the search for the number of points and
the turning angles, written from the method's description; the principal
components by numpy.linalg.svd of the centred angle matrix (divisor
rows - 1), each eigenvector reflected when its sum is clearly negative, or,
when its sum is within 1024 machine epsilons of its norm (closed outlines,
whose angles always sum to 2 pi), when its entry of largest magnitude is
negative.

Input: tests/data/geometry/outlines_states.csv (tests/reference/outlines.R),
each state's 64 points resampled here to 200 points equally spaced along its
closed perimeter from its first point.
Writes tests/data/geometry/eigenshapes_states200.csv (region, x1, y1, ...,
x200, y200) and tests/data/geometry/eigenshapes.csv: closed, mode (0 all,
1 within regions, 2 between region means; group sizes as divisors), kind
(0 e in i; 1 angle of outline i at j (mode 0, every third outline); 2 eigenvalue i;
3 percentage i; 4 loading of angle i on component j, j <= 6; 5 score of
outline i on component j, j <= 6), i, j, value.

With --bench [count]: times the search, the angles and the decomposition on
the first `count` (default 100) of the 100 outlines of 2,000 points of
bench/outlineshape_bench.cpp and prints seconds.
"""
import math
import sys
import time

import numpy as np


def outlinelength(p):
    # summed in point order, one segment after the other
    return float(np.cumsum(np.hypot(np.diff(p[:, 0]), np.diff(p[:, 1])))[-1])


def makeinterp(p, outn, totlen):
    seg = np.hypot(np.diff(p[:, 0]), np.diff(p[:, 1]))
    out = np.empty((outn, 2))
    out[0] = p[0]
    out[-1] = p[-1]
    k = 0
    before = 0.0
    n = len(p)
    for i in range(2, outn):
        a = (i - 1) * totlen / (outn - 1)
        while k < n - 1 and (seg[k] == 0 or before + seg[k] < a):
            before += seg[k]
            k += 1
        if k >= n - 1:
            out[i - 1] = p[-1]
            continue
        f = (a - before) / seg[k]
        out[i - 1] = p[k] + f * (p[k + 1] - p[k])
    return out


def direction(dx, dy):
    if dx == 0:
        return math.pi / 2 if dy > 0 else -math.pi / 2
    return math.atan2(dy, dx)


def intopi(a):
    while a > math.pi:
        a -= 2 * math.pi
    while a < -math.pi:
        a += 2 * math.pi
    return a


def computephi(p, nang):
    n = len(p)
    row = np.empty(nang)
    for i in range(nang):
        a, b, c = i % n, (i + 1) % n, (i + 2) % n
        first = direction(p[b, 0] - p[a, 0], p[b, 1] - p[a, 1])
        second = direction(p[c, 0] - p[b, 0], p[c, 1] - p[b, 1])
        row[i] = intopi(second - first)
    return row


def pointcount(outlines):
    e = 3
    for p in outlines:
        L = outlinelength(p)
        n = 3
        while n < len(p):
            if outlinelength(makeinterp(p, n, L)) > 0.99 * L:
                break
            n += 1
        e = max(e, n)
    return e


def angles(outlines, closed):
    e = pointcount(outlines)
    nang = e if closed else e - 2
    A = np.array([computephi(makeinterp(p, e, outlinelength(p)), nang) for p in outlines])
    return e, A


def components(X):
    rows = X.shape[0]
    _, w, vt = np.linalg.svd(X, full_matrices=False)
    d = np.zeros(X.shape[1])
    d[: len(w)] = w**2 / (rows - 1)
    V = np.zeros((X.shape[1], X.shape[1]))
    V[:, : vt.shape[0]] = vt.T
    noise = 1024 * np.finfo(float).eps * np.linalg.norm(V, axis=0)
    sums = V.sum(axis=0)
    largest = V[np.argmax(np.abs(V), axis=0), np.arange(V.shape[1])]
    V = V * np.where(np.abs(sums) > noise, np.where(sums < 0, -1.0, 1.0), np.where(largest < 0, -1.0, 1.0))
    return d, V


def resample_closed(p, n):
    c = np.vstack([p, p[:1]])
    cum = np.concatenate([[0], np.cumsum(np.hypot(np.diff(c[:, 0]), np.diff(c[:, 1])))])
    s = np.arange(n) * cum[-1] / n
    return np.column_stack([np.interp(s, cum, c[:, 0]), np.interp(s, cum, c[:, 1])])


def bench(count):
    # 100 outlines of 2,000 points: a wavy ellipse with a zigzag per row, as the benchmark program makes them.
    outlines = []
    t = np.arange(2000) * 2 * math.pi / 2000
    zigzag = np.where(np.arange(2000) % 2 == 1, -0.02, 0.02)
    for r in range(1, count + 1):
        rad = 1 + 0.1 * np.sin(5 * t + 0.1 * r) + 0.02 * r / 100 * np.cos(17 * t) + zigzag
        outlines.append(np.column_stack([(1 + 0.01 * r) * rad * np.cos(t), rad * np.sin(t)]))
    start = time.perf_counter()
    e, A = angles(outlines, False)
    if len(outlines) > 1:
        components(A - A.mean(axis=0))
    print(f"{len(outlines)} outlines, e {e}, {time.perf_counter() - start:.3f} s")


def main():
    if "--bench" in sys.argv:
        rest = sys.argv[sys.argv.index("--bench") + 1:]
        bench(int(rest[0]) if rest else 100)
        return
    regions, outlines = [], []
    with open("tests/data/geometry/outlines_states.csv") as f:
        for line in f:
            if line.startswith("#") or line.startswith("name,"):
                continue
            cells = line.strip().split(",")
            regions.append(cells[1])
            p = np.array([float(v) for v in cells[2:]]).reshape(-1, 2)
            outlines.append(resample_closed(p, 200))
    with open("tests/data/geometry/eigenshapes_states200.csv", "w") as f:
        f.write(f"# source: Python {sys.version.split()[0]}, NumPy {np.__version__}\n")
        f.write("# call: tests/reference/eigenshapes.py (outlines_states.csv resampled to 200 points)\n")
        f.write("region," + ",".join(f"x{k},y{k}" for k in range(1, 201)) + "\n")
        for reg, p in zip(regions, outlines):
            f.write(reg + "," + ",".join(repr(float(v)) for v in p.reshape(-1)) + "\n")
    names = list(dict.fromkeys(regions))
    g = np.array([names.index(r) for r in regions])
    out = []
    for closed in (0, 1):
        e, A = angles(outlines, closed == 1)
        out.append((closed, 0, 0, e, 0, 0.0))
        for i in range(0, A.shape[0], 3):
            for j in range(A.shape[1]):
                out.append((closed, 0, 1, i + 1, j + 1, A[i, j]))
        C = A - A.mean(axis=0)
        means = np.array([A[g == k].mean(axis=0) for k in range(len(names))])
        W = A - means[g]
        for mode, X in ((0, C), (1, W - W.mean(axis=0)), (2, means - means.mean(axis=0))):
            d, V = components(X)
            nc = min(A.shape[1], X.shape[0] - 1)
            total = np.abs(d[:nc]).sum()
            S = C @ V
            for i in range(nc):
                out.append((closed, mode, 2, i + 1, 0, d[i]))
                out.append((closed, mode, 3, i + 1, 0, 100 * d[i] / total))
            for j in range(min(nc, 6)):
                for i in range(A.shape[1]):
                    out.append((closed, mode, 4, i + 1, j + 1, V[i, j]))
                for i in range(A.shape[0]):
                    out.append((closed, mode, 5, i + 1, j + 1, S[i, j]))
    with open("tests/data/geometry/eigenshapes.csv", "w") as f:
        f.write(f"# source: Python {sys.version.split()[0]}, NumPy {np.__version__}\n")
        f.write("# call: tests/reference/eigenshapes.py (transcription of the resampling, search and angles; "
                "numpy.linalg.svd; sign: eigenvector sums >= 0, or the largest entry > 0 where the sum is rounding noise)\n")
        f.write("closed,mode,kind,i,j,value\n")
        for row in out:
            f.write(",".join(str(v) for v in row[:5]) + f",{row[5]!r}\n")


main()
