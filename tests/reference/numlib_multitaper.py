"""Reference tapers and high-resolution spectra for the multitaper tests.

Run by hand from the repository root after numlib_multitaper.R, with the Debian
Python (python3-scipy):  /usr/bin/python3 tests/reference/numlib_multitaper.py
Writes tests/data/numlib/multitaper_tapers_scipy.csv, multitaper_lam_scipy.csv
and multitaper_hires_scipy.csv.
"""
import csv
import math
import numpy as np
import scipy
from scipy.signal import windows

OUT = "tests/data/numlib"
SOURCE = f"# source: SciPy {scipy.__version__}, NumPy {np.__version__}"
NW, K = 3.0, 5


def part_lam(n, k, nw):
    """The asymptotic concentration values as the multitaper routine defines them."""
    pi = 3.141592653589793
    w = nw / n
    lam = [0.0] * k
    dfac = n * pi * w
    drat = 8.0 * dfac
    dfac = 4.0 * math.sqrt(pi * dfac) * math.exp(-2.0 * dfac)
    for j in range(1, k + 1):
        lam[j - 1] = 1.0 - dfac
        dfac = dfac * drat / j
    gamma = math.log(8.0 * n * math.sin(2.0 * pi * w)) + 0.5772156649
    for j in range(k):
        bh = -2.0 * pi * (n * w - j / 2.0 - 0.25) / gamma
        ell = 1.0 / (1.0 + math.exp(pi * bh))
        lam[j] = max(ell, lam[j])
    return lam


def tapers(n):
    t, ratios = windows.dpss(n, NW, K, return_ratios=True)
    return t * math.sqrt(n), ratios  # L2 norm 1 -> root-mean-square 1


series = {}
with open(f"{OUT}/multitaper_series_r.csv") as f:
    rows = list(csv.reader(line for line in f if not line.startswith("#")))
for r in rows[1:]:
    series.setdefault(int(r[0]), []).append(float(r[1]))

with open(f"{OUT}/multitaper_tapers_scipy.csv", "w", newline="") as f:
    f.write(SOURCE + "\n# call: scipy.signal.windows.dpss(n, 3, 5) * sqrt(n) (root-mean-square 1)\n")
    w = csv.writer(f, lineterminator="\n")
    w.writerow(["n", "j", "i", "taper"])
    for n in (64, 256):
        t, _ = tapers(n)
        for j in range(K):
            for i in range(n):
                w.writerow([n, j, i, repr(float(t[j, i]))])

with open(f"{OUT}/multitaper_lam_scipy.csv", "w", newline="") as f:
    f.write(SOURCE + "\n# call: ratio = dpss(n, 3, 5, return_ratios=True)[1]; lam = the asymptotic formula "
            "(1 - dfac series, raised to the logistic approximation)\n")
    w = csv.writer(f, lineterminator="\n")
    w.writerow(["n", "j", "ratio", "lam"])
    for n in (64, 256):
        _, ratios = tapers(n)
        lam = part_lam(n, K, NW)
        for j in range(K):
            w.writerow([n, j, repr(float(ratios[j])), repr(lam[j])])

with open(f"{OUT}/multitaper_hires_scipy.csv", "w", newline="") as f:
    f.write(SOURCE + "\n# call: x = set of multitaper_series_r.csv, n = len(x), tapers as above, lam as above; "
            "spec[f] = sqrt(sum_j |numpy.fft.rfft(x * taper_j, 4 n)[f]|^2 / n^2 / (lam_j K)), f = 0 .. 2n\n")
    w = csv.writer(f, lineterminator="\n")
    w.writerow(["set", "f", "spec"])
    for s, x in sorted(series.items()):
        x = np.array(x)
        n = x.size
        t, _ = tapers(n)
        lam = part_lam(n, K, NW)
        total = np.zeros(2 * n + 1)
        for j in range(K):
            total += np.abs(np.fft.rfft(x * t[j], 4 * n)) ** 2 / n ** 2 / (lam[j] * K)
        for f_, v in enumerate(np.sqrt(total)):
            w.writerow([s, f_, repr(float(v))])
