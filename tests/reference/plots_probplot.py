# Normal probability plot reference for faithful$waiting (read from
# tests/data/plots/faithful_waiting.csv). Run once from the repository root
# with /usr/bin/python3; writes tests/data/plots/faithful_waiting_probplot_scipy.csv.
import numpy as np
import scipy
import scipy.stats

x = np.loadtxt("tests/data/plots/faithful_waiting.csv", comments="#", skiprows=3)
(osm, osr), (slope, intercept, r) = scipy.stats.probplot(x)
with open("tests/data/plots/faithful_waiting_probplot_scipy.csv", "w") as f:
    f.write("# source: SciPy %s, NumPy %s\n" % (scipy.__version__, np.__version__))
    f.write("# call: (osm, osr), (slope, intercept, r) = scipy.stats.probplot(x); r repeated on every row\n")
    f.write("i,osm,osr,r\n")
    for i in range(len(x)):
        f.write("%d,%.17g,%.17g,%.17g\n" % (i + 1, osm[i], osr[i], r))
