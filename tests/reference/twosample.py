# Reference values of the two-sample Epps-Singleton test from SciPy.
# Run by hand from the repository root, after twosample.R:
#   /usr/bin/python3 tests/reference/twosample.py
# Reads tests/data/univariate/twosample_data.csv, writes
# tests/data/univariate/twosample_scipy.csv.
import csv

import numpy as np
import scipy
from scipy import stats

DATA = "tests/data/univariate/"

with open(DATA + "twosample_data.csv") as f:
    rows = list(csv.reader(line for line in f if not line.startswith("#")))
samples = {}
for r in rows[1:]:
    samples.setdefault(int(r[0]), ([], []))[int(r[1]) - 1].append(float(r[2]))

out = []
for s in (1, 2):
    x, y = np.array(samples[s][0]), np.array(samples[s][1])
    # The test's frequencies: 0.4 and 0.8 over half the pooled quartile spread of
    # the sorted pooled sample v[1..N], lower = (v[i25] + v[i25 + 1]) / 2,
    # upper = (v[i75] + v[i75 - 1]) / 2 with i25 = N div 4, i75 = 3N div 4;
    # SciPy divides its t by half the interquartile range, so t is rescaled.
    v = np.sort(np.concatenate([x, y]))
    N = len(v)
    i25, i75 = N // 4, (3 * N) // 4
    lower = (v[i25 - 1] + v[i25]) / 2
    upper = (v[i75 - 1] + v[i75 - 2]) / 2
    sigma = (upper - lower) / 2
    scipy_sigma = stats.iqr(v) / 2
    t = (0.4 * scipy_sigma / sigma, 0.8 * scipy_sigma / sigma)
    es = stats.epps_singleton_2samp(x, y, t=t)
    out.append((s, es.statistic, es.pvalue))

with open(DATA + "twosample_scipy.csv", "w") as f:
    f.write("# source: SciPy %s, NumPy %s\n" % (scipy.__version__, np.__version__))
    f.write("# call: scipy.stats.epps_singleton_2samp(x, y, t = (0.4, 0.8) * (iqr / 2) / sigma), sigma half "
            "the pooled quartile spread by the program's quartile rule\n")
    f.write("set,es_w,es_p\n")
    for row in out:
        f.write(",".join("%.17g" % v for v in row) + "\n")
