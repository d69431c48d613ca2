#!/usr/bin/python3
# Reference values for the stereonet: Fisher-distributed samples of 20, 80
# and 60 directions (made here with a fixed seed), their mean direction from
# the normalised resultant, Bingham's S and S* from numpy.linalg.eigh of the
# orientation tensor with p from scipy.stats.chi2.sf(., 5), and the Kamb
# density grids of the 20-direction sample evaluated directly node by node.
# Run: /usr/bin/python3 tests/reference/spherical.py  (writes tests/data/geometry/)
import numpy as np
import scipy
from scipy.stats import chi2
import os

out = os.path.join(os.path.dirname(__file__), "..", "data", "geometry")
rng = np.random.default_rng(20261214)


def fisher(n, kappa, trend, plunge):
    u = rng.uniform(size=n)
    w = 1 + np.log(u + (1 - u) * np.exp(-2 * kappa)) / kappa
    phi = rng.uniform(0, 2 * np.pi, size=n)
    s = np.sqrt(1 - w * w)
    local = np.stack([s * np.cos(phi), s * np.sin(phi), w], axis=1)
    t, p = np.radians(trend), np.radians(plunge)
    m = np.array([np.cos(p) * np.sin(t), np.cos(p) * np.cos(t), -np.sin(p)])
    a = np.cross(m, [0.0, 0.0, 1.0])
    a /= np.linalg.norm(a)
    b = np.cross(m, a)
    v = local[:, 0:1] * a + local[:, 1:2] * b + local[:, 2:3] * m
    tr = np.degrees(np.arctan2(v[:, 0], v[:, 1])) % 360
    pl = np.degrees(np.arcsin(-v[:, 2]))
    return np.round(tr, 1), np.round(pl, 1)


def cosines(tr, pl):
    t, p = np.radians(tr), np.radians(pl)
    return np.stack([np.cos(p) * np.sin(t), np.cos(p) * np.cos(t), -np.sin(p)], axis=1)


samples = {20: fisher(20, 2.0, 120.0, 35.0), 80: fisher(80, 3.0, 300.0, 60.0), 60: fisher(60, 1.0, 200.0, 20.0)}
head = "# source: NumPy %s, SciPy %s (tests/reference/spherical.py)\n" % (np.__version__, scipy.__version__)

with open(os.path.join(out, "spherical_samples.csv"), "w") as f:
    f.write("# Fisher-distributed directions, trend and plunge in degrees (rounded to 0.1)\n" + head)
    f.write("n,trend,plunge\n")
    for n, (tr, pl) in samples.items():
        for a, b in zip(tr, pl):
            f.write("%d,%.1f,%.1f\n" % (n, a, b))

with open(os.path.join(out, "spherical_stats.csv"), "w") as f:
    f.write("# mean trend/plunge of the normalised resultant; S = 7.5 n (sum of squared eigh eigenvalues of T - 1/3);\n")
    f.write("# S* = S (1 - (31/42 - 41/294 S + 5/1323 S^2) / n); p = chi2.sf(S if n > 50 or S > 30 else S*, 5)\n" + head)
    f.write("n,meantrend,meanplunge,S,Sstar,p\n")
    for n, (tr, pl) in samples.items():
        x = cosines(tr, pl)
        R = x.sum(axis=0)
        R /= np.linalg.norm(R)
        mt = np.degrees(np.arctan2(R[0], R[1])) % 360
        mp = np.degrees(np.arcsin(-R[2]))
        T = x.T @ x / n
        lam = np.linalg.eigh(T)[0]
        S = 7.5 * n * (np.sum(lam ** 2) - 1 / 3)
        Ss = S * (1 - (31 / 42 - 41 / 294 * S + 5 / 1323 * S * S) / n)
        p = chi2.sf(S if (n > 50 or S > 30) else Ss, 5)
        f.write("%d,%.17g,%.17g,%.17g,%.17g,%.17g\n" % (n, mt, mp, S, Ss, p))

# Kamb grids of the 20-direction sample: node (i, j) at the disc point
# (-1 + i h, -1 + j h), taken back to a direction, weights summed, (v - 0.5) / b.
x = cosines(*samples[20])
n = len(x)
N = 70
h = 2 / (N - 1)
sigma = 3.0
a = sigma ** 2 / (n + sigma ** 2)
e = 1 - a
with open(os.path.join(out, "spherical_kamb.csv"), "w") as f:
    f.write("# Kamb grids (sigma 3, 70 x 70 nodes) of the n = 20 sample of spherical_samples.csv;\n")
    f.write("# proj 1 equal area, 2 equal angle; smooth 1 inverse area, 2 inverse area squared, 3 exponential\n" + head)
    f.write("proj,smooth,i,j,value\n")
    for proj, smooth in [(1, 1), (1, 2), (1, 3), (2, 1)]:
        b = np.sqrt(n * a * (1 - a))
        k = 2 * (n / sigma ** 2 + 1)
        if smooth == 3:
            b = np.sqrt(n * (k / 2 - 1) / k ** 2)
        for i in range(N):
            for j in range(N):
                X, Y = -1 + i * h, -1 + j * h
                q = X * X + Y * Y
                if proj == 2:
                    z = (1 - q) / (1 + q)
                    d = np.array([(1 + z) * X, (1 + z) * Y, -z])
                else:
                    z = 1 - q
                    s = np.sqrt(abs(2 - q))
                    d = np.array([s * X, s * Y, -z])
                c = np.abs(x @ d)
                if smooth == 1:
                    v = np.sum(np.where(c >= e, 2 / a * (c - e), 0.0))
                elif smooth == 2:
                    v = np.sum(np.where(c >= e, 3 / a ** 2 * (c - e) ** 2, 0.0))
                else:
                    v = np.sum(np.exp(k * (c - 1)))
                f.write("%d,%d,%d,%d,%.17g\n" % (proj, smooth, i, j, (v - 0.5) / b))
