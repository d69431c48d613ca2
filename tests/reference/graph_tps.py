# Reference values for the thin-plate-spline grid: 10 source landmarks and a
# bent target, the images of the nodes of a 7 x 7 lattice over 0..10 by 0..8
# by scipy.interpolate.RBFInterpolator(kernel='thin_plate_spline', degree=1),
# and the expansion factor at each cell centre as the absolute determinant of
# the interpolant's Jacobian by central differences. Run once from the
# repository root with /usr/bin/python3; writes tests/data/graph/tps_scipy.csv
# and tps_landmarks_scipy.csv.
import numpy as np
import scipy
from scipy.interpolate import RBFInterpolator

rng = np.random.default_rng(31)
src = rng.uniform([0, 0], [10, 8], size=(10, 2))
tgt = src + rng.normal(0, 0.6, size=(10, 2)) + 0.05 * src[:, ::-1]
f = RBFInterpolator(src, tgt, kernel="thin_plate_spline", degree=1)

m, xmin, ymin, xmax, ymax = 7, 0.0, 0.0, 10.0, 8.0
head = f"# source: SciPy {scipy.__version__}, NumPy {np.__version__}\n"
with open("tests/data/graph/tps_landmarks_scipy.csv", "w") as out:
    out.write(head)
    out.write("# call: numpy.random.default_rng(31): source uniform over 0..10 x 0..8, target = source + normal(0, 0.6)"
              " + 0.05 * source swapped\n")
    out.write("sx,sy,tx,ty\n")
    for s, t in zip(src, tgt):
        out.write(f"{s[0]!r},{s[1]!r},{t[0]!r},{t[1]!r}\n")

h = 1e-5
with open("tests/data/graph/tps_scipy.csv", "w") as out:
    out.write(head)
    out.write("# call: RBFInterpolator(source, target, kernel='thin_plate_spline', degree=1) at node (i, j) ="
              " (xmin + i (xmax - xmin) / (m - 1), ymin + j (ymax - ymin) / (m - 1)), m = 7 over 0..10 x 0..8;"
              " factor = |det| of central differences (step 1e-5) at the cell centre\n")
    out.write("i,j,mx,my,factor\n")
    for i in range(m):
        for j in range(m):
            x = xmin + i * (xmax - xmin) / (m - 1)
            y = ymin + j * (ymax - ymin) / (m - 1)
            p = f(np.array([[x, y]]))[0]
            cx = x + (xmax - xmin) / (2 * (m - 1))
            cy = y + (ymax - ymin) / (2 * (m - 1))
            d = f(np.array([[cx + h, cy], [cx - h, cy], [cx, cy + h], [cx, cy - h]]))
            jx = (d[0] - d[1]) / (2 * h)
            jy = (d[2] - d[3]) / (2 * h)
            factor = abs(jx[0] * jy[1] - jy[0] * jx[1])
            out.write(f"{i},{j},{p[0]!r},{p[1]!r},{factor!r}\n")
