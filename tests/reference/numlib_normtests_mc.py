# Tail probability of the Jarque-Bera statistic of faithful$eruptions among
# normal samples of the same size, by simulation with NumPy (2e6 samples).
# Run by hand from the repository root, after numlib_normtests.R:
#   /usr/bin/python3 tests/reference/numlib_normtests_mc.py
# Reads tests/data/numlib/normtests_r.csv, writes tests/data/numlib/normtests_mc.csv.
import csv

import numpy as np

DATA = "tests/data/numlib/"
with open(DATA + "normtests_r.csv") as f:
    rows = list(csv.DictReader(line for line in f if not line.startswith("#")))
row = next(r for r in rows if r["set"] == "2")
n, jb = int(float(row["n"])), float(row["jb"])

rng = np.random.default_rng(20240501)
count, total = 0, 0
for _ in range(40):
    x = rng.standard_normal((50000, n))
    d = x - x.mean(axis=1, keepdims=True)
    m2, m3, m4 = (d**2).mean(axis=1), (d**3).mean(axis=1), (d**4).mean(axis=1)
    s = n / 6 * (m3**2 / m2**3 + (m4 / m2**2 - 3) ** 2 / 4)
    count += int((s >= jb).sum())
    total += len(s)

with open(DATA + "normtests_mc.csv", "w") as f:
    f.write("# source: NumPy %s, default_rng(20240501)\n" % np.__version__)
    f.write("# call: share of %d standard normal samples of size %d whose JB (moments with divisor n) "
            ">= the JB of faithful$eruptions\n" % (total, n))
    f.write("n,jb,samples,count,p\n")
    f.write("%d,%.17g,%d,%d,%.17g\n" % (n, jb, total, count, count / total))
