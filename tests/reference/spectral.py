# Lomb periodogram references from SciPy: for each case of
# tests/data/timeseries/series.csv the pairs are prepared as the periodogram
# window does (mean removed, sorted by time, least-squares line removed), then
# power_i = lombscargle(t, y - mean(y), 2 pi f_i) / var(y, ddof=1) at
# f_i = i / (8 T), i = 1..8n. Run with /usr/bin/python3 from the repository root.
import numpy as np
import scipy
from scipy.signal import lombscargle

rows = np.genfromtxt("tests/data/timeseries/series.csv", delimiter=",", skip_header=3,
                     names=["case", "time", "value"])
with open("tests/data/timeseries/lomb_scipy.csv", "w") as out:
    out.write("# source: SciPy %s, NumPy %s\n" % (scipy.__version__, np.__version__))
    out.write("# call: scipy.signal.lombscargle(t, y - y.mean(), 2*pi*f) / y.var(ddof=1), see tests/reference/spectral.py\n")
    out.write("case,i,f,power\n")
    for case in (1, 2, 3):
        sel = rows[(rows["case"] == case) & ~np.isnan(rows["value"])]
        t = sel["time"].astype(float)
        y = sel["value"].astype(float)
        y = y - y.mean()
        order = np.argsort(t, kind="stable")
        t, y = t[order], y[order]
        slope, icept = np.polyfit(t, y, 1)
        y = y - (slope * t + icept)
        n = len(t)
        T = t.max() - t.min()
        nout = int(0.5 * 8 * 2 * n)
        f = np.arange(1, nout + 1) / (8 * T)
        p = lombscargle(t, y - y.mean(), 2 * np.pi * f) / y.var(ddof=1)
        for i in range(nout):
            out.write("%d,%d,%.17g,%.17g\n" % (case, i + 1, f[i], p[i]))
