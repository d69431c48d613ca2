"""Reference fits for the Levenberg-Marquardt tests, by scipy.optimize.leastsq.

Run by hand from the repository root after numlib_levenberg.R, with the Debian
Python (python3-scipy):  /usr/bin/python3 tests/reference/numlib_levenberg.py
Reads tests/data/numlib/levenberg_data_r.csv; writes levenberg_data_synthetic.csv
(noisy curves for models 8, 9 and 99) and levenberg_scipy.csv.
"""
import csv
import numpy as np
import scipy
from scipy.optimize import leastsq

OUT = "tests/data/numlib"
SOURCE = f"# source: SciPy {scipy.__version__}, NumPy {np.__version__}"


def read_sets(path):
    sets = {}
    with open(path) as f:
        rows = [r for r in csv.reader(line for line in f if not line.startswith("#"))]
    for r in rows[1:]:
        s, x, y = int(float(r[0])), float(r[1]), float(r[2])
        sets.setdefault(s, ([], []))
        sets[s][0].append(x)
        sets[s][1].append(y)
    return {k: (np.array(v[0]), np.array(v[1])) for k, v in sets.items()}


def model(p, x, number, drop):
    if number == 2:
        return p[0] * x ** p[1] + (0.0 if drop else p[2])
    if number == 3:
        return p[0] * np.exp(p[1] * x) + (0.0 if drop else p[2])
    if number == 4:
        return p[0] * (1.0 - p[1] * np.exp(-p[2] * x))
    if number == 5:
        return p[0] * x / (p[1] + x)
    if number == 6:
        return p[0] / (1.0 + p[1] * np.exp(-p[2] * x))
    if number == 7:
        return p[0] * np.exp(np.minimum(70.0, p[1] * np.exp(np.minimum(70.0, p[2] * x))))
    if number == 8:
        return p[0] * np.exp(-(x - p[1]) ** 2 / (2.0 * p[2] ** 2))
    if number == 9:
        if drop:
            return p[0] / (1.0 + (p[1] / x) ** p[2])
        return p[3] + (p[0] - p[3]) / (1.0 + (p[1] / x) ** p[2])
    if number == 99:
        return 1.0 / (1.0 + p[0] * x ** (2.0 * p[1]))
    raise ValueError(number)


sets = read_sets(f"{OUT}/levenberg_data_r.csv")

# Noisy synthetic curves.
rng = np.random.default_rng(20240502)
x8 = np.arange(0.0, 20.0001, 0.25)
y8 = 5.0 * np.exp(-(x8 - 8.0) ** 2 / (2.0 * 2.5 ** 2)) + rng.normal(0.0, 0.1, x8.size)
x9 = np.linspace(0.1, 10.0, 60)
y9 = 1.0 + (10.0 - 1.0) / (1.0 + (2.0 / x9) ** 1.5) + rng.normal(0.0, 0.2, x9.size)
# UMAP's target curve: 1 up to min_dist 0.1, then exp(-(x - 0.1)), on 1000 points of [0, 3].
x99 = np.linspace(0.0, 3.0, 1000)
y99 = np.where(x99 < 0.1, 1.0, np.exp(-(x99 - 0.1))) + rng.normal(0.0, 0.01, x99.size)
sets[8] = (x8, y8)
sets[9] = (x9, y9)
sets[11] = (x99, y99)
with open(f"{OUT}/levenberg_data_synthetic.csv", "w", newline="") as f:
    f.write(SOURCE + "\n")
    f.write("# call: numpy.random.default_rng(20240502); set 8: x = 0..20 by 0.25, "
            "y = 5 exp(-(x - 8)^2 / (2 2.5^2)) + N(0, 0.1); set 9: x = linspace(0.1, 10, 60), "
            "y = 1 + 9 / (1 + (2 / x)^1.5) + N(0, 0.2); set 11: x = linspace(0, 3, 1000), "
            "y = (1 if x < 0.1 else exp(-(x - 0.1))) + N(0, 0.01)\n")
    w = csv.writer(f, lineterminator="\n")
    w.writerow(["set", "x", "y"])
    for s in (8, 9, 11):
        for x, y in zip(*sets[s]):
            w.writerow([s, repr(float(x)), repr(float(y))])

# case, data set, model, drop, start, patience, stepbound, scalediag
cases = [
    (1, 1, 5, 0, [200.0, 0.1], 100, 100.0, 1),
    (2, 2, 6, 0, [2.0, 3.0, 1.0], 100, 100.0, 1),
    (3, 3, 2, 0, [1.0, 1.5, 0.0], 100, 100.0, 1),
    (4, 3, 2, 1, [1.0, 1.5], 100, 100.0, 1),
    (5, 5, 3, 0, [2.0, -1.0, 0.1], 100, 100.0, 1),
    (6, 6, 4, 0, [60.0, 1.0, 0.1], 100, 100.0, 1),
    (7, 7, 7, 0, [400.0, -2.3, -0.1], 100, 100.0, 1),
    (8, 8, 8, 0, [4.0, 7.0, 2.0], 100, 100.0, 1),
    (9, 9, 9, 0, [8.0, 1.5, 1.0, 0.5], 100, 100.0, 1),
    (10, 9, 9, 1, [8.0, 1.5, 1.0], 100, 100.0, 1),
    (11, 11, 99, 1, [1.0, 1.0], 100, 100.0, 1),
    # The evaluation limit after one step, inside a tight step bound: the
    # point reached depends on the scaling (column norms, or all 1).
    (12, 1, 5, 0, [200.0, 0.1], 1, 0.01, 1),
    (13, 1, 5, 0, [200.0, 0.1], 1, 0.01, 0),
]

rows = []
for case, s, number, drop, start, patience, stepbound, scalediag in cases:
    x, y = sets[s]
    n = len(start)

    def residuals(p):
        return y - model(p, x, number, drop)

    kw = dict(full_output=True, ftol=1e-14, xtol=1e-14, gtol=1e-14, epsfcn=1e-14, factor=stepbound,
              maxfev=patience * (n + 1))
    if scalediag == 0:
        kw["diag"] = np.ones(n)
    p, cov, info, msg, ier = leastsq(residuals, np.array(start), **kw)
    fnorm = float(np.linalg.norm(info["fvec"]))
    padded = list(start) + [float("nan")] * (4 - n)
    fitted = list(p) + [float("nan")] * (4 - n)
    rows.append([case, s, number, drop, n, patience, stepbound, scalediag] + padded + fitted
                + [fnorm, info["nfev"], ier])

with open(f"{OUT}/levenberg_scipy.csv", "w", newline="") as f:
    f.write(SOURCE + "\n")
    f.write("# call: scipy.optimize.leastsq(residuals, start, ftol=1e-14, xtol=1e-14, gtol=1e-14, epsfcn=1e-14, "
            "factor=stepbound, maxfev=patience * (n + 1), diag=ones(n) when scalediag is 0); "
            "fnorm = norm(infodict['fvec'])\n")
    w = csv.writer(f, lineterminator="\n")
    w.writerow(["case", "set", "model", "drop", "n", "patience", "stepbound", "scalediag",
                "s0", "s1", "s2", "s3", "p0", "p1", "p2", "p3", "fnorm", "nfev", "ier"])
    for r in rows:
        w.writerow(["NA" if isinstance(v, float) and np.isnan(v) else (repr(float(v)) if isinstance(v, float) else v)
                    for v in r])
