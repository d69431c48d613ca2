#!/usr/bin/python3
# Reference values for the rose diagram: 500 angles in [0, 360), their bin
# counts by numpy.histogram, and the circular kernel density curve evaluated
# directly with numpy. Run once with the Debian python3 from the repository
# root; writes tests/data/graph/rose_*.csv.
import numpy as np
import sys

out = "tests/data/graph/"
version = "Python %s, NumPy %s" % (sys.version.split()[0], np.__version__)

rng = np.random.default_rng(20240611)
# Two von Mises clusters and a uniform background, in degrees.
a = np.concatenate([
    np.degrees(rng.vonmises(np.radians(60), 4.0, 250)),
    np.degrees(rng.vonmises(np.radians(230), 2.0, 200)),
    rng.uniform(0, 360, 46),
])
a = np.mod(np.round(a, 3), 360.0)
# Angles on bin edges of every bin count used.
a = np.concatenate([a, [0.0, 90.0, 180.0, 270.0]])
assert len(a) == 500 and a.min() >= 0 and a.max() < 360

with open(out + "rose_angles.csv", "w") as f:
    f.write("# source: %s\n# call: numpy.random.default_rng(20240611), two vonmises clusters and uniform, rounded to 3 decimals\n" % version)
    f.write("angle\n")
    for v in a:
        f.write("%.3f\n" % v)

with open(out + "rose_counts_numpy.csv", "w") as f:
    f.write("# source: %s\n# call: numpy.histogram(angles, bins=B, range=(0, 360))\n" % version)
    f.write("B,bin,count\n")
    for B in [4, 12, 36]:
        counts, _ = np.histogram(a, bins=B, range=(0, 360))
        for k, c in enumerate(counts):
            f.write("%d,%d,%d\n" % (B, k + 1, c))


def bandwidth(x):
    x = np.sort(x)
    n = len(x)
    R = (x[int(np.floor(0.75 * n + 1)) - 1] - x[int(np.floor(0.25 * n + 1)) - 1]) / 1.34
    s = np.std(x, ddof=1)
    h0 = s if (R > s or R == 0) else R
    return 0.9 * h0 * n ** -0.2


with open(out + "rose_kernel_numpy.csv", "w") as f:
    f.write("# source: %s\n" % version)
    f.write("# call: h = bandwidth(angles) / 1.5, T = n 360 / B, t = (k - 1) 2 pi / 49, "
            "d = degrees(arccos(clip(cos t cos b + sin t sin b, -1, 1))), "
            "rho = T sum(exp(-0.5 (d / h)^2)) / (h n sqrt(2 pi)), sqrt(rho) when equal-area\n")
    f.write("B,equalarea,k,rho\n")
    n = len(a)
    h = bandwidth(a) / 1.5
    b = np.radians(a)
    for B in [12, 36]:
        T = n * 360.0 / B
        for eq in [0, 1]:
            for k in range(1, 51):
                t = (k - 1) * 2 * np.pi / 49
                d = np.degrees(np.arccos(np.clip(np.cos(t) * np.cos(b) + np.sin(t) * np.sin(b), -1, 1)))
                rho = T * np.sum(np.exp(-0.5 * (d / h) ** 2)) / (h * n * np.sqrt(2 * np.pi))
                if eq:
                    rho = np.sqrt(rho)
                f.write("%d,%d,%d,%.17g\n" % (B, eq, k, rho))
