"""Reference values for the wavelet transform and the weighted wavelet Z-transform.

Run by hand from the repository root after wavelet_data.R, with the Debian
Python:  /usr/bin/python3 tests/reference/wavelets.py
Writes, in tests/data/timeseries/:
  wavelet_numpy.csv  NumPy transcriptions of the continuous wavelet transform
                     (numpy.fft) on sunspot.year and nottem for the four bases:
                     scales, periods, the cone, the red-noise level over its
                     chi-square value (lag 0.3), and power and real part at a
                     grid of times and scales
  wwz_numpy.csv      the Z map of an uneven series (given in the file) at a
                     grid of time steps and frequencies
"""
import csv
import math

import numpy as np
import scipy
from scipy.special import gammaln

OUT = "tests/data/timeseries"
SOURCE = f"# source: NumPy {np.__version__}, SciPy {scipy.__version__}"
BASES = [(0, 6.0), (1, 4.0), (2, 2.0), (2, 6.0)]


def daughter(mother, param, s, k):
    n = len(k)
    norm = math.sqrt(2 * math.pi * s)
    pos = np.zeros(n)
    pos[: n // 2 + 1] = 1.0
    if mother == 0:
        d = norm * math.pi ** -0.25 * np.exp(-((s * k - param) ** 2) / 2) * pos
        f = 4 * math.pi / (param + math.sqrt(2 + param ** 2))
        return d, s * f, f / math.sqrt(2)
    m = int(param)
    if mother == 1:
        d = norm * 2 ** m / math.sqrt(m * math.factorial(2 * m - 1)) * (s * k) ** m * np.exp(-s * k) * pos
        return d, s * 4 * math.pi / (2 * m + 1), 4 * math.pi / (2 * m + 1) * math.sqrt(2)
    d = norm * math.sqrt(1 / math.exp(gammaln(m + 0.5))) * (s * k) ** m * np.exp(-((s * k) ** 2) / 2)
    f = 2 * math.pi * math.sqrt(2 / (2 * m + 1))
    return d, s * f, f / math.sqrt(2)


def cwt(y, mother, param, lag):
    n = len(y)
    J = int(math.log(n / 2) / math.log(2) / 0.0625) - 16
    p = 1
    while p * 2 <= n:
        p *= 2
    npad = 4 * p
    x = np.zeros(npad)
    x[:n] = y - y.mean()
    Y = np.fft.fft(x) / npad
    k = np.zeros(npad)
    k[1: npad // 2 + 1] = 2 * math.pi * np.arange(1, npad // 2 + 1) / npad
    k[npad // 2 + 1:] = -k[1: npad // 2][::-1]
    scales = 2.0 * 2.0 ** (np.arange(J) * 0.0625)
    W = np.zeros((J, n), dtype=complex)
    periods = np.zeros(J)
    for j, s in enumerate(scales):
        d, periods[j], coi1 = daughter(mother, param, s, k)
        W[j] = np.fft.ifft(Y * d)[:n] * npad
    coi = np.zeros(n)
    for t in range(1, (n + 1) // 2 + 1):
        coi[t - 1] = coi1 * (t - 1)
        coi[n - t] = coi[t - 1]
    coi[0] = coi[-1] = 0.00001
    variance = np.sum((y - y.mean()) ** 2) / n
    theor = variance * (1 - lag ** 2) / (1 - 2 * lag * np.cos(2 * math.pi / periods) + lag ** 2)
    dof = 1.0 if mother == 2 else 2.0
    return J, npad, scales, periods, coi, theor / dof, W


def read_column(name):
    with open(f"{OUT}/{name}") as f:
        rows = list(csv.reader(line for line in f if not line.startswith("#")))
    return np.array([float(r[0]) for r in rows[1:]])


def sunspot():
    with open(f"{OUT}/series.csv") as f:
        rows = list(csv.reader(line for line in f if not line.startswith("#")))
    return np.array([float(r[2]) for r in rows[1:] if r[0] == "1"])


def wwz(t, x, tau, freq):
    dcon = 1 / 72
    Z = np.zeros((len(tau), len(freq)))
    for a, tt in enumerate(tau):
        for b, f in enumerate(freq):
            z = 2 * math.pi * f * (t - tt)
            w = np.exp(-dcon * z * z)
            keep = w > 1e-9
            w, z, xv = w[keep], z[keep], x[keep]
            if w.size == 0:
                continue
            neff = w.sum() ** 2 / np.sum(w * w)
            if not neff > 3:
                continue
            c, s = np.cos(z), np.sin(z)
            W = w.sum()
            M = np.array([[1, np.sum(w * c) / W, np.sum(w * s) / W],
                          [0, np.sum(w * c * c) / W, np.sum(w * c * s) / W],
                          [0, 0, np.sum(w * s * s) / W]])
            M[1, 0], M[2, 0], M[2, 1] = M[0, 1], M[0, 2], M[1, 2]
            v = np.array([np.sum(w * xv), np.sum(w * c * xv), np.sum(w * s * xv)]) / W
            varw = np.sum(w * xv * xv) / W - v[0] ** 2
            if varw <= 0:
                varw = 1e-12
            coef = np.linalg.solve(M, v)
            power = coef @ v - v[0] ** 2
            zz = (neff - 3) * power / (2 * (varw - power))
            Z[a, b] = zz if zz >= 1e-9 else 0.0
    return Z


def main():
    with open(f"{OUT}/wavelet_numpy.csv", "w", newline="") as f:
        f.write(SOURCE + "\n# call: cwt(series, mother, param, lag = 0.3) of tests/reference/wavelets.py; "
                "set 1 sunspot.year, 2 nottem; kind: 0 scalars (J, npad), 1 scale/period/level (j), "
                "2 coi (t), 3 power and real part at (t, j)\n")
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["set", "basis", "kind", "t", "j", "a", "b"])
        for s, y in ((1, sunspot()), (2, read_column("nottem.csv"))):
            for b, (mother, param) in enumerate(BASES):
                J, npad, scales, periods, coi, level, W = cwt(y, mother, param, 0.3)
                w.writerow([s, b, 0, 0, 0, J, npad])
                for j in range(J):
                    w.writerow([s, b, 1, 0, j + 1, repr(float(scales[j])), repr(float(periods[j]))])
                    w.writerow([s, b, 1, 1, j + 1, repr(float(level[j])), 0])
                for t in range(len(y)):
                    w.writerow([s, b, 2, t + 1, 0, repr(float(coi[t])), 0])
                for t in range(0, len(y), 7):
                    for j in range(0, J, 3):
                        c = W[j, t]
                        w.writerow([s, b, 3, t + 1, j + 1, repr(float(abs(c) ** 2)), repr(float(c.real))])

    rng = np.random.default_rng(68)
    t = np.sort(rng.uniform(0, 1000, 300))
    x = np.sin(2 * math.pi * t / 20) + 0.5 * rng.standard_normal(300)
    # Detrended as the window does (least-squares line on time).
    A = np.vstack([np.ones_like(t), t]).T
    xd = x - A @ np.linalg.lstsq(A, x, rcond=None)[0]
    T = t[-1] - t[0]
    dtstep = T / 400
    tau = t[0] + np.arange(401) * dtstep
    tau = tau[tau <= t[-1]]
    df = (100 / T - 1 / T) / 1000
    freq = 1 / T + np.arange(1001) * df
    ti, fi = np.arange(0, len(tau), 20), np.arange(0, 1001, 25)
    Z = wwz(t, xd, tau[ti], freq[fi])
    with open(f"{OUT}/wwz_numpy.csv", "w", newline="") as f:
        f.write(SOURCE + "\n# call: wwz of tests/reference/wavelets.py; rows 'data' hold the series "
                "(t = sorted uniform(0, 1000, 300), x = sin(2 pi t / 20) + 0.5 N(0, 1), seed 68), rows 'z' "
                "Z at time step i and frequency j (1-based)\n")
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["kind", "i", "j", "a", "b"])
        for k in range(len(t)):
            w.writerow([0, k + 1, 0, repr(float(t[k])), repr(float(x[k]))])
        for a, i in enumerate(ti):
            for b, j in enumerate(fi):
                w.writerow([1, i + 1, j + 1, repr(float(Z[a, b])), 0])


if __name__ == "__main__":
    main()
