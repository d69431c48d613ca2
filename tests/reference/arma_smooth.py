"""Reference values for the Savitzky-Golay, Gaussian and non-local means smoothers.

Run by hand from the repository root, with the Debian Python:
    /usr/bin/python3 tests/reference/arma_smooth.py
Reads Nile from tests/data/timeseries/series_tests.csv (case 1) and writes
tests/data/timeseries/smooth_numpy.csv:
  kind sg2, sg4  scipy.signal.savgol_filter(x, B, m) (interior rows only)
  kind gauss     NumPy transcription of the Gaussian kernel smoother
                 (sigma = (B div 2 + 1) / 5, renormalised at the ends)
  kind nlm       NumPy transcription of the non-local means smoother with
                 patch distances summed directly (B, search S, lambda)
"""
import csv

import numpy as np
import scipy
from scipy.signal import savgol_filter

OUT = "tests/data/timeseries"


def nile():
    with open(f"{OUT}/series_tests.csv") as f:
        rows = [r for r in csv.reader(l for l in f if not l.startswith("#"))][1:]
    return np.array([float(r[3]) for r in rows if r[0] == "1" and r[1] == "x"])


def gauss(x, B):
    n = len(x)
    v = B // 2
    c = v + 1
    s = c / 5
    w = np.exp(-((np.arange(1, B + 1) - c) ** 2) / (2 * s * s))
    out = np.empty(n)
    for i in range(n):
        lo, hi = max(0, i - v), min(n - 1, i + v)
        ww = w[lo - i + v: hi - i + v + 1]
        out[i] = np.dot(ww, x[lo: hi + 1]) / ww.sum()
    return out


def nlm(x, B, S, lam):
    n = len(x)
    v = B // 2
    P = (B - 1) // 2
    h = 2 * (2 * P + 1) * lam * lam
    out = np.empty(n)
    for i in range(n):  # moving average everywhere first
        lo, hi = max(0, i - v), min(n - 1, i + v)
        out[i] = x[lo: hi + 1].mean()
    # interior positions i = P+2..n-P (1-based)
    for i1 in range(P + 2, n - P + 1):
        i = i1 - 1
        num = den = 0.0
        for m in range(-S, S + 1):
            j = i + m
            if j < 0 or j >= n:
                continue
            dist = 0.0
            for k in range(i - P, i + P + 1):
                if 0 <= k + m < n:
                    dist += (x[k] - x[k + m]) ** 2
            w = np.exp(-dist / h)
            num += w * x[j]
            den += w
        out[i] = num / (den + 1e-40)
    return out


def main():
    x = nile()
    rows = []
    for m in (2, 4):
        for B in (5, 7, 25):
            y = savgol_filter(x, B, m)
            for i in range(B // 2, len(x) - B // 2):
                rows.append((f"sg{m}", B, 0, 0, i + 1, repr(y[i])))
    for B in (3, 7, 25):
        for i, v in enumerate(gauss(x, B)):
            rows.append(("gauss", B, 0, 0, i + 1, repr(v)))
    for B, S, lam in ((3, 7, 100.0), (7, 11, 40.0), (11, 25, 250.0)):
        for i, v in enumerate(nlm(x, B, S, lam)):
            rows.append(("nlm", B, S, lam, i + 1, repr(v)))
    with open(f"{OUT}/smooth_numpy.csv", "w", newline="") as f:
        f.write(f"# source: NumPy {np.__version__}, SciPy {scipy.__version__}\n")
        f.write("# call: tests/reference/arma_smooth.py on Nile: sg2/sg4 savgol_filter(x, B, m) interiors; "
                "gauss and nlm NumPy transcriptions (columns B, S, lambda)\n")
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["kind", "B", "S", "lambda", "i", "value"])
        w.writerows(rows)


if __name__ == "__main__":
    main()
