# Reference values for the Venn diagram. Run once from the repository root
# with /usr/bin/python3; writes
#  tests/data/plots/venn_distance_scipy.csv: the centre distance at which two
#    circles overlap by a given area, by scipy.optimize.brentq on the
#    closed-form lens area;
#  tests/data/plots/venn_regions_shapely.csv: random triples of circles (any
#    two crossing or apart, never one strictly inside another) and the area and
#    number of pieces of each of the seven regions (A only, B only, A and B
#    only, C only, A and C only, B and C only, all three), the circles built
#    by shapely as 4096-gons.
import math
import numpy as np
import scipy
import shapely
from scipy.optimize import brentq
from shapely.geometry import Point

def lens(d, r1, r2):
    if d >= r1 + r2:
        return 0.0
    if d <= abs(r2 - r1):
        return math.pi * min(r1, r2) ** 2
    return (r2 ** 2 * math.acos((d * d + r2 * r2 - r1 * r1) / (2 * d * r2))
            + r1 ** 2 * math.acos((d * d + r1 * r1 - r2 * r2) / (2 * d * r1))
            - 0.5 * math.sqrt((r1 + r2 - d) * (d + r2 - r1) * (d - r2 + r1) * (d + r2 + r1)))

rng = np.random.default_rng(20261215)
with open("tests/data/plots/venn_distance_scipy.csv", "w") as f:
    f.write("# source: SciPy %s\n" % scipy.__version__)
    f.write("# call: brentq(lambda d: lens(d, r1, r2) - a, |r2 - r1|, r1 + r2, xtol=1e-14), a a share of the smaller disc\n")
    f.write("r1,r2,a,d\n")
    for i in range(40):
        r1, r2 = rng.uniform(0.1, 2.0, size=2)
        a = rng.uniform(0.02, 0.98) * math.pi * min(r1, r2) ** 2
        d = brentq(lambda d: lens(d, r1, r2) - a, abs(r2 - r1), r1 + r2, xtol=1e-14)
        f.write("%.17g,%.17g,%.17g,%.17g\n" % (r1, r2, a, d))

def circle(x, y, r):
    return Point(x, y).buffer(r, resolution=1024)

def crossing_or_apart(c1, c2):
    d = math.hypot(c1[0] - c2[0], c1[1] - c2[1])
    return d > abs(c1[2] - c2[2]) + 1e-3 and abs(d - (c1[2] + c2[2])) > 1e-3

with open("tests/data/plots/venn_regions_shapely.csv", "w") as f:
    f.write("# source: shapely %s, NumPy %s\n" % (shapely.__version__, np.__version__))
    f.write("# call: circles Point(x, y).buffer(r, resolution=1024); region k = intersection of its circles minus the others; area and number of polygons\n")
    f.write("ax,ay,ar,bx,by,br,cx,cy,cr," + ",".join("area%d,pieces%d" % (k, k) for k in range(1, 8)) + "\n")
    count = 0
    while count < 60:
        cs = [(rng.uniform(-1.5, 1.5), rng.uniform(-1.5, 1.5), rng.uniform(0.3, 1.6)) for _ in range(3)]
        if not all(crossing_or_apart(cs[i], cs[j]) for i, j in ((0, 1), (1, 2), (0, 2))):
            continue
        polys = [circle(*c) for c in cs]
        row = []
        for k in range(1, 8):
            g = None
            for i in range(3):
                p = polys[i]
                if k >> i & 1:
                    g = p if g is None else g.intersection(p)
            for i in range(3):
                if not (k >> i & 1):
                    g = g.difference(polys[i])
            pieces = sum(1 for p in getattr(g, "geoms", [g]) if not p.is_empty and p.area > 1e-9)
            row += ["%.17g" % g.area, "%d" % pieces]
        f.write(",".join("%.17g" % v for c in cs for v in c) + "," + ",".join(row) + "\n")
        count += 1
