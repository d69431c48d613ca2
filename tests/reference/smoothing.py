#!/usr/bin/python3
# Smoothing-spline references from SciPy: make_smoothing_spline(x, y,
# w = 1/s^2, lam) on 30 points (x_i = i + 0.3 sin i, y_i = sin(0.37 i) +
# cos(1.3 i), s_i = 0.2 + 0.05 (i mod 3)), lam solved by brentq so that the
# weighted residual sum sum(((y - f(x))/s)^2) equals T = 3, 10 and 20; the
# fitted values at the data.
# Run: /usr/bin/python3 tests/reference/smoothing.py   (from the repository root)
import numpy as np
import scipy
from scipy.interpolate import make_smoothing_spline
from scipy.optimize import brentq

i = np.arange(1, 31)
x = i + 0.3 * np.sin(i)
y = np.sin(0.37 * i) + np.cos(1.3 * i)
s = 0.2 + 0.05 * (i % 3)
w = 1 / s**2


def rss(loglam):
    f = make_smoothing_spline(x, y, w=w, lam=np.exp(loglam))(x)
    return np.sum(w * (y - f) ** 2)


with open("tests/data/model/smoothing_scipy.csv", "w") as out:
    out.write("# make_smoothing_spline(x, y, w = 1/s^2, lam): kind 0 data (i, x, y, s); kind 1 (T, lam, i, fitted)\n")
    out.write("# lam by brentq on log(lam) to sum(w (y - f)^2) = T within 1e-12 relative\n")
    out.write("# source: NumPy %s, SciPy %s (tests/reference/smoothing.py)\n" % (np.__version__, scipy.__version__))
    out.write("kind,a,b,c,d\n")
    for k in range(30):
        out.write("0,%d,%.17g,%.17g,%.17g\n" % (k + 1, x[k], y[k], s[k]))
    for T in (3.0, 10.0, 20.0):
        loglam = brentq(lambda L: rss(L) - T, -20, 20, xtol=1e-14, rtol=1e-15)
        lam = np.exp(loglam)
        f = make_smoothing_spline(x, y, w=w, lam=lam)(x)
        assert abs(np.sum(w * (y - f) ** 2) - T) < 1e-9 * T
        for k in range(30):
            out.write("1,%.17g,%.17g,%d,%.17g\n" % (T, lam, k + 1, f[k]))
