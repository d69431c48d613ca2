"""Reference values for the multitaper and Walsh windows.

Run by hand from the repository root after multitaper_data.R, with the Debian
Python (python3-scipy):  /usr/bin/python3 tests/reference/multitaper_window.py
Writes, in tests/data/timeseries/:
  multitaper_tapers_scipy.csv  SciPy's dpss tapers scaled to root-mean-square 1
  multitaper_sine.csv          a sinusoid at a Fourier frequency in white noise
  multitaper_power_numpy.csv    a NumPy transcription of the estimator on SciPy's
                               tapers with the asymptotic concentration values
  walsh_scipy.csv              transforms through scipy.linalg.hadamard with its
                               rows ordered by their number of sign changes
"""
import csv
import math

import numpy as np
import scipy
from scipy.linalg import hadamard
from scipy.signal import windows

OUT = "tests/data/timeseries"
SOURCE = f"# source: SciPy {scipy.__version__}, NumPy {np.__version__}"

CONF = {3: [0.891, 1.774, 2.099, 2.802], 5: [0.934, 1.599, 1.831, 2.321]}
FCONF = {3: [0.828, 4.32, 6.94, 18.0, 26.28, 61.25], 5: [0.757, 3.11, 4.46, 8.65, 11.04, 18.49]}
NW_OF = {3: 2.0, 5: 3.0}


def asymptotic_lam(n, k, nw):
    """The concentration values from the two asymptotic formulas, the larger kept."""
    pi = math.pi
    w = nw / n
    lam = []
    d = n * pi * w
    r = 8.0 * d
    u = 4.0 * math.sqrt(pi * d) * math.exp(-2.0 * d)
    for j in range(1, k + 1):
        lam.append(1.0 - u)
        u = u * r / j
    gamma = math.log(8.0 * n * math.sin(2.0 * pi * w)) + 0.5772156649
    for j in range(k):
        b = -2.0 * pi * (n * w - j / 2.0 - 0.25) / gamma
        lam[j] = max(lam[j], 1.0 / (1.0 + math.exp(pi * b)))
    return lam


def rms_tapers(n, k, nw):
    return windows.dpss(n, nw, k) * math.sqrt(n)


