# Fourier coefficients of the arc-length parametrisation of the test outlines,
# by numpy.fft on 2^18 equally spaced arc-length samples of the closed polygon.
# Run by hand from the repository root, after numlib_ellipfourier.R:
#   /usr/bin/python3 tests/reference/numlib_ellipfourier.py
# Reads tests/data/numlib/efa_outlines.csv, writes tests/data/numlib/efa_coefficients.csv.
import csv

import numpy as np

DATA = "tests/data/numlib/"
HARMONICS = 20
SAMPLES = 2**18

with open(DATA + "efa_outlines.csv") as f:
    rows = list(csv.DictReader(line for line in f if not line.startswith("#")))
sets = {}
for r in rows:
    sets.setdefault(int(r["set"]), []).append((float(r["x"]), float(r["y"])))

lines = []
for s, pts in sorted(sets.items()):
    p = np.array(pts)
    closed = np.vstack([p, p[:1]])
    steps = np.hypot(np.diff(closed[:, 0]), np.diff(closed[:, 1]))
    t = np.concatenate([[0.0], np.cumsum(steps)])
    T = t[-1]
    ts = np.arange(SAMPLES) * T / SAMPLES
    xs = np.interp(ts, t, closed[:, 0])
    ys = np.interp(ts, t, closed[:, 1])
    X = np.fft.fft(xs) / SAMPLES
    Y = np.fft.fft(ys) / SAMPLES
    cx, cy = p[:, 0].mean(), p[:, 1].mean()
    # k = 0: the constants relative to the centroid (mean of x(t) - cx), and T.
    lines.append((s, 0, X[0].real - cx, T, Y[0].real - cy, 0.0))
    for k in range(1, HARMONICS + 1):
        lines.append((s, k, 2 * X[k].real, -2 * X[k].imag, 2 * Y[k].real, -2 * Y[k].imag))

with open(DATA + "efa_coefficients.csv", "w") as f:
    f.write("# source: NumPy %s\n" % np.__version__)
    f.write("# call: x(t), y(t) of the closed polygon sampled at t = j T / 2^18 (numpy.interp), X = numpy.fft.fft(x) / 2^18; "
            "a = 2 Re X[k], b = -2 Im X[k] (c, d from y); row k = 0 holds A0 = Re X[0] - mean(x), T, C0 = Re Y[0] - mean(y)\n")
    f.write("set,k,a,b,c,d\n")
    for row in lines:
        f.write("%d,%d,%s\n" % (row[0], row[1], ",".join("%.17g" % v for v in row[2:])))
