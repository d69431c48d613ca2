#!/usr/bin/python3
"""Reference values for the special functions, the Kolmogorov tail, the normal
plotting positions, and skewness and kurtosis, from SciPy.

Run by hand from the repository root with the Debian interpreter:
    /usr/bin/python3 tests/reference/numlib_specfun.py
Reads tests/data/numlib/faithful.csv (written by numlib_descstat.R); writes
tests/data/numlib/{lngamma,gammainc,incbeta,erfc,besseli,fresnel,kolmogorov,
normplotpos,descstat_scipy}.csv
"""

import os
import sys

import numpy as np
import scipy
from scipy import special, stats

OUT = "tests/data/numlib"
SOURCE = "# source: SciPy %s, NumPy %s, Python %s" % (scipy.__version__, np.__version__, sys.version.split()[0])


def write(name, call, columns, rows):
    with open(os.path.join(OUT, name), "w") as f:
        f.write(SOURCE + "\n")
        f.write("# call: " + call + "\n")
        f.write(",".join(columns) + "\n")
        for row in rows:
            f.write(",".join(repr(float(v)) for v in row) + "\n")


# Log-gamma.
xs = [1e-3, 0.01, 0.1, 0.25, 0.5, 0.9, 1.0, 1.5, 2.0, 2.5, 3.0, 4.2, 5.0, 7.3, 10.0, 15.5, 20.0, 33.3,
      50.0, 100.0, 171.5, 250.0, 500.0, 1000.0]
write("lngamma.csv", "scipy.special.gammaln(x)", ["x", "lngamma"], [(x, special.gammaln(x)) for x in xs])

# Regularised incomplete gamma functions: a grid of shapes and of x relative to a,
# the switch x = a + 1, and large shapes around their mean.
rows = []
for a in [0.1, 0.5, 1.0, 1.5, 2.0, 5.0, 10.0, 30.0, 100.0]:
    xset = {a + 1.0, 0.5, 3.0}
    for f in [0.01, 0.1, 0.5, 0.8, 1.0, 1.2, 1.5, 2.0, 3.0, 5.0]:
        xset.add(a * f)
    for x in sorted(xset):
        rows.append((a, x))
for a in [500.0, 1000.0, 1500.0, 2000.0, 5000.0]:
    sd = np.sqrt(a)
    for k in [-4.0, -2.0, -1.0, 0.0, 1.0, 2.0, 4.0]:
        rows.append((a, a + k * sd))
    rows.append((a, a + 1.0))
rows.append((1000.0, 1001.0))
rows.append((1500.0, 1500.0))
rows.append((10.0, 1500.0))
write("gammainc.csv", "scipy.special.gammainc(a, x), scipy.special.gammaincc(a, x)", ["a", "x", "p", "q"],
      [(a, x, special.gammainc(a, x), special.gammaincc(a, x)) for a, x in rows])

# Regularised incomplete beta function.
rows = []
for a in [0.5, 1.0, 2.0, 5.0, 10.0, 50.0]:
    for b in [0.5, 1.0, 3.0, 10.0, 50.0]:
        for x in [0.0, 0.01, 0.1, 0.3, 0.5, 0.7, 0.9, 0.99, 1.0]:
            rows.append((a, b, x, special.betainc(a, b, x)))
write("incbeta.csv", "scipy.special.betainc(a, b, x)", ["a", "b", "x", "i"], rows)

# Complementary error function.
xs = [-4.0, -3.0, -2.0, -1.0, -0.5, -0.1, 0.0, 0.1, 0.3, 0.5, 0.8, 1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0,
      8.0, 10.0, 15.0, 20.0]
write("erfc.csv", "scipy.special.erfc(x)", ["x", "erfc"], [(x, special.erfc(x)) for x in xs])

# Logarithms of the modified Bessel functions, on both sides of 3.75.
xs = [0.01, 0.1, 0.5, 1.0, 2.0, 3.0, 3.7, 3.749, 3.75, 3.751, 3.8, 5.0, 10.0, 30.0, 100.0, 700.0, 1000.0]
write("besseli.csv", "log(scipy.special.i0e(x)) + x, log(scipy.special.i1e(x)) + x", ["x", "lni0", "lni1"],
      [(x, np.log(special.i0e(x)) + x, np.log(special.i1e(x)) + x) for x in xs])

# Fresnel integrals, on both sides of 1.5.
xs = [-3.0, -1.5, -0.7, 0.0, 1e-16, 0.05, 0.1, 0.5, 1.0, 1.2, 1.49, 1.5, 1.51, 2.0, 2.5, 3.0, 5.0, 10.0, 30.0]
rows = []
for x in xs:
    s, c = special.fresnel(x)
    rows.append((x, s, c))
write("fresnel.csv", "scipy.special.fresnel(x) -> (s, c)", ["x", "s", "c"], rows)

# Kolmogorov distribution tail.
xs = [0.23, 0.25, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.2, 1.36, 1.5, 2.0, 2.5, 3.0, 4.0]
write("kolmogorov.csv", "scipy.special.kolmogorov(x)", ["x", "q"], [(x, special.kolmogorov(x)) for x in xs])

# Order-statistic medians of the uniform distribution used by probability plots.
rows = []
for n in [1, 2, 3, 5, 10, 57]:
    osm, _ = stats.probplot(np.arange(n, dtype=float), dist=stats.uniform, fit=False)
    for i, m in enumerate(osm, start=1):
        rows.append((n, i, m))
write("normplotpos.csv", "scipy.stats.probplot(range(n), dist=scipy.stats.uniform, fit=False)[0] (order statistic medians)",
      ["n", "i", "pos"], rows)

# Sample skewness and excess kurtosis of faithful$eruptions.
data = np.loadtxt(os.path.join(OUT, "faithful.csv"), delimiter=",", comments="#", skiprows=3, usecols=0)
write("descstat_scipy.csv",
      "x = faithful$eruptions (faithful.csv); scipy.stats.skew(x, bias=False), scipy.stats.kurtosis(x, bias=False)",
      ["n", "skew", "kurt"], [(len(data), stats.skew(data, bias=False), stats.kurtosis(data, bias=False))])
