# Reference curves and counts for the histogram builder on faithful$eruptions
# (read from tests/data/graph/faithful_r.csv) with 12 bins from the smallest to
# the largest value. Run once from the repository root with /usr/bin/python3;
# writes tests/data/graph/faithful_curves_scipy.csv.
import numpy as np
import scipy
import scipy.stats

x = np.loadtxt("tests/data/graph/faithful_r.csv", comments="#", skiprows=3)
N = len(x)
bins = 12
start, end = float(x.min()), float(x.max())
w = (end - start) / bins
counts, _ = np.histogram(x, bins=np.linspace(start, end, bins + 1))
a = 1.2 * start - 0.2 * end
b = 1.2 * end - 0.2 * start

# Normal density with the sample mean and variance, scaled to counts.
m, sd = x.mean(), x.std(ddof=1)
# Kernel bandwidth: 0.9 min(sd, IQR / 1.34) n^(-1/5) with the quartiles at
# sorted positions floor(0.75 n + 1) and floor(0.25 n + 1) (1-based).
s = np.sort(x)
iq = s[int(np.floor(0.75 * N + 1)) - 1] - s[int(np.floor(0.25 * N + 1)) - 1]
R = iq / 1.34
h = 0.9 * (sd if (R > sd or R == 0) else R) * N ** -0.2
T = counts.sum() * w

rows = []
for k in range(1, 202):
    xn = a + (k - 1) * (b - a) / 200
    yn = scipy.stats.norm.pdf(xn, m, sd) * w * N
    # The kernel curve runs three bandwidths beyond the data, as R's density() does (cut = 3).
    lo, hi = x.min() - 3 * h, x.max() + 3 * h
    xk = lo + (k - 1) * (hi - lo) / 200
    yk = T * np.exp(-0.5 * ((xk - x) / h) ** 2).sum() / (h * N * np.sqrt(2 * np.pi))
    rows.append((k, xn, yn, xk, yk))

with open("tests/data/graph/faithful_curves_scipy.csv", "w") as f:
    f.write(f"# source: SciPy {scipy.__version__}, NumPy {np.__version__}\n")
    f.write("# call: counts = numpy.histogram(x, numpy.linspace(min, max, 13)); normal = scipy.stats.norm.pdf(xn, mean, sd ddof=1) * w * N;"
            " kernel = T * sum(exp(-0.5 ((xk - x) / h)^2)) / (h N sqrt(2 pi)), T = sum(counts) w\n")
    f.write(f"# counts: {' '.join(str(c) for c in counts)}\n")
    f.write(f"# bandwidth: {h!r}\n")
    f.write("k,xnormal,normal,xkernel,kernel\n")
    for r in rows:
        f.write(f"{r[0]},{r[1]!r},{r[2]!r},{r[3]!r},{r[4]!r}\n")
with open("tests/data/graph/faithful_counts_numpy.csv", "w") as f:
    f.write(f"# source: NumPy {np.__version__}\n")
    f.write("# call: numpy.histogram(faithful$eruptions, numpy.linspace(min, max, 13))\n")
    f.write("bin,count\n")
    for j, c in enumerate(counts, 1):
        f.write(f"{j},{c}\n")
