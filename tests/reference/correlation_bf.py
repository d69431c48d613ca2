# Reference values of the correlation Bayes factor
#   BF = sqrt(pi)/2 * Gamma((n+1)/2) / Gamma((n+2)/2) * 2F1((2n-3)/4, (2n-1)/4; (n+2)/2; r^2)
# evaluated with 50 digits by mpmath.
# Run by hand from the repository root with the Debian Python:
#   /usr/bin/python3 tests/reference/correlation_bf.py
# Needs python3-mpmath. Writes tests/data/univariate/corr_bayes_mpmath.csv.

import sys
import mpmath

mpmath.mp.dps = 50

cases = []
for n in (3, 4, 5, 10, 30, 100, 500, 2000):
    for r in (0.0, 0.05, 0.3, -0.5, 0.8, 0.9, -0.95, 0.99, 0.999):
        cases.append((n, r))

with open("tests/data/univariate/corr_bayes_mpmath.csv", "w") as f:
    f.write("# source: mpmath %s, Python %s\n" % (mpmath.__version__, sys.version.split()[0]))
    f.write("# call: sqrt(pi)/2*gamma((n+1)/2)/gamma((n+2)/2)*hyp2f1((2n-3)/4,(2n-1)/4,(n+2)/2,r^2), log10 of it\n")
    f.write("n,r,bf,log10bf\n")
    for n, r in cases:
        nn = mpmath.mpf(n)
        rr = mpmath.mpf(repr(r))
        bf = (mpmath.sqrt(mpmath.pi) / 2 * mpmath.gamma((nn + 1) / 2) / mpmath.gamma((nn + 2) / 2)
              * mpmath.hyp2f1((2 * nn - 3) / 4, (2 * nn - 1) / 4, (nn + 2) / 2, rr * rr))
        lg = mpmath.log10(bf)
        bfs = mpmath.nstr(bf, 17) if lg < 300 else "Inf"
        f.write("%d,%r,%s,%s\n" % (n, r, bfs, mpmath.nstr(lg, 17)))
