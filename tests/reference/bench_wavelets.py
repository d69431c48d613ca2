# Times the NumPy transcriptions beside bench/timeseries_bench.cpp: the Morlet
# transform with its level of 65,535 values (numpy.fft, J = 224), the weighted
# wavelet Z-transform of 2,000 uneven points (t_i = i + 0.4 sin(1.3 i), every
# cell vectorised over the points) and the point-event spectrum of 1,000
# events with 1,000 uniform simulations (each vectorised over the periods).
#   /usr/bin/python3 tests/reference/bench_wavelets.py [morlet|wwz|points]
import math
import os
import sys
import time

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wavelets import cwt, wwz  # noqa: E402


def series(n):
    i = np.arange(1, n + 1, dtype=float)
    return np.sin(0.05 * i) + 0.5 * np.sin(0.9 * i) + 0.3 * np.sin(2.7 * i * i)


def resultants(x, periods, T):
    m = np.trunc(T / periods)
    w0 = (T - m * periods) * 2 * math.pi / periods
    phi = np.fmod(2 * math.pi * x[None, :] / periods[:, None], 2 * math.pi)
    w = np.where(w0[:, None] > phi, (m / (m + 1))[:, None], 1.0)
    sw = w.sum(axis=1)
    S = (w * np.sin(phi)).sum(axis=1) / sw
    C = (w * np.cos(phi)).sum(axis=1) / sw
    return np.sqrt(S * S + C * C)


which = sys.argv[1] if len(sys.argv) > 1 else "all"
if which in ("all", "morlet"):
    y = series(65535)
    t0 = time.perf_counter()
    J, npad, scales, periods, coi, level, W = cwt(y, 0, 6.0, 0.0)
    power = np.abs(W) ** 2
    sig = power / 4 / (level * 5.991)[:, None]
    print(f"Morlet 65,535 values, J = {J}: {time.perf_counter() - t0:.2f} s")
if which in ("all", "wwz"):
    i = np.arange(1, 2001, dtype=float)
    t = i + 0.4 * np.sin(1.3 * i)
    x = series(2000)
    T = t[-1] - t[0]
    tau = t[0] + np.arange(401) * T / 400
    tau = tau[tau <= t[-1]]
    freq = 1 / T + np.arange(1001) * (100 / T - 1 / T) / 1000
    t0 = time.perf_counter()
    wwz(t, x, tau, freq)
    print(f"WWZ 2,000 points: {time.perf_counter() - t0:.2f} s")
if which in ("all", "points"):
    t = 1 + np.arange(1000) + 0.4 * np.sin(1.3 * (1 + np.arange(1000)))
    x = t - t[0]
    T = x[-1]
    d = np.mean(np.diff(t))
    periods = d + np.arange(1, 501) * (T / 3 - d) / 500
    rng = np.random.default_rng(1)
    t0 = time.perf_counter()
    R = resultants(x, periods, T)
    sims = np.empty((1000, 500))
    for s in range(1000):
        sims[s] = resultants(T * rng.uniform(size=1000), periods, T)
    level = np.sort(sims, axis=0)[949]
    print(f"point spectrum 1,000 events, 1,000 simulations: {time.perf_counter() - t0:.2f} s")
