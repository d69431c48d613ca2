# Approximate p of the two-sample Anderson-Darling test from SciPy, over the
# range of the standardised statistic where SciPy neither caps (p 0.25) nor
# floors (p 0.001) its p: normal samples pulled apart by growing shifts, and
# the samples A and B of a filed report.
# Run by hand from the repository root:
#   /usr/bin/python3 tests/reference/twosample_ad_tail.py
# Writes tests/data/univariate/twosample_ad_data.csv and twosample_ad_scipy.csv.
import warnings

import numpy as np
import scipy
from scipy import stats

DATA = "tests/data/univariate/"
rng = np.random.default_rng(1987)
sets = [([4.1, 5.3, 6.2, 5.5, 4.8, 7.1, 6.0, 5.9, 5.0, 6.6], [6.3, 7.4, 5.9, 8.1, 7.7, 6.8, 7.9, 8.4])]
for shift in np.arange(0.3, 2.4, 0.05):
    x = np.round(rng.standard_normal(14), 4)
    y = np.round(rng.standard_normal(12) + shift, 4)
    sets.append((list(x), list(y)))

rows = []
kept = []
for x, y in sets:
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        r = stats.anderson_ksamp([x, y], midrank=False)
    if 0.001 < r.pvalue < 0.25:
        kept.append((x, y))
        rows.append((len(kept), r.statistic, r.pvalue))

with open(DATA + "twosample_ad_data.csv", "w") as f:
    f.write("# source: NumPy %s, default_rng(1987); set 1 from a filed report\n" % np.__version__)
    f.write("# call: set s: round(standard_normal(14), 4) and round(standard_normal(12) + shift, 4), "
            "shift 0.3, 0.35, ... 2.35, kept where SciPy's p lies inside (0.001, 0.25)\n")
    f.write("set,group,value\n")
    for s, (x, y) in enumerate(kept, 1):
        for g, v in ((1, x), (2, y)):
            for value in v:
                f.write("%d,%d,%.17g\n" % (s, g, value))
with open(DATA + "twosample_ad_scipy.csv", "w") as f:
    f.write("# source: SciPy %s\n" % scipy.__version__)
    f.write("# call: scipy.stats.anderson_ksamp([x, y], midrank=False): statistic (standardised) and pvalue\n")
    f.write("set,z,p\n")
    for row in rows:
        f.write("%d,%.17g,%.17g\n" % row)
