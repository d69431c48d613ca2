# Upper tail of the Lilliefors distance D by simulation with NumPy and SciPy:
# for each sample size n, D of many standard normal samples (standardised by
# their own mean and deviation, divisor n - 1), and at a ladder of tail
# levels the simulated quantile of D with the share of samples reaching it.
# Also the share reaching two distances from the field (iris$Sepal.Width,
# n 150, and a sample of 10).
# Run by hand from the repository root:
#   /usr/bin/python3 tests/reference/numlib_lilliefors_tail.py
# Writes tests/data/numlib/lilliefors_tail.csv.
import numpy as np
import scipy
from scipy.special import ndtr

SIZES = {3: 1_000_000, 4: 1_000_000, 5: 1_000_000, 7: 1_000_000, 10: 1_000_000, 20: 1_000_000,
         50: 1_000_000, 100: 1_000_000, 150: 1_000_000, 500: 400_000, 2000: 100_000}
LEVELS = [0.8, 0.5, 0.3, 0.2, 0.15, 0.1, 0.07, 0.05, 0.02, 0.01, 0.005, 0.002, 0.001, 0.0005]
EXTRA = {150: [0.10565879047721211], 10: [0.354]}
rng = np.random.default_rng(158)


def distances(n, reps):
    out = []
    chunk = max(1000, 20_000_000 // n)
    i = np.arange(1, n + 1)
    while reps > 0:
        m = min(chunk, reps)
        x = np.sort(rng.standard_normal((m, n)), axis=1)
        z = (x - x.mean(axis=1, keepdims=True)) / x.std(axis=1, ddof=1, keepdims=True)
        p = ndtr(z)
        d = np.maximum(np.abs(i / n - p), np.abs((i - 1) / n - p)).max(axis=1)
        out.append(d)
        reps -= m
    return np.sort(np.concatenate(out))


rows = []
for n, reps in SIZES.items():
    d = distances(n, reps)
    for level in LEVELS:
        if level * reps < 100:
            continue
        q = d[int(np.floor((1 - level) * reps))]
        count = reps - np.searchsorted(d, q, side="left")
        rows.append((n, q, reps, count))
    for q in EXTRA.get(n, []):
        rows.append((n, q, reps, reps - np.searchsorted(d, q, side="left")))

with open("tests/data/numlib/lilliefors_tail.csv", "w") as f:
    f.write("# source: NumPy %s, SciPy %s, default_rng(158)\n" % (np.__version__, scipy.__version__))
    f.write("# call: share p of `samples` standard normal samples of size n whose Lilliefors D "
            "(max |i/n - Phi(z_i)|, |(i-1)/n - Phi(z_i)|, z by mean and sd with divisor n - 1) >= d\n")
    f.write("n,d,samples,count,p\n")
    for n, q, reps, count in rows:
        f.write("%d,%.17g,%d,%d,%.17g\n" % (n, q, reps, count, count / reps))
