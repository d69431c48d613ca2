# Reference values of the Fresnel integrals for the script routine fresnel.
# Run by hand from the repository root with Debian's Python:
#   /usr/bin/python3 tests/reference/scriptfresnel.py
# Writes tests/data/scripting/scriptfresnel_scipy.csv: x, S(x), C(x) from
# scipy.special.fresnel (S and C with the pi/2 t^2 argument).
import numpy as np
import scipy
from scipy.special import fresnel

xs = [0.0, 1e-12, 1e-6, 0.001, 0.05, 0.1, 0.3, 0.5, 0.75, 1.0, 1.25, 1.5, 1.8, 2.0, 2.5, 3.0, 3.7, 4.0, 5.0,
      6.5, 8.0, 10.0, 15.0, 25.0, 40.0, -0.5, -1.0, -2.5, -7.0]
with open("tests/data/scripting/scriptfresnel_scipy.csv", "w") as f:
    f.write("# source: scipy %s, numpy %s\n" % (scipy.__version__, np.__version__))
    f.write("# call: scipy.special.fresnel(x) -> (S, C)\n")
    f.write("x,s,c\n")
    for x in xs:
        s, c = fresnel(x)
        f.write("%r,%r,%r\n" % (x, float(s), float(c)))
