# The peer timings of bench/clustering_timing.cpp on the same binary table, on
# one thread (threadpoolctl limits the BLAS and OpenMP pools):
#   kmeans FILE ROWS COLS K   scikit-learn's KMeans with Lloyd's algorithm from
#                             rows 1..K, one start, tolerance 0
#   euclidean FILE ROWS COLS  SciPy's pdist (the condensed half)
#   pca FILE ROWS COLS        scikit-learn's PCA with every component
#   /usr/bin/python3 tests/reference/bench_clustering.py CASE FILE ROWS COLS [K]
# tests/reference/bench_largetables.sh runs the three cases in pairs.
# Prints the seconds, a check figure and the peak resident size.
import resource
import sys
import time

import numpy as np
from threadpoolctl import threadpool_limits

what, file, rows, cols = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
x = np.fromfile(file, dtype="<f8").reshape(rows, cols)
with threadpool_limits(limits=1):
    t = time.perf_counter()
    if what == "kmeans":
        from sklearn.cluster import KMeans

        k = int(sys.argv[5])
        km = KMeans(n_clusters=k, init=x[:k], n_init=1, algorithm="lloyd", tol=0, max_iter=1000000).fit(x)
        check = "WGSS %.17g, %d passes" % (km.inertia_, km.n_iter_)
    elif what == "euclidean":
        from scipy.spatial.distance import pdist

        d = pdist(x, "euclidean")
        check = "check %.17g" % (d[rows - 2] + d[0])
    elif what == "pca":
        from sklearn.decomposition import PCA

        p = PCA().fit(x)
        check = "check %.17g" % p.explained_variance_[0]
    else:
        sys.exit("unknown case " + what)
    seconds = time.perf_counter() - t
peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0
print("%s %d x %d: %.4f s, %s, peak %.1f MB" % (what, rows, cols, seconds, check, peak))
