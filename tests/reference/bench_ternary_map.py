# Peer timing for the ternary gridded map: a linear RBF spline with a linear
# trend through n distinct compositions, evaluated at the 69 x 80 grid nodes.
# Usage: /usr/bin/python3 tests/reference/bench_ternary_map.py N
import sys
import numpy as np
from scipy.interpolate import RBFInterpolator

n = int(sys.argv[1])
rng = np.random.default_rng(13)
abc = rng.uniform(0.02, 1.0, size=(n, 3))
z = np.sin(6 * abc[:, 0]) + abc[:, 1] * abc[:, 2]
s = np.sqrt(3.0) / 2
S = abc.sum(axis=1)
pts = np.column_stack([(abc[:, 0] / 2 + abc[:, 2]) / S, s * abc[:, 0] / S])
q, p = np.meshgrid(np.arange(80) / 79, (68 - np.arange(69)) * s / 68)
grid = RBFInterpolator(pts, z, kernel="linear", degree=1)(np.column_stack([q.ravel(), p.ravel()]))
print(grid.sum())
