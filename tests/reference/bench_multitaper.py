# Times the peers of the multitaper and Walsh benchmarks in
# bench/timeseries_bench.cpp on the same series,
# x_i = sin(0.05 i) + 0.5 sin(0.9 i) + 0.3 sin(2.7 i^2):
# nitime's adaptive multitaper spectrum of 50,000 values (NW 3, FFT length
# 65,536) and a NumPy fast Walsh-Hadamard transform of 2^20 values (x > 0 as
# 1, else 0) put in sequency order with its sequency powers.
#   /usr/bin/python3 tests/reference/bench_multitaper.py [multitaper|walsh] [repeats]
import sys
import time

import numpy as np


def series(n):
    i = np.arange(1, n + 1, dtype=float)
    return np.sin(0.05 * i) + 0.5 * np.sin(0.9 * i) + 0.3 * np.sin(2.7 * i * i)


def walsh_spectrum(v):
    n = v.size
    a = np.trunc(2.0 * v - 1.0).astype(np.int64)
    h = 1
    while h < n:
        a = a.reshape(-1, 2, h)
        a = np.stack((a[:, 0, :] + a[:, 1, :], a[:, 0, :] - a[:, 1, :]), axis=1).reshape(n)
        h *= 2
    bits = n.bit_length() - 1
    w = np.arange(n)
    g = w ^ (w >> 1)
    rev = np.zeros(n, dtype=np.int64)
    for b in range(bits):
        rev |= ((g >> b) & 1) << (bits - 1 - b)
    y = a[rev] / n
    p = np.empty(n // 2 + 1)
    p[0] = y[0] ** 2
    p[1:-1] = y[1:-1:2] ** 2 + y[2:-1:2] ** 2
    p[-1] = y[-1] ** 2
    return p


which = sys.argv[1] if len(sys.argv) > 1 else "both"
repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 3
if which in ("both", "multitaper"):
    import nitime
    from nitime.algorithms import multi_taper_psd

    x = series(50000)
    t0 = time.perf_counter()
    for _ in range(repeats):
        multi_taper_psd(x - x.mean(), Fs=1.0, NW=3, adaptive=True, jackknife=False, NFFT=65536)
    print(f"nitime {nitime.__version__} multi_taper_psd adaptive, 50,000 values: "
          f"{(time.perf_counter() - t0) / repeats:.3f} s")
if which in ("both", "walsh"):
    v = (series(1 << 20) > 0).astype(float)
    t0 = time.perf_counter()
    for _ in range(repeats):
        walsh_spectrum(v)
    print(f"numpy {np.__version__} fast Walsh-Hadamard, 2^20 values: {(time.perf_counter() - t0) / repeats:.3f} s")
