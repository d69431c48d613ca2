# Reference values of the two-sample distribution tests from SciPy.
# Run by hand from the repository root, after numlib_teststat.R:
#   /usr/bin/python3 tests/reference/numlib_teststat.py
# Reads tests/data/numlib/teststat_twosample.csv and teststat_twosample_r.csv,
# writes tests/data/numlib/teststat_scipy.csv.
import csv
import math

import numpy as np
import scipy
from scipy import special, stats

DATA = "tests/data/numlib/"


def read(name):
    with open(DATA + name) as f:
        rows = [r for r in csv.reader(line for line in f if not line.startswith("#"))]
    head, body = rows[0], rows[1:]
    return [dict(zip(head, map(float, r))) for r in body]


samples = {}
for r in read("teststat_twosample.csv"):
    samples.setdefault(int(r["set"]), ([], []))[int(r["group"]) - 1].append(r["value"])
ks_d = {int(r["set"]): r["ks_d"] for r in read("teststat_twosample_r.csv")}

out = []
for s, (x, y) in sorted(samples.items()):
    x, y = np.array(x), np.array(y)
    nx, ny = len(x), len(y)
    en = math.sqrt(nx * ny / (nx + ny))
    ks_p = special.kolmogorov((en + 0.12 + 0.11 / en) * ks_d[s])
    # The frequencies of the test: 0.4 and 0.8 over half the pooled quartile
    # spread of the sorted pooled sample v[1..N], lower = (v[i25] + v[i25 + 1]) / 2,
    # upper = (v[i75] + v[i75 - 1]) / 2 with i25 = N div 4, i75 = 3N div 4.
    v = np.sort(np.concatenate([x, y]))
    N = len(v)
    i25, i75 = N // 4, (3 * N) // 4
    lower = (v[i25 - 1] + v[i25]) / 2
    upper = (v[i75 - 1] + v[i75 - 2]) / 2
    sigma = (upper - lower) / 2
    scipy_sigma = stats.iqr(v) / 2
    t = (0.4 * scipy_sigma / sigma, 0.8 * scipy_sigma / sigma)
    es = stats.epps_singleton_2samp(x, y, t=t)
    out.append((s, ks_p, sigma, es.statistic, es.pvalue))

with open(DATA + "teststat_scipy.csv", "w") as f:
    f.write("# source: SciPy %s, NumPy %s\n" % (scipy.__version__, np.__version__))
    f.write("# call: scipy.special.kolmogorov((en + 0.12 + 0.11 / en) * D) with D of ks.test; "
            "scipy.stats.epps_singleton_2samp(x, y, t = (0.4, 0.8) * (iqr / 2) / sigma)\n")
    f.write("set,ks_p,sigma,es_w,es_p\n")
    for row in out:
        f.write(",".join("%.17g" % v for v in row) + "\n")
