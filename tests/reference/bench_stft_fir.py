# Times the peers of the spectrogram and FIR filter benchmarks in
# bench/timeseries_bench.cpp on the same series,
# x_i = sin(0.05 i) + 0.5 sin(0.9 i) + 0.3 sin(2.7 i^2):
# scipy.signal.stft of 16,384 values with a Hanning window of 1024 points,
# noverlap 1023 and nfft 4096 (one segment per sample), and numpy.convolve of
# 1,000,000 values with 255 taps ('same').
#   /usr/bin/python3 tests/reference/bench_stft_fir.py [stft|convolve] [repeats]
import sys
import time

import numpy as np
from scipy import signal


def series(n):
    i = np.arange(1, n + 1, dtype=float)
    return np.sin(0.05 * i) + 0.5 * np.sin(0.9 * i) + 0.3 * np.sin(2.7 * i * i)


def best(f, repeats):
    times = []
    for _ in range(repeats):
        t0 = time.perf_counter()
        f()
        times.append(time.perf_counter() - t0)
    return min(times), sorted(times)[len(times) // 2]


def main():
    which = sys.argv[1] if len(sys.argv) > 1 else "all"
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    if which in ("all", "stft"):
        x = series(16384)
        f = lambda: signal.stft(x, window="hann", nperseg=1024, noverlap=1023, nfft=4096)
        lo, med = best(f, repeats)
        print(f"stft 16384 hann 1024: min {lo * 1e3:.1f} ms, median {med * 1e3:.1f} ms")
    if which in ("all", "convolve"):
        x = series(1_000_000)
        h = signal.remez(255, [0, 0.1, 0.12, 0.5], [1, 0], weight=[1, 5], fs=1)
        lo, med = best(lambda: np.convolve(x, h, "same"), repeats)
        print(f"convolve 1e6 x 255: min {lo * 1e3:.1f} ms, median {med * 1e3:.1f} ms")


if __name__ == "__main__":
    main()
