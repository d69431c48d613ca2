# Species-packing fits in SciPy, for the timing beside bench/diversity_bench
# (BM_SpeciesPacking200): 200 taxa along 100 sites (Gaussian means with
# Poisson noise, numpy RandomState(11); written once to
# tests/data/diversity/speciespack_bench.csv with --write), each fitted by
# scipy.optimize.curve_fit (MINPACK) from the weighted-averaging start.
#   /usr/bin/python3 tests/reference/bench_speciespack.py [--write]
import sys

import numpy as np
from scipy.optimize import curve_fit

FILE = "tests/data/diversity/speciespack_bench.csv"
if "--write" in sys.argv:
    rng = np.random.RandomState(11)
    x = np.sort(rng.uniform(0.0, 100.0, 100)).round(3)
    cols = [x]
    for j in range(200):
        a, u, t = rng.uniform(5, 60), rng.uniform(5, 95), rng.uniform(5, 25)
        cols.append(rng.poisson(a * np.exp(-(x - u) ** 2 / (2 * t * t))).astype(float))
    np.savetxt(FILE, np.column_stack(cols), delimiter=",", fmt="%g",
               header="numpy RandomState(11): gradient, 200 taxa")
d = np.loadtxt(FILE, delimiter=",", comments="#")
x = d[:, 0]


def model(x, a, u, t):
    return a * np.exp(-(x - u) ** 2 / (2 * t * t))


fits = 0
for j in range(1, d.shape[1]):
    y = d[:, j]
    if y.max() == 0:
        continue
    u0 = (x * y).sum() / y.sum()
    t0 = np.sqrt(((x[y > 0] - u0) ** 2).sum() / (y > 0).sum())
    if t0 == 0:
        continue
    try:
        curve_fit(model, x, y, p0=[y.max(), u0, t0], method="lm", maxfev=400)
    except RuntimeError:
        pass
    fits += 1
print(fits, "fits")
