#!/usr/bin/python3
# Peer of the thin-plate-spline case of bench/geometry_bench on walker (X, Y,
# V; tests/data/geometry/gridding_walker.csv): the residuals of the
# least-squares plane interpolated by RBFInterpolator(kernel =
# "thin_plate_spline", degree = 1) on 200 x 200 nodes over the square of side
# 1.05 times the larger extent. Prints the call's elapsed seconds and a checksum.
# Run: /usr/bin/python3 tests/reference/bench_gridding.py
import time
import numpy as np
from scipy.interpolate import RBFInterpolator

rows = [l.split(",") for l in open("tests/data/geometry/gridding_walker.csv") if l[0].isdigit()]
P = np.array([[float(r[1]), float(r[2])] for r in rows])
z = np.array([float(r[3]) for r in rows])
A = np.column_stack([np.ones(len(z)), P])
r = z - A @ np.linalg.lstsq(A, z, rcond=None)[0]
M = N = 200
s = max(1.05 * np.ptp(P[:, 0]), 1.05 * np.ptp(P[:, 1]))
cx = (P[:, 0].min() + P[:, 0].max()) / 2
cy = (P[:, 1].min() + P[:, 1].max()) / 2
j, i = np.meshgrid(np.arange(1, N + 1), np.arange(1, M + 1))
X = np.column_stack([(cx - s / 2 + (j - 1) * s / (N - 1)).ravel(), (cy - s / 2 + (M - i) * s / (M - 1)).ravel()])
t = time.perf_counter()
e = RBFInterpolator(P, r, kernel="thin_plate_spline", degree=1)(X)
print(time.perf_counter() - t, e.sum())
