# Reference values of the principal components' iterative imputation: the
# loop written out with NumPy's SVD on airquality[, 1:4].
# Run by hand from the repository root with Debian's python3-numpy:
#   /usr/bin/python3 tests/reference/multivariate_pca_impute.py
# The loop: mean and (correlation) sample standard deviation of the present
# values; standardise, missing cells 0; previous values 0; then repeat:
# rank-2 reconstruction U[:, :2] diag(s[:2]) V[:, :2]' into the missing cells,
# back-transform every cell, change = sum of squared differences from the
# previous values; stop when sqrt(change) < 1e-4 or after the 101st
# reconstruction; else means and standard deviations over all cells (divisor
# M - 1) and standardise again.
# Writes tests/data/multivariate/pca_airquality_numpy.csv:
#   correlation (0 or 1), row, column, imputed value, passes.

import csv
import sys

import numpy as np

rows = list(csv.reader(l for l in open("tests/data/multivariate/airquality.csv") if not l.startswith("#")))
x0 = np.array([[np.nan if v == "NA" else float(v) for v in r] for r in rows[1:]])


def impute(x, correlation):
    x = x.copy()
    mask = np.isnan(x)
    M, p = x.shape
    mean = np.nanmean(x, axis=0)
    sd = np.nanstd(x, axis=0, ddof=1) if correlation else np.ones(p)
    x = np.where(mask, 0.0, (x - mean) / sd)
    previous = np.zeros(mask.sum())
    rank = min(2, p)
    for c in range(101):
        u, s, vt = np.linalg.svd(x, full_matrices=False)
        recon = (u[:, :rank] * s[:rank]) @ vt[:rank, :]
        x[mask] = recon[mask]
        x = x * sd + mean
        new = x[mask]  # row-major order
        change = ((previous - new) ** 2).sum()
        previous = new.copy()
        if np.sqrt(change) < 1e-4 or c == 100:
            return x, mask, c + 1
        mean = x.mean(axis=0)
        sd = x.std(axis=0, ddof=1) if correlation else np.ones(p)
        x = (x - mean) / sd


with open("tests/data/multivariate/pca_airquality_numpy.csv", "w") as f:
    f.write("# source: Python %s, NumPy %s\n" % (sys.version.split()[0], np.__version__))
    f.write("# call: tests/reference/multivariate_pca_impute.py on airquality[, 1:4]\n")
    f.write("correlation,row,column,value,passes\n")
    for correlation in (0, 1):
        x, mask, passes = impute(x0, correlation == 1)
        for i, j in zip(*np.nonzero(mask)):
            f.write("%d,%d,%d,%.17g,%d\n" % (correlation, i + 1, j + 1, x[i, j], passes))
