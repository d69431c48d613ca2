# Reference surfaces for the ternary maps. Run once from the repository root
# with /usr/bin/python3; writes tests/data/plots/ternary_points.csv (40 random
# compositions with a fourth value; rows 39 and 40 repeat the positions of
# rows 3 and 7 with other values) and tests/data/plots/ternary_grid_scipy.csv
# (every node of the 69 x 80 grid: the linear RBF spline with a linear trend
# by scipy.interpolate.RBFInterpolator at nodes inside the triangle, coincident
# points merged by their mean first, and the density sum of the Gaussian
# kernels of bandwidth 0.08 divided by pi h^2).
import numpy as np
import scipy
from scipy.interpolate import RBFInterpolator

rng = np.random.default_rng(20261214)
abc = rng.uniform(0.05, 1.0, size=(38, 3))
z = rng.uniform(-5.0, 20.0, size=38)
abc = np.vstack([abc, 2.0 * abc[2], 4.0 * abc[6]])
z = np.concatenate([z, [z[2] + 4.0, z[6] - 6.0]])

s = np.sqrt(3.0) / 2
S = abc.sum(axis=1)
x = (abc[:, 0] / 2 + abc[:, 2]) / S
y = s * abc[:, 0] / S

# Merge coincident positions into the first by the mean value.
keys, pts, vals = {}, [], []
for i in range(len(x)):
    k = (x[i], y[i])
    if k in keys:
        vals[keys[k]].append(z[i])
    else:
        keys[k] = len(pts)
        pts.append([x[i], y[i]])
        vals.append([z[i]])
pts = np.array(pts)
zm = np.array([np.mean(v) for v in vals])
rbf = RBFInterpolator(pts, zm, kernel="linear", degree=1)

MM, N = 69, 80
with open("tests/data/plots/ternary_points.csv", "w") as f:
    f.write("# source: NumPy %s random generator seed 20261214\n" % np.__version__)
    f.write("# call: a, b, c uniform(0.05, 1), z uniform(-5, 20); rows 39, 40 = 2 x row 3, 4 x row 7\n")
    f.write("a,b,c,z\n")
    for i in range(len(z)):
        f.write("%.17g,%.17g,%.17g,%.17g\n" % (abc[i, 0], abc[i, 1], abc[i, 2], z[i]))
h = 0.08
with open("tests/data/plots/ternary_grid_scipy.csv", "w") as f:
    f.write("# source: SciPy %s, NumPy %s\n" % (scipy.__version__, np.__version__))
    f.write("# call: RBFInterpolator(merged points, mean z, kernel='linear', degree=1) at (q-1)/79, (69-p) s/68 "
            "inside y <= (0.5-|x-0.5|) sqrt(3) + 0.03 (NA outside); density sum(exp(-d^2/(2 h^2)))/(pi h^2), h = 0.08\n")
    f.write("p,q,spline,density\n")
    for p in range(1, MM + 1):
        for q in range(1, N + 1):
            gx = (q - 1) / (N - 1)
            gy = (MM - p) * s / (MM - 1)
            inside = gy <= (0.5 - abs(gx - 0.5)) * np.sqrt(3.0) + 0.03
            v = rbf(np.array([[gx, gy]]))[0] if inside else float("nan")
            d2 = (gx - x) ** 2 + (gy - y) ** 2
            dens = np.exp(-d2 / (2 * h * h)).sum() / (np.pi * h * h)
            f.write("%d,%d,%s,%.17g\n" % (p, q, "NA" if not inside else "%.17g" % v, dens))
