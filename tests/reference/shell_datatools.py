# Reference values for the data-tool tests, from SciPy, NumPy, scikit-bio and
# scikit-learn (Debian python3-scipy, python3-numpy, python3-skbio,
# python3-sklearn). Run by hand from the repository root after
# shell_datatools.R: /usr/bin/python3 tests/reference/shell_datatools.py
import csv
import os

import numpy as np
import scipy
import scipy.stats
import skbio
import sklearn
from skbio.stats.composition import alr, clr
from sklearn.datasets import load_iris

OUT = "tests/data/shell"


def read(name):
    with open(os.path.join(OUT, name)) as f:
        rows = [line.strip() for line in f if line.strip() and not line.startswith("#")]
    header = rows[0].split(",")
    return header, [r.split(",") for r in rows[1:]]


def write(name, provenance, header, rows):
    with open(os.path.join(OUT, name), "w") as f:
        for line in provenance:
            f.write("# " + line + "\n")
        f.write(",".join(header) + "\n")
        for row in rows:
            f.write(",".join(repr(float(v)) for v in row) + "\n")


# Log-ratio transforms of the USArrests rows; the ILR is the CLR times the
# basis whose row k holds -1 in columns 1..k and k in column k + 1, over sqrt(k + k^2).
header, rows = read("usarrests.csv")
x = np.array([[float(v) for v in r] for r in rows])
D = x.shape[1]
c = clr(x)
a = alr(x, denominator_idx=D - 1)
V = np.zeros((D - 1, D))
for k in range(1, D):
    V[k - 1, :k] = -1.0
    V[k - 1, k] = k
    V[k - 1] /= np.sqrt(k + k * k)
i = c @ V.T
write("usarrests_logratio.csv",
      ["Source: skbio.stats.composition.clr(x) and alr(x, denominator_idx=3) on R USArrests;"
       " ilr = clr @ V.T with the basis above, NumPy",
       "scikit-bio %s, NumPy %s" % (skbio.__version__, np.__version__)],
      ["clr%d" % (j + 1) for j in range(D)] + ["alr%d" % (j + 1) for j in range(D - 1)]
      + ["ilr%d" % (j + 1) for j in range(D - 1)],
      np.hstack([c, a, i]))

# Box-Cox of the present ozone readings.
_, rows = read("ozone.csv")
oz = np.array([float(r[0]) for r in rows if r[0] != "NA"])
_, lam = scipy.stats.boxcox(oz)
llf = scipy.stats.boxcox_llf(lam, oz)
write("ozone_boxcox.csv",
      ["Source: lam = scipy.stats.boxcox(x)[1]; llf = scipy.stats.boxcox_llf(lam, x) on the present"
       " values of R airquality$Ozone", "SciPy %s" % scipy.__version__],
      ["n", "lambda", "llf"], [[len(oz), lam, llf]])

# Linear interpolation of an uneven series at the positions of an even grid
# of 41 points, accumulated by addition from the first position.
rng = np.random.default_rng(20261214)
xs = np.cumsum(rng.uniform(0.1, 2.0, 23)) - 0.7
ys = np.sin(xs) * 10.0 + rng.normal(0.0, 1.0, xs.size)
write("interp_series.csv", ["Source: an uneven series drawn by NumPy default_rng(20261214)",
                            "NumPy %s" % np.__version__], ["x", "y"], np.column_stack([xs, ys]))
m = 41
dt = (xs[-1] - xs[0]) / (m - 1)
xq = [xs[0]]
for _ in range(m - 1):
    xq.append(xq[-1] + dt)
xq = np.array(xq)
inside = xq <= xs[-1]
write("interp_linear.csv", ["Source: numpy.interp(xq, x, y) at the grid positions inside the series",
                            "NumPy %s" % np.__version__], ["xq", "yq"],
      np.column_stack([xq[inside], np.interp(xq[inside], xs, ys)]))

# Size removal on iris: the rows projected onto the complement of the first
# principal axis of the covariance matrix (raw values, and log10 values).
iris = load_iris().data


def burnaby(v):
    w, e = np.linalg.eigh(np.cov(v, rowvar=False))
    u = e[:, np.argmax(w)]
    F = np.eye(v.shape[1]) - np.outer(u, u) / (u @ u)
    return v @ F


write("iris_burnaby.csv",
      ["Source: sklearn.datasets.load_iris().data; F = I - u u'/(u'u), u the eigenvector of the largest"
       " eigenvalue of numpy.linalg.eigh(numpy.cov(x)); iso = x F, allo = log10(x) F",
       "scikit-learn %s, NumPy %s" % (sklearn.__version__, np.__version__)],
      ["x1", "x2", "x3", "x4", "iso1", "iso2", "iso3", "iso4", "allo1", "allo2", "allo3", "allo4"],
      np.hstack([iris, burnaby(iris), burnaby(np.log10(iris))]))
