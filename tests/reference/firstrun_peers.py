# The peers of bench/firstrun.cpp: one computation in a fresh process, timed
# from its call, printed in seconds.
#   /usr/bin/python3 tests/reference/firstrun_peers.py euclidean <file>   SciPy pdist
#   /usr/bin/python3 tests/reference/firstrun_peers.py open <file>        pandas read_csv
#   /usr/bin/python3 tests/reference/firstrun_peers.py fft <file>         numpy.fft.fft
#   /usr/bin/python3 tests/reference/firstrun_peers.py write <dir>        writes the input files
# R's eigen(symmetric = TRUE) is timed by firstrun_eigen.R.
import os
import sys
import time

what, path = sys.argv[1], sys.argv[2]
if what == "write":
    # numlib_bench_dist.bin: 2000 x 50 whole numbers 0..20 column by column
    # (values of the same range as the numlib benchmark's), and the 100,000 x 50
    # tab-separated text of bench_textimport.py.
    import numpy as np
    rng = np.random.default_rng(2)
    rng.integers(0, 21, size=(50, 2000)).astype("<f8").tofile(os.path.join(path, "numlib_bench_dist.bin"))
    # S = X'X / n of normal X, 1000 x 1000 column by column, and 2^20 complex values.
    x = rng.standard_normal((1000, 1000))
    (x.T @ x / 1000).T.astype("<f8").tofile(os.path.join(path, "eigen1000.bin"))
    (rng.random(2 * (1 << 20)) - 0.5).astype("<f8").tofile(os.path.join(path, "fft2pow20.bin"))
    x = 12345
    with open(os.path.join(path, "orvo_bench_textimport.txt"), "w", newline="\n") as f:
        for _ in range(100_000):
            cells = []
            for _ in range(50):
                x = (x * 1103515245 + 12345) & 0xFFFFFFFF
                cells.append(f"{(x >> 8) % 100000}.{(x >> 4) % 100}")
            f.write("\t".join(cells) + "\n")
elif what == "euclidean":
    import numpy as np
    from scipy.spatial.distance import pdist
    x = np.fromfile(path, dtype="<f8").reshape(50, 2000).T.copy()
    t0 = time.perf_counter()
    d = pdist(x, "euclidean")
    print(f"{time.perf_counter() - t0:.4f}")
elif what == "fft":
    import numpy as np
    v = np.fromfile(path, dtype="<f8")
    z = v[0::2] + 1j * v[1::2]
    t0 = time.perf_counter()
    f = np.fft.fft(z)
    print(f"{time.perf_counter() - t0:.4f}")
elif what == "open":
    import pandas as pd
    t0 = time.perf_counter()
    frame = pd.read_csv(path, sep="\t", header=None)
    print(f"{time.perf_counter() - t0:.4f}")
