# REDFIT spectrum references from SciPy: for the cases 1 (sunspot.year) and 3
# (lynx on uneven times) of tests/data/timeseries/series.csv, each of the five
# data windows and 1, 2 and 3 segments (oversampling 2, highest frequency the
# mean Nyquist frequency), gxx[k] for k >= 2 is 2 / (n50 nseg df ofac) times
# the sum over segments of lombscargle(t, w * detrended x, 2 pi (k - 1) df).
# Run with /usr/bin/python3 from the repository root.
import numpy as np
import scipy
from scipy.signal import lombscargle

rows = np.genfromtxt("tests/data/timeseries/series.csv", delimiter=",", skip_header=3,
                     names=["case", "time", "value"])
OFAC = 2.0


def weights(t, iwin):
    n = len(t)
    jeff = n * (t - t[0]) / (t[-1] - t[0])
    fac1 = n / 2.0 - 0.5
    fac2 = 1.0 / (n / 2.0 + 0.5)
    if iwin == 0:
        w = np.ones(n)
    elif iwin == 1:
        w = 1.0 - ((jeff - fac1) * fac2) ** 2
    elif iwin == 2:
        w = 0.5 * (1.0 - np.cos(2 * np.pi * jeff / (n - 1)))
    elif iwin == 3:
        w = 1.0 - np.abs((jeff - fac1) * fac2)
    else:
        w = (0.4243801 - 0.4973406 * np.cos(2 * np.pi * jeff / (n - 1))
             + 0.0782793 * np.cos(4 * np.pi * jeff / (n - 1)))
    return w * np.sqrt(n / np.sum(w * w))


with open("tests/data/timeseries/redfit_scipy.csv", "w") as out:
    out.write("# source: SciPy %s, NumPy %s\n" % (scipy.__version__, np.__version__))
    out.write("# call: sum over segments of scipy.signal.lombscargle(t, w * detrended x, 2*pi*f), see tests/reference/redfit.py\n")
    out.write("case,iwin,n50,k,f,gxx\n")
    for case in (1, 3):
        sel = rows[(rows["case"] == case) & ~np.isnan(rows["value"])]
        order = np.argsort(sel["time"], kind="stable")
        t = sel["time"][order].astype(float)
        x = sel["value"][order].astype(float)
        x = x - x.mean()
        n = len(t)
        avgdt = (t[-1] - t[0]) / (n - 1)
        for n50 in (1, 2, 3):
            nseg = int(2.0 * n / (n50 + 1))
            df = 1.0 / (OFAC * avgdt * nseg)
            nfreq = int(1.0 / (2.0 * avgdt) / df + 1.0)
            f = np.arange(1, nfreq) * df
            for iwin in range(5):
                g = np.zeros(nfreq - 1)
                for s in range(n50):
                    ofs = (s * nseg) // 2
                    ts = t[ofs:ofs + nseg]
                    xs = x[ofs:ofs + nseg]
                    slope, icept = np.polyfit(ts, xs, 1)
                    xs = (xs - (slope * ts + icept)) * weights(ts, iwin)
                    g += lombscargle(ts, xs, 2 * np.pi * f)
                g *= 2.0 / (n50 * nseg * df * OFAC)
                for k in range(nfreq - 1):
                    out.write("%d,%d,%d,%d,%.17g,%.17g\n" % (case, iwin, n50, k + 2, f[k], g[k]))
