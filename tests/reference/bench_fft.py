# Times numpy.fft.fft on 2^20 complex values, beside BM_fft2pow20 in
# bench/numlib_bench.cpp: /usr/bin/python3 tests/reference/bench_fft.py [reps]
import statistics
import sys
import time

import numpy as np

reps = int(sys.argv[1]) if len(sys.argv) > 1 else 7
rng = np.random.default_rng(1)
n = 2 ** 20
z = (rng.random(n) - 0.5) + 1j * (rng.random(n) - 0.5)
times = []
for _ in range(reps):
    t0 = time.perf_counter()
    np.fft.fft(z)
    times.append(time.perf_counter() - t0)
print("numpy", np.__version__)
print(f"numpy.fft.fft(2^20): min {min(times):.4f} s, median {statistics.median(times):.4f} s")
