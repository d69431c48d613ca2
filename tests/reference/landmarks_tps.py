"""Reference values of the thin-plate spline window's computations.

Run by hand from the repository root with Debian's python3-scipy:
    /usr/bin/python3 tests/reference/landmarks_tps.py

From shape: the mean of the 30 configurations of tests/data/shell/gorf.csv
(shapes::gorf.dat, written by tests/reference/landmarks.R); to shape:
specimen 5. Writes tests/data/geometry/landmarks_tps.csv: kind, i, j, value
with
  kind 1: node (i, j) of a 5 x 5 lattice over the landmarks' bounding box
          mapped by scipy.interpolate.RBFInterpolator(from, to,
          kernel="thin_plate_spline", degree=1): j = 2 (5 a + b) - 1 for x,
          j = 2 (5 a + b) for y (a, b = 0..4), i = 0;
  kind 2: the absolute Jacobian determinant by central differences of that
          interpolant (step 1e-3) at the same nodes, j = 5 a + b + 1;
  kind 3: Be[i][j], the upper-left k x k block of numpy.linalg.inv(L),
          L = [[U, 1, x, y], [1', 0], ...] with U(r) = r^2 log r;
  kind 4: eigenvalue i of Be (numpy.linalg.eigh), descending;
  kind 5: component i of the eigenvector of eigenvalue j (descending order);
  kind 6: principal strains at landmark i: j = 1 the larger, 2 the smaller
          singular value of S = (1, a; 0, b) from forward differences (step
          1e-5) of the interpolant, a and b as in the window;
  kind 7: warp scores of specimen i: j = 1, 2 the centred uniform scores at
          theta = 1/2 atan2(2 sum x y, sum x^2 - sum y^2) of the mean shape,
          j = 2 m + 1, 2 m + 2 the x and y scores on partial warp m = 1..k - 3
          (eigenvector of the (m + 3)-th smallest eigenvalue).
"""
import math
import sys

import numpy as np
import scipy
from scipy.interpolate import RBFInterpolator

rows = []
with open("tests/data/shell/gorf.csv") as f:
    for line in f:
        if line.startswith("#") or line.startswith("x1"):
            continue
        rows.append([float(v) for v in line.strip().split(",")])
A = np.array(rows)
M, k = A.shape[0], A.shape[1] // 2
P = A.mean(axis=0).reshape(k, 2)
T = A[4].reshape(k, 2)
f = RBFInterpolator(P, T, kernel="thin_plate_spline", degree=1)
out = []
lo, hi = np.minimum(P.min(axis=0), T.min(axis=0)), np.maximum(P.max(axis=0), T.max(axis=0))
h = 1e-3
for a in range(5):
    for b in range(5):
        x = lo[0] + a / 4 * (hi[0] - lo[0])
        y = lo[1] + b / 4 * (hi[1] - lo[1])
        m = f(np.array([[x, y]]))[0]
        out.append((1, 0, 2 * (5 * a + b) + 1, m[0]))
        out.append((1, 0, 2 * (5 * a + b) + 2, m[1]))
        fx = (f(np.array([[x + h, y]]))[0] - f(np.array([[x - h, y]]))[0]) / (2 * h)
        fy = (f(np.array([[x, y + h]]))[0] - f(np.array([[x, y - h]]))[0]) / (2 * h)
        out.append((2, 0, 5 * a + b + 1, abs(fx[0] * fy[1] - fx[1] * fy[0])))


def U(r2):
    return np.where(r2 > 0, 0.5 * r2 * np.log(np.where(r2 > 0, r2, 1)), 0.0)


D2 = ((P[:, None, :] - P[None, :, :]) ** 2).sum(axis=2)
L = np.zeros((k + 3, k + 3))
L[:k, :k] = U(D2)
L[:k, k] = L[k, :k] = 1
L[:k, k + 1] = L[k + 1, :k] = P[:, 0]
L[:k, k + 2] = L[k + 2, :k] = P[:, 1]
Be = np.linalg.inv(L)[:k, :k]
for i in range(k):
    for j in range(k):
        out.append((3, i + 1, j + 1, Be[i, j]))
lam, G = np.linalg.eigh(Be)
order = np.argsort(-lam)
lam, G = lam[order], G[:, order]
for i in range(k):
    out.append((4, i + 1, 0, lam[i]))
    for j in range(k):
        out.append((5, i + 1, j + 1, G[i, j]))
hs = 1e-5
for l in range(k):
    p = P[l]
    f0 = f(p[None, :])[0]
    d1 = f((p + [hs, 0])[None, :])[0] - f0
    d2 = f((p + [0, hs])[None, :])[0] - f0
    n1 = d1 @ d1
    a = (d1 @ d2) / n1
    b = (d1[0] * d2[1] - d1[1] * d2[0]) / n1
    w = np.linalg.svd(np.array([[1, a], [0, b]]), compute_uv=False)
    out.append((6, l + 1, 1, max(w)))
    out.append((6, l + 1, 2, min(w)))
th = 0.5 * math.atan2(2 * np.sum(P[:, 0] * P[:, 1]), np.sum(P[:, 0] ** 2) - np.sum(P[:, 1] ** 2))
c, s = math.cos(th), math.sin(th)
xp = c * P[:, 0] + s * P[:, 1]
yp = -s * P[:, 0] + c * P[:, 1]
al, ga = np.sum(xp**2), np.sum(yp**2)
root = math.sqrt(al * ga)
S1, S2 = [], []
for r in range(M):
    X = c * A[r, 0::2] + s * A[r, 1::2]
    Y = -s * A[r, 0::2] + c * A[r, 1::2]
    S1.append(np.sum(al * yp * X + ga * xp * Y) / root)
    S2.append(np.sum(-ga * xp * X + al * yp * Y) / root)
S1 = np.array(S1) - np.mean(S1)
S2 = np.array(S2) - np.mean(S2)
for r in range(M):
    out.append((7, r + 1, 1, S1[r]))
    out.append((7, r + 1, 2, S2[r]))
    for m in range(1, k - 2):
        g = G[:, k - 3 - m]
        out.append((7, r + 1, 2 * m + 1, g @ A[r, 0::2]))
        out.append((7, r + 1, 2 * m + 2, g @ A[r, 1::2]))
with open("tests/data/geometry/landmarks_tps.csv", "w") as fo:
    fo.write(f"# source: Python {sys.version.split()[0]}, NumPy {np.__version__}, SciPy {scipy.__version__}\n")
    fo.write("# call: tests/reference/landmarks_tps.py (RBFInterpolator thin_plate_spline degree 1, "
             "numpy.linalg.inv, numpy.linalg.eigh, numpy.linalg.svd)\n")
    fo.write("kind,i,j,value\n")
    for row in out:
        fo.write(f"{row[0]},{row[1]},{row[2]},{row[3]!r}\n")
