#!/usr/bin/python3
# Inside/outside flags of a 100 x 100 grid of test points for the convex hull
# of the 200 uniform points in tests/data/numlib/hull_points.csv (case 1), from
# SciPy's ConvexHull facet equations. Run from the repository root after
# linalg_reference.R:  /usr/bin/python3 tests/reference/hull_inside_reference.py
import csv

import numpy as np
import scipy
from scipy.spatial import ConvexHull

points = []
with open("tests/data/numlib/hull_points.csv") as f:
    rows = csv.reader(line for line in f if not line.startswith("#"))
    next(rows)
    for case, _, x, y in rows:
        if case == "1":
            points.append((float(x), float(y)))
hull = ConvexHull(np.array(points))
eq = hull.equations  # rows (a, b, c): a x + b y + c <= 0 inside

with open("tests/data/numlib/hull_inside.csv", "w") as out:
    out.write("# Grid point (x, y) = ((i - 10) / 80, (j - 10) / 80), i, j = 0..99, against the hull of case 1\n")
    out.write("# of hull_points.csv: scipy.spatial.ConvexHull(points).equations; column cj of row i is\n")
    out.write("# 1 inside (max a x + b y + c < -1e-12), 0 outside (> 1e-12), 2 on the boundary to rounding.\n")
    out.write(f"# Source: SciPy {scipy.__version__}, NumPy {np.__version__}\n")
    out.write("i," + ",".join(f"c{j}" for j in range(100)) + "\n")
    for i in range(100):
        flags = []
        for j in range(100):
            x = (i - 10) / 80
            y = (j - 10) / 80
            margin = max(a * x + b * y + c for a, b, c in eq)
            flags.append("1" if margin < -1e-12 else "0" if margin > 1e-12 else "2")
        out.write(f"{i}," + ",".join(flags) + "\n")
