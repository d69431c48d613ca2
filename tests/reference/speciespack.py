# Reference data and fits for species packing: 20 taxa along a gradient of 60
# sites (0 to 100), Gaussian mean responses with optima inside the gradient and
# Poisson noise (numpy RandomState(42)); each
# taxon fitted by scipy.optimize.curve_fit (method "lm", MINPACK) with the model
# a exp(-(x - u)^2 / (2 t^2)) from the weighted-averaging start (a the largest
# abundance, u the abundance-weighted mean, t the root mean square distance of
# the presences from u). Writes speciespack_data.csv (gradient, taxa) and
# speciespack_fit.csv (taxon, a, u, |t|, R^2).
# Also expint.csv: scipy.special.exp1 on x from 1e-6 to 50.
#   /usr/bin/python3 tests/reference/speciespack.py   (from the repository root)
import sys

import numpy as np
import scipy
from scipy.optimize import curve_fit
from scipy.special import exp1

out = "tests/data/diversity/"
rng = np.random.RandomState(42)
x = np.sort(rng.uniform(0.0, 100.0, 60)).round(3)
taxa = []
for j in range(20):
    a, u, t = rng.uniform(5, 60), rng.uniform(5, 95), rng.uniform(5, 25)
    taxa.append(rng.poisson(a * np.exp(-(x - u) ** 2 / (2 * t * t))).astype(float))
Y = np.column_stack(taxa)
header = "# %s\n" % ("numpy %s, scipy %s, Python %s" % (np.__version__, scipy.__version__, sys.version.split()[0]))
with open(out + "speciespack_data.csv", "w") as f:
    f.write(header)
    for i in range(60):
        f.write(",".join(["%r" % x[i]] + ["%g" % v for v in Y[i]]) + "\n")


def model(x, a, u, t):
    return a * np.exp(-(x - u) ** 2 / (2 * t * t))


with open(out + "speciespack_fit.csv", "w") as f:
    f.write(header.rstrip() + "; curve_fit(method='lm'); taxon,a,u,t,R2\n")
    for j in range(20):
        y = Y[:, j]
        a0 = y.max()
        u0 = (x * y).sum() / y.sum()
        pres = y > 0
        t0 = np.sqrt(((x[pres] - u0) ** 2).sum() / pres.sum())
        p, _ = curve_fit(model, x, y, p0=[a0, u0, t0], method="lm", maxfev=100000, ftol=1e-15, xtol=1e-15,
                         gtol=1e-15)
        r2 = 1 - ((y - model(x, *p)) ** 2).sum() / ((y - y.mean()) ** 2).sum()
        f.write("%d,%r,%r,%r,%r\n" % (j + 1, p[0], p[1], abs(p[2]), r2))

with open(out + "expint.csv", "w") as f:
    f.write("# scipy.special.exp1 (scipy %s); x,E1\n" % scipy.__version__)
    for v in np.concatenate([np.geomspace(1e-6, 1, 25), np.linspace(1.05, 50, 40)]):
        f.write("%r,%r\n" % (v, exp1(v)))
