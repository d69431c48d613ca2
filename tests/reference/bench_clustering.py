# The peer timing of `clustering_timing kmeans` (bench/clustering_timing.cpp):
# scikit-learn's KMeans with Lloyd's algorithm from rows 1..K, one start,
# tolerance 0, on the same binary table. Threads through OMP_NUM_THREADS.
#   /usr/bin/python3 tests/reference/bench_clustering.py kmeans FILE ROWS COLS K
import sys
import time

import numpy as np
from sklearn.cluster import KMeans

what, file, rows, cols = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
x = np.fromfile(file, dtype="<f8").reshape(rows, cols)
if what == "kmeans":
    k = int(sys.argv[5])
    t = time.perf_counter()
    km = KMeans(n_clusters=k, init=x[:k], n_init=1, algorithm="lloyd", tol=0, max_iter=1000000).fit(x)
    print("kmeans %d x %d: %.3f s, WGSS %.17g, %d passes" % (rows, cols, time.perf_counter() - t, km.inertia_,
                                                              km.n_iter_))
