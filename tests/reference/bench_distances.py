# Times SciPy's pdist on the matrix of the distance benchmark, beside
# BM_euclidean2000x50 and BM_braycurtis2000x50 (bench/numlib_distance_bench.cpp):
#   (cd <dir> && <build>/bench/numlib_bench --benchmark_filter='euclid|bray')
#   /usr/bin/python3 tests/reference/bench_distances.py <dir> [reps]
# The benchmark writes numlib_bench_dist.bin, 2000 x 50 doubles column by column.
import os
import statistics
import sys
import time

import numpy as np
import scipy
from scipy.spatial.distance import pdist

d = sys.argv[1] if len(sys.argv) > 1 else "."
reps = int(sys.argv[2]) if len(sys.argv) > 2 else 7
x = np.fromfile(os.path.join(d, "numlib_bench_dist.bin"), dtype="<f8").reshape(50, 2000).T.copy()


def time_of(f):
    t = []
    for _ in range(reps):
        t0 = time.perf_counter()
        f()
        t.append(time.perf_counter() - t0)
    return min(t), statistics.median(t)


print("scipy", scipy.__version__, "numpy", np.__version__)
for name in ("euclidean", "braycurtis"):
    lo, med = time_of(lambda: pdist(x, name))
    print(f"pdist(x, '{name}'): min {lo:.4f} s, median {med:.4f} s")
