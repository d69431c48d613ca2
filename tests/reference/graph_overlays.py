# Reference values for the group overlays: per species of iris (read from
# tests/data/graph/iris_r.csv) the convex hull vertices by scipy.spatial.ConvexHull
# and the mean, covariance eigenvalues and major-axis angle by numpy.cov and
# numpy.linalg.eigh; and a 300-point set with its minimum spanning tree by
# scipy.sparse.csgraph.minimum_spanning_tree. Run once from the repository
# root with /usr/bin/python3.
import numpy as np
import scipy
from scipy.spatial import ConvexHull
from scipy.sparse.csgraph import minimum_spanning_tree
from scipy.spatial.distance import pdist, squareform

head = f"# source: SciPy {scipy.__version__}, NumPy {np.__version__}\n"
iris = np.loadtxt("tests/data/graph/iris_r.csv", delimiter=",", comments="#", skiprows=3)

with open("tests/data/graph/iris_hulls_scipy.csv", "w") as f:
    f.write(head)
    f.write("# call: scipy.spatial.ConvexHull(points of one species).vertices, x = Sepal.Length, y = Petal.Length\n")
    f.write("species,x,y\n")
    for s in (1, 2, 3):
        p = iris[iris[:, 2] == s][:, :2]
        for v in ConvexHull(p).vertices:
            f.write(f"{s},{p[v, 0]!r},{p[v, 1]!r}\n")

with open("tests/data/graph/iris_ellipses_numpy.csv", "w") as f:
    f.write(head)
    f.write("# call: numpy.cov(points of one species, rowvar=False); numpy.linalg.eigh; angle = arctan2 of the"
            " eigenvector of the larger eigenvalue, modulo pi\n")
    f.write("species,mx,my,var1,var2,angle\n")
    for s in (1, 2, 3):
        p = iris[iris[:, 2] == s][:, :2]
        w, v = np.linalg.eigh(np.cov(p, rowvar=False))
        angle = np.arctan2(v[1, 1], v[0, 1]) % np.pi
        f.write(f"{s},{p[:, 0].mean()!r},{p[:, 1].mean()!r},{w[1]!r},{w[0]!r},{angle!r}\n")

rng = np.random.default_rng(20261214)
pts = rng.uniform(0, 100, size=(300, 2))
d = pdist(pts)
assert len(np.unique(d)) == len(d)
tree = minimum_spanning_tree(squareform(d)).tocoo()
with open("tests/data/graph/mst_points_scipy.csv", "w") as f:
    f.write(head)
    f.write("# call: numpy.random.default_rng(20261214).uniform(0, 100, (300, 2)), all pairwise distances distinct\n")
    f.write("x,y\n")
    for p in pts:
        f.write(f"{p[0]!r},{p[1]!r}\n")
with open("tests/data/graph/mst_edges_scipy.csv", "w") as f:
    f.write(head)
    f.write("# call: scipy.sparse.csgraph.minimum_spanning_tree(squareform(pdist(points))), 1-based point numbers,"
            " smaller first\n")
    f.write("a,b\n")
    for a, b in sorted((min(i, j) + 1, max(i, j) + 1) for i, j in zip(tree.row, tree.col)):
        f.write(f"{a},{b}\n")