def estimate(a0, k, dt, adaptive, iper):
    """Steps 1 to 16 of the estimator, written out with NumPy (1-based lists where the text counts from 1)."""
    nw = NW_OF[k]
    n = len(a0)
    x = np.asarray(a0, dtype=float)
    x = x - x.mean()
    L = 1024
    while L < n:
        L *= 2
    df = 1.0 / (L * dt)
    fny = 0.5 / dt
    jlow = int((0.0 + 0.1 * df) / df)
    jhigh = int((fny + 0.1 * df) / df)
    M = jhigh - jlow
    nbnd = int((2.0 * nw / (n * dt)) / df)
    R = int((1.0 / (n * dt)) / df)
    var = np.sum(x * x) / n
    rhoraw = (np.sum(x[:-1] * x[1:]) / (n - 1)) / var
    conf = CONF[k]
    fcrit = FCONF[k][iper - 1]
    c = conf[iper - 1] if iper <= 3 else conf[3]

    tap = rms_tapers(n, k, nw)
    lam = np.array(asymptotic_lam(n, k, nw))
    U = tap.sum(axis=1)
    # Positive exponent: L times NumPy's inverse transform.
    y = np.array([np.fft.ifft(x * tap[i], L)[:M] * L for i in range(k)])  # k x M
    p = np.abs(y) ** 2
    if not adaptive:
        S = np.sum(p / (lam[:, None] * k), axis=0)
    else:
        sig2 = np.sum(x * x)
        S = np.empty(M)
        for j in range(M):
            s = p[:, j] / sig2
            a = (s[0] + s[1]) / 2.0
            for _ in range(20):
                b = np.sqrt(lam) * a / (lam * a + (1.0 - lam))
                a2 = np.sum(b * b * s) / np.sum(b * b)
                if abs(a2 - a) / a < 3e-4:
                    break
                a = a2
            S[j] = abs(a * sig2)
    mu = (y * U[:, None]).sum(axis=0) / np.sum(U * U)
    F = (k - 1) * np.abs(mu) ** 2 * np.sum(U * U) / np.sum(np.abs(y - mu[None, :] * U[:, None]) ** 2, axis=0)
    whiteraw = S.mean()

    fsmooth = max(fny / 5.0, 2.0 * nw / (n * dt))
    B = int(fsmooth / df)
    h = B // 2
    med = np.empty(M)
    for j in range(1, M + 1):
        w = np.sort(S[max(j - h, 1) - 1:min(j + h, M)])
        med[j - 1] = w[(len(w) + 1) // 2 - 1]
    white = med.mean()

    freq = np.arange(M) * df  # f0 = 0
    omega = 3.1415926 * freq / fny
    best = 1e30
    rho = rhoraw
    r = 0.0
    count = 0
    lmed = np.log(np.maximum(np.abs(med), 1e-12))
    while r <= 0.999:
        P = white * (1.0 - r * r) / (1.0 - 2.0 * r * np.cos(omega) + r * r)
        mse = np.sum((lmed - np.log(np.maximum(np.abs(P), 1e-12))) ** 2)
        if mse < best:
            best = mse
            rho = r
        r += 0.001
        count += 1
    assert count == 999
    back = white * (1.0 - rho * rho) / (1.0 - 2.0 * rho * np.cos(math.pi * freq / fny) + rho * rho)

    Sx = np.concatenate(([0.0], S))  # 1-based
    resh = Sx.copy()
    harm = Sx.copy()
    flag = [False] * (M + 2)
    for j in range(max(nbnd, 1), M + 1):
        flag[j] = F[j - 1] > fcrit and Sx[j] > c * back[j - 1]
    done = [False] * (M + 2)
    for j in range(max(nbnd, 1), M + 1):
        if not flag[j] or done[j]:
            continue
        lo = max(j - nbnd // 2, nbnd + 1)
        hi = min(j + nbnd // 2, M - 1)
        a = max(j - R // 2 - 1, nbnd)
        b = min(j + R // 2 + 1, M)
        level = (Sx[lo - 1] + Sx[hi + 1]) / 2.0
        for i in range(lo, hi + 1):
            resh[i] = harm[i] = level
            done[i] = True
        P = Sx[lo:hi + 1].sum()
        for i in range(a, b + 1):
            harm[i] = P / (b - a + 1)
    return dict(M=M, L=L, nbnd=nbnd, R=R, S=S, F=F, med=med, back=back, resh=resh[1:], harm=harm[1:],
                white=white, whiteraw=whiteraw, rho=rho, rhoraw=rhoraw)


def read_series():
    sets = {}
    with open(f"{OUT}/series.csv") as f:
        rows = list(csv.reader(line for line in f if not line.startswith("#")))
    sets[1] = [float(r[2]) for r in rows[1:] if r[0] == "1"]  # sunspot.year
    with open(f"{OUT}/lh.csv") as f:
        rows = list(csv.reader(line for line in f if not line.startswith("#")))
    sets[2] = [float(r[0]) for r in rows[1:]]
    return sets


def main():
    with open(f"{OUT}/multitaper_tapers_scipy.csv", "w", newline="") as f:
        f.write(SOURCE + "\n# call: scipy.signal.windows.dpss(n, nw, k) * sqrt(n) (root-mean-square 1)\n")
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["n", "k", "taper", "i", "value"])
        for n in (100, 1000):
            for k in (3, 5):
                t = rms_tapers(n, k, NW_OF[k])
                for j in range(k):
                    for i in range(n):
                        w.writerow([n, k, j + 1, i + 1, repr(float(t[j, i]))])

    rng = np.random.default_rng(20261214)
    sine = np.sin(2.0 * math.pi * 40.0 / 512.0 * np.arange(512)) + rng.standard_normal(512)
    with open(f"{OUT}/multitaper_sine.csv", "w", newline="") as f:
        f.write(SOURCE + "\n# call: sin(2 pi 40/512 t) + numpy.random.default_rng(20261214).standard_normal(512), "
                "t = 0..511\n")
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["value"])
        for v in sine:
            w.writerow([repr(float(v))])

    sets = read_series()
    sets[3] = list(sine)
    with open(f"{OUT}/multitaper_power_numpy.csv", "w", newline="") as f:
        f.write(SOURCE + "\n# call: estimate(series, k, dt = 1, adaptive, iper) of "
                "tests/reference/multitaper_window.py (tapers: dpss, lambda: the asymptotic formulas)\n")
        f.write("# rows with j = 0 hold the scalars: raw = white, med = whiteraw, back = rho, resh = rhoraw, "
                "harm = nbnd, F = R\n")
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["set", "k", "adaptive", "iper", "j", "raw", "F", "med", "back", "resh", "harm"])
        for s, series in sorted(sets.items()):
            for k in (3, 5):
                for adaptive in (0, 1):
                    for iper in ((3, 6) if s == 3 else (3,)):
                        e = estimate(series, k, 1.0, adaptive, iper)
                        w.writerow([s, k, adaptive, iper, 0, repr(e["white"]), e["R"], repr(e["whiteraw"]),
                                    repr(e["rho"]), repr(float(e["rhoraw"])), e["nbnd"]])
                        for j in range(e["M"]):
                            w.writerow([s, k, adaptive, iper, j + 1] +
                                       [repr(float(e[c][j])) for c in ("S", "F", "med", "back", "resh", "harm")])

    with open(f"{OUT}/walsh_scipy.csv", "w", newline="") as f:
        f.write(SOURCE + "\n# call: H = scipy.linalg.hadamard(a) with rows sorted by their sign changes; "
                "y = H @ x (x integer, padded with zeros to a)\n")
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["case", "a", "i", "x", "y"])
        for case, a, xs in ((1, 8, [1, -1, -1, 1, 1, 1, -1, 0]),
                            (2, 64, list(rng.integers(0, 2, 64) * 2 - 1)),
                            (3, 1024, list(rng.integers(-40, 41, 1000)) + [0] * 24)):
            H = hadamard(a)
            changes = np.sum(H[:, 1:] != H[:, :-1], axis=1)
            H = H[np.argsort(changes, kind="stable")]
            y = H @ np.array(xs, dtype=np.int64)
            for i in range(a):
                w.writerow([case, a, i + 1, int(xs[i]), int(y[i])])


main()
