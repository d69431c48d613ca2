#!/usr/bin/python3
# Reference values for the graph engine's F quantile and concentration ellipses,
# and the viridis colour table. Run once with the Debian python3 (SciPy,
# matplotlib) from the repository root; writes tests/data/graph/*.csv.
import scipy
import matplotlib
from matplotlib import cm
from scipy import stats
import sys

out = "tests/data/graph/"
version = "Python %s, SciPy %s" % (sys.version.split()[0], scipy.__version__)

with open(out + "finv_scipy.csv", "w") as f:
    f.write("# source: %s\n# call: scipy.stats.f.isf(p, d1, d2)\nd1,d2,p,x\n" % version)
    for d1 in [1, 2, 2.5, 5, 10, 30, 120]:
        for d2 in [1, 2, 8, 10, 20, 100, 1000]:
            for p in [0.0005, 0.01, 0.025, 0.05, 0.5, 0.975]:
                f.write("%r,%r,%r,%.17g\n" % (d1, d2, p, stats.f.isf(p, d1, d2)))

with open(out + "ellipse_axes_scipy.csv", "w") as f:
    f.write("# source: %s\n" % version)
    f.write("# call: sqrt(2 (n - 1) / (n - 2) * scipy.stats.f.isf(1 - level / 100, 2, n - 2) * variance)\n")
    f.write("n,level,var1,var2,a,b\n")
    for n in [3, 4, 10, 25, 200]:
        for level in [90, 95, 99]:
            for v1, v2 in [(1.0, 0.25), (2.5, 0.01)]:
                g = 2.0 * (n - 1) / (n - 2) * stats.f.isf(1 - level / 100.0, 2, n - 2)
                f.write("%d,%d,%r,%r,%.17g,%.17g\n" % (n, level, v1, v2, (g * v1) ** 0.5, (g * v2) ** 0.5))

with open(out + "viridis_matplotlib.csv", "w") as f:
    f.write("# source: matplotlib %s\n# call: matplotlib.cm.viridis.colors\nrow,r,g,b\n" % matplotlib.__version__)
    for i, c in enumerate(cm.viridis.colors):
        f.write("%d,%.6f,%.6f,%.6f\n" % (i, c[0], c[1], c[2]))
