#!/usr/bin/python3
# Thin-plate spline and multiquadric gridding references on jura.pred (Xloc,
# Yloc, Ni; tests/data/geometry/gridding_jura_points.csv): the trend plane by
# numpy.linalg.lstsq, the residuals interpolated by
# scipy.interpolate.RBFInterpolator(kernel = "thin_plate_spline" | "linear",
# degree = 1) on a grid of M = 12 rows and N = 15 columns over the square of
# side 1.05 times the larger extent centred on the bounding box (node (i, j) at
# x = minx + (j - 1) s / (N - 1), y = miny + (M - i) s / (M - 1)), plus the
# trend at the node; and the leave-one-out estimates by n refits.
# Run: /usr/bin/python3 tests/reference/gridding.py   (after gridding.R)
import os
import numpy as np
import scipy
from scipy.interpolate import RBFInterpolator

here = os.path.join(os.path.dirname(__file__), "..", "data", "geometry")
rows = [l.split(",") for l in open(os.path.join(here, "gridding_jura_points.csv")) if l[0].isdigit()]
P = np.array([[float(r[1]), float(r[2])] for r in rows])
z = np.array([float(r[3]) for r in rows])
n = len(z)
A = np.column_stack([np.ones(n), P])
b = np.linalg.lstsq(A, z, rcond=None)[0]
r = z - A @ b
M, N = 12, 15
s = max(1.05 * np.ptp(P[:, 0]), 1.05 * np.ptp(P[:, 1]))
cx = (P[:, 0].min() + P[:, 0].max()) / 2
cy = (P[:, 1].min() + P[:, 1].max()) / 2
minx, miny = cx - s / 2, cy - s / 2
nodes = [(i, j, minx + (j - 1) * s / (N - 1), miny + (M - i) * s / (M - 1))
         for i in range(1, M + 1) for j in range(1, N + 1)]
X = np.array([[q[2], q[3]] for q in nodes])
with open(os.path.join(here, "gridding_jura.csv"), "w") as f:
    f.write("# jura.pred Ni: kind 1 the trend (b0, b1, b2); kind 2 grid (kernel 0 thin-plate spline, 1 linear;\n")
    f.write("# i, j, residual estimate, value with trend); kind 3 leave-one-out (kernel, point, estimate with trend)\n")
    f.write("# RBFInterpolator(P, r, kernel = ..., degree = 1) on 12 x 15 nodes; n refits for kind 3\n")
    f.write("# source: NumPy %s, SciPy %s (tests/reference/gridding.py)\n" % (np.__version__, scipy.__version__))
    f.write("kind,a,b,c,d,e\n")
    f.write("1,0,%.17g,%.17g,%.17g,0\n" % tuple(b))
    for kernel, name in enumerate(["thin_plate_spline", "linear"]):
        est = RBFInterpolator(P, r, kernel=name, degree=1)(X)
        for q, e in zip(nodes, est):
            f.write("2,%d,%d,%d,%.17g,%.17g\n" % (kernel, q[0], q[1], e, e + b[0] + b[1] * q[2] + b[2] * q[3]))
        for k in range(n):
            keep = np.arange(n) != k
            e = RBFInterpolator(P[keep], r[keep], kernel=name, degree=1)(P[k:k + 1])[0]
            f.write("3,%d,%d,%.17g,0,0\n" % (kernel, k + 1, e + b[0] + b[1] * P[k, 0] + b[2] * P[k, 1]))
