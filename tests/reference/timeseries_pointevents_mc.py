# Tail probabilities of the point-events statistics (the Exp test's Z on the
# M statistic and the Laplace trend test's U) of a small event series among
# uniform series of the same size, each measured as the data are (its own
# mean waiting time and observation window), by simulation with NumPy.
# Run by hand from the repository root:
#   /usr/bin/python3 tests/reference/timeseries_pointevents_mc.py
# Writes tests/data/timeseries/pointevents_mc.csv.
import numpy as np

TIMES = [0, 1, 1.5, 2, 4, 4.2, 5, 7, 9, 12, 15]


def statistics(t):
    """Z and U of sorted series (one per row), after Cox and Lewis (1966)."""
    n = t.shape[-1]
    tau = (t[..., -1] - t[..., 0]) / (n - 1)
    span = t[..., -1] - t[..., 0] + tau
    w = np.diff(t, axis=-1)
    tc = tau[..., None]
    m = np.where(w < tc, 1 - w / tc, 0).sum(-1) / (n - 1)
    z = (m - (np.exp(-1) - 0.189 / (n - 1))) / (0.2427 / np.sqrt(n - 1))
    mean = (t - t[..., :1] + tc / 2).mean(-1)
    u = (mean - span / 2) / (span * np.sqrt(1 / (12 * n)))
    return z, u


x = np.array([TIMES], dtype=float)
z0, u0 = (v[0] for v in statistics(x))
rng = np.random.default_rng(20261216)
cz, cu, total = 0, 0, 0
for _ in range(40):
    t = np.sort(rng.random((50000, len(TIMES))), axis=-1)
    z, u = statistics(t)
    cz += int((np.abs(z) >= abs(z0)).sum())
    cu += int((np.abs(u) >= abs(u0)).sum())
    total += t.shape[0]

with open("tests/data/timeseries/pointevents_mc.csv", "w") as f:
    f.write("# source: NumPy %s, default_rng(20261216)\n" % np.__version__)
    f.write("# call: share of %d sorted uniform series of %d times whose |Z| and |U| (own tau and window) "
            "reach those of the times %s\n" % (total, len(TIMES), " ".join("%g" % v for v in TIMES)))
    f.write("z,u,samples,pz,pu\n")
    f.write("%.17g,%.17g,%d,%.17g,%.17g\n" % (z0, u0, total, cz / total, cu / total))
