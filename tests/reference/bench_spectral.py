# Times SciPy's lombscargle beside bench/timeseries_bench.cpp on the same
# series (t_i = i + 0.4 sin(1.3 i)): the periodogram of 10,000 points at
# 80,000 frequencies, and 1,001 WOSA spectra of 2,000 points (two segments of
# 1,333, oversampling 4, one lombscargle per segment, detrended values).
#   /usr/bin/python3 tests/reference/bench_spectral.py
import time

import numpy as np
import scipy
from scipy.signal import lombscargle


def series(n):
    i = np.arange(1, n + 1, dtype=float)
    t = i + 0.4 * np.sin(1.3 * i)
    y = np.sin(0.05 * t) + 0.5 * np.sin(0.9 * t) + 0.3 * np.sin(2.7 * i * i)
    return t, y


print("scipy", scipy.__version__)
t, y = series(10000)
T = t[-1] - t[0]
f = np.arange(1, 80001) / (8 * T)
t0 = time.perf_counter()
lombscargle(t, y - y.mean(), 2 * np.pi * f)
print(f"lombscargle 10,000 points, 80,000 frequencies: {time.perf_counter() - t0:.3f} s")

t, y = series(2000)
n, n50, ofac = 2000, 2, 4.0
avgdt = (t[-1] - t[0]) / (n - 1)
nseg = int(2.0 * n / (n50 + 1))
df = 1.0 / (ofac * avgdt * nseg)
nfreq = int(1.0 / (2.0 * avgdt) / df + 1.0)
w = 2 * np.pi * np.arange(1, nfreq) * df
rng = np.random.default_rng(1)
t0 = time.perf_counter()
for run in range(1001):
    x = y if run == 0 else rng.standard_normal(n)
    for s in range(n50):
        ofs = (s * nseg) // 2
        ts, xs = t[ofs:ofs + nseg], x[ofs:ofs + nseg]
        xs = xs - np.polyval(np.polyfit(ts, xs, 1), ts)
        lombscargle(ts, xs, w)
print(f"1,001 WOSA spectra (2 x {nseg} points, {nfreq} frequencies): {time.perf_counter() - t0:.3f} s")
