"""Reference values of the Hangle Fourier analysis.

Run by hand from the repository root with Debian's python3-numpy:
    /usr/bin/python3 tests/reference/hangle.py [--bench]

A NumPy transcription written from the method's description (not from any
program): the angle function of a smooth curve through each outline's
vertices (smoothing passes, tangents at the vertices, curve pieces fitted by
damped Newton steps on the five-point Gauss-Lobatto rule, 1024 samples along
the arc length), its Fourier coefficients by numpy.fft with the
normalisation on one harmonic, the starting-point matching by whole-sample
shifts (Hmatch) and by merges of the closest pairs (Htree), and the shape
rebuilt from a number of harmonics with the Newton closure.

Input: tests/data/geometry/outlines_states_raw.csv (tests/reference/outlines.R).
Writes tests/data/geometry/hangle.csv: kind, smooth, start, i, j, value with
kind 1 coefficient of outline i: j = 2h - 3 the real and 2h - 2 the imaginary
part of harmonic h (h = 2..24); smooth the passes (0, 1, 5, 10, 20, 30), start
the start item (0 none, 2, 3, 4 the harmonic normalised on, 5 Hmatch, 6 Htree);
every smoothing with start 0 and smooth 5 with every start; kind 2 the shape
of outline 5 (smooth 5, start 0) rebuilt with j = 1, 5, 23 modes: i = point
1..1025, value x (start 0) or y (start 1).

With --bench: times the coefficients of 500 outlines of 1,000 points and
HTREE and HMATCH on them (the outlines of bench/hangle_bench.cpp; the
matchings on the first `count` outlines, default 500) and prints seconds.
"""
import math
import sys
import time

import numpy as np

NFFT = 1024
NCOEFF = 25
R37 = math.sqrt(3.0 / 7.0)
POS = [0.0, (1 - R37) / 2, 0.5, (1 + R37) / 2, 1.0]
W = [1 / 20, 49 / 180, 16 / 45, 49 / 180, 1 / 20]


def phi(a0, a1, d, e):
    return a0 * (1 - e) + a1 * e - d * e * (1 - e) / 2


def fitspl(A0, A1, am, ds):
    a0, a1 = A0 - am, A1 - am
    d = 6 * (a0 + a1)
    best, best_s = d, math.inf
    for step in range(101):
        s = sum(w * math.sin(phi(a0, a1, d, p)) for p, w in zip(POS, W))
        sp = -sum(w * (p * (1 - p) / 2) * math.cos(phi(a0, a1, d, p)) for p, w in zip(POS, W))
        if abs(s) < best_s:
            best_s, best = abs(s), d
        if s * s + 1 == 1:
            best = d
            break
        if sp == 0 or step == 100:
            break
        d -= (s / sp) * min(1.0, 124 * sp * sp / abs(s))
    c = sum(w * math.cos(phi(a0, a1, best, p)) for p, w in zip(POS, W))
    return best, ds / c


def getspl(t, x0, y0, A0, A1, am, dda, ds):
    a0, a1 = A0 - am, A1 - am
    return am + phi(a0, a1, dda, t)


def subfit(values, nadj):
    pts = []
    for x, y in zip(values[0::2], values[1::2]):
        if pts and pts[-1] == (x, y):
            continue
        pts.append((x, y))
    if len(pts) > 1 and pts[-1] == pts[0]:
        pts.pop()
    nm = len(pts)
    X = [p[0] for p in pts] + [pts[0][0]]
    Y = [p[1] for p in pts] + [pts[0][1]]
    if nadj > 0:
        passes = max(nadj, math.trunc(2 * (nm / NFFT) ** 2))
        for _ in range(passes):
            xa = [(X[(k - 1) % nm] + X[(k + 1) % nm]) / 2 for k in range(nm)]
            ya = [(Y[(k - 1) % nm] + Y[(k + 1) % nm]) / 2 for k in range(nm)]
            for k in range(nm):
                X[k] = (X[k] + xa[k]) / 2
                Y[k] = (Y[k] + ya[k]) / 2
            X[nm], Y[nm] = X[0], Y[0]
    n = nm + 1
    ds = [0.0] * n
    amean = [0.0] * n
    aval = [0.0] * n
    vx, vy = X[0] - X[nm - 1], Y[0] - Y[nm - 1]
    ds[0] = math.hypot(vx, vy)
    amean[0] = math.atan2(vy, vx)
    vx, vy = vx / ds[0], vy / ds[0]
    for i in range(1, n):
        dx, dy = X[i] - X[i - 1], Y[i] - Y[i - 1]
        ds[i] = math.hypot(dx, dy)
        ux, uy = dx / ds[i], dy / ds[i]
        c, s = vx * ux + vy * uy, vx * uy - vy * ux
        th = math.atan2(s, c)
        amean[i] = amean[i - 1] + th
        d0, d1 = ds[i - 1], ds[i]
        a = amean[i - 1] + th / 2 + math.atan(math.tan(th / 2) * (d0 - d1) / (d0 + d1))
        lo = max(amean[i - 1], amean[i]) - math.pi / 2
        hi = min(amean[i - 1], amean[i]) + math.pi / 2
        a = lo if a < lo else a
        a = hi if a > hi else a
        aval[i - 1] = a
        vx, vy = ux, uy
    aval[n - 1] = aval[0] + (amean[n - 1] - amean[0])
    dda = [0.0] * n
    sval = [0.0] * n
    for i in range(1, n):
        dda[i - 1], ds[i] = fitspl(aval[i - 1], aval[i], amean[i], ds[i])
        sval[i] = sval[i - 1] + ds[i]
    aout = np.zeros(NFFT)
    i = 1
    for I in range(NFFT):
        s = (sval[n - 1] / NFFT) * I
        while i < n - 1 and sval[i] <= s:
            i += 1
        t = (s - sval[i - 1]) / ds[i]
        aout[I] = getspl(t, X[i - 1], Y[i - 1], aval[i - 1], aval[i], amean[i], dda[i - 1], ds[i])
    k0 = round((aval[n - 1] - aval[0]) / (2 * math.pi))
    if k0 == -1:
        aout = -aout
    return aout


def complexpow(cre, cim, expo):
    r, t = math.hypot(cre, cim), math.atan2(cim, cre)
    r = math.sqrt(cre * cre + cim * cim)
    m = r**expo
    return m * math.cos(expo * t), m * math.sin(expo * t)


def subpos(index, aout):
    x = aout - 2 * math.pi * np.arange(NFFT) / NFFT
    c = np.fft.fft(x) / NFFT
    if index != 0:
        k = abs(index)
        cr, ci = c[k].real, c[k].imag
        if not (cr == 0 and ci == 0):
            mod = math.sqrt(cr * cr + ci * ci)
            ni = -mod if index > 0 else mod
            den = cr * cr + ci * ci
            w = math.atan2((ni * cr) / den, (ni * ci) / den) / k
            for j in range(2, NFFT // 2):
                fr, fi = complexpow(math.cos(w), math.sin(w), j)
                c[j] = c[j] * complex(fr, fi)
    return c[2:NCOEFF].copy()  # harmonics 2..24


def rot_factors(w, count):
    return np.array([complex(*complexpow(math.cos(w), math.sin(w), h)) for h in range(2, count + 2)])


def hmatch(C):
    nr, H = C.shape
    if nr < 2:
        return C
    dth = 2 * math.pi / NFFT
    harm = np.arange(2, H + 2)

    def R(r, s):
        if s == 0:
            return C[r].copy()
        f = np.array([complex(*complexpow(math.cos(dth), math.sin(dth) if s > 0 else -math.sin(dth), abs(s) * h))
                      for h in harm])
        return C[r] * f

    shift = [0] * nr
    for n in range(2, nr + 1):
        changed = True
        while changed:
            changed = False
            for m in range(n - 1, -1, -1):
                M = np.zeros(H, dtype=complex)
                for r in range(n):
                    if r != m:
                        M = M + R(r, shift[r])
                M = M / (n - 1)

                def dist(s):
                    d = R(m, s) - M
                    return float(np.sum(d.real**2 + d.imag**2))

                d0 = dist(shift[m])
                d = dist(shift[m] - 1)
                while d < d0:
                    shift[m] -= 1
                    d0 = d
                    changed = True
                    d = dist(shift[m] - 1)
                d = dist(shift[m] + 1)
                while d < d0:
                    shift[m] += 1
                    d0 = d
                    changed = True
                    d = dist(shift[m] + 1)
        q = int(sum(shift[:n]) / n)
        for r in range(n):
            shift[r] -= q
    return np.array([R(r, shift[r]) for r in range(nr)])


def dist(ci, cj):
    H = len(ci)
    harm = np.arange(2, H + 2, dtype=float)
    A = float(np.sum(2 * np.abs(ci) * np.abs(cj) * harm**3))
    imax = H + 2
    best_d, best_s = None, None
    for k in range(2 * (imax - 1) + 1):
        p = k * math.pi / (imax - 1 + 0.5)
        e = 0
        for _ in range(100):
            r = cj * np.exp(1j * harm * p)
            prod = np.conj(ci) * r
            f1 = float(np.sum(2 * harm * prod.imag))
            f2 = float(np.sum(2 * harm * harm * prod.real))
            if f1 == 0:
                break
            m = abs(f2) + math.sqrt(2 * abs(f1) * A + f2 * f2)
            delta = -2 * f1 / m if f2 >= 0 else (m / A if f1 < 0 else -m / A)
            t = -1 if f1 < 0 else 1
            if (f1 < 0 and delta <= 0) or (f1 > 0 and delta >= 0) or t == -e:
                break
            p += delta
            e = t
        d = ci - cj * np.exp(1j * harm * p)
        dd = math.sqrt(float(np.sum(d.real**2 + d.imag**2)))
        if best_d is None or dd < best_d:
            best_d, best_s = dd, p
    if best_s > math.pi:
        best_s -= 2 * math.pi
    return best_d, best_s


def htree(C):
    nr, H = C.shape
    if nr < 2:
        return C
    M = C.copy()
    phase = [0.0] * nr
    cluster = list(range(nr))
    size = [1] * nr
    D, S = {}, {}
    best = (0, 1)
    for j in range(1, nr):
        for i in range(j):
            D[i, j], S[i, j] = dist(M[i], M[j])
            if D[i, j] <= D[best]:
                best = (i, j)
    for merge in range(nr - 1):
        I, J = best
        s = S[I, J]
        FI, FJ = size[I] / (size[I] + size[J]), size[J] / (size[I] + size[J])
        SI, SJ = -FJ * s, FI * s
        M[I] = FI * M[I] * rot_factors(SI, H) + FJ * M[J] * rot_factors(SJ, H)
        size[I] += size[J]
        size[J] = 0
        for r in range(nr):
            if cluster[r] == I:
                phase[r] += SI
            elif cluster[r] == J:
                phase[r] += SJ
                cluster[r] = I
        if merge == nr - 2:
            break
        best = None
        for j in range(1, nr):
            if size[j] == 0:
                continue
            for i in range(j):
                if size[i] == 0:
                    continue
                if i == I or j == I:
                    D[i, j], S[i, j] = dist(M[i], M[j])
                if best is None or D[i, j] <= D[best]:
                    best = (i, j)
    return np.array([C[r] * rot_factors(phase[r], H) for r in range(nr)])


def reconstruct(c, e):
    n = NFFT
    spec = np.zeros(n, dtype=complex)
    for h in range(2, e + 2):
        spec[h] = c[h - 2]
        spec[n - h] = np.conj(c[h - 2])
    a = np.fft.ifft(spec).real * n
    j = np.arange(n)
    ph = np.append(a + 2 * math.pi * j / n, 0.0)
    ph[n] = ph[0] + 2 * math.pi
    cc = np.append(np.cos(2 * math.pi * j / n), 1.0)
    ss = np.append(np.sin(2 * math.pi * j / n), 0.0)
    step = 2 * math.pi / n
    for it in range(101):
        x = np.zeros(n + 1)
        y = np.zeros(n + 1)
        xa = ya = xb = yb = 0.0
        for k in range(n):
            g = (ph[k] + ph[k + 1]) / 2
            d = (ph[k + 1] - ph[k]) / 2
            if ph[k + 1] != ph[k]:
                sig = math.sin(d) / d
                kap = (math.cos(d) - sig) / d
            else:
                sig, kap = 1.0, 0.0
            cg, sg = math.cos(g), math.sin(g)
            x[k + 1] = x[k] + step * sig * cg
            y[k + 1] = y[k] + step * sig * sg
            dc, mc = cc[k + 1] - cc[k], cc[k] + cc[k + 1]
            dsn, ms = ss[k + 1] - ss[k], ss[k] + ss[k + 1]
            xa += step / 2 * (dc * kap * cg - mc * sig * sg)
            ya += step / 2 * (dc * kap * sg + mc * sig * cg)
            xb += step / 2 * (dsn * kap * cg - ms * sig * sg)
            yb += step / 2 * (dsn * kap * sg + ms * sig * cg)
        X, Y = x[n], y[n]
        if X * X + 1 + Y * Y == 1:
            break
        det = xa * yb - ya * xb
        A = -(X * yb - Y * xb) / det
        B = -(Y * xa - X * ya) / det
        f = min(1.0, math.sqrt(X * X + Y * Y) / (math.pi * (A * A + B * B) + 2 * abs(A * B)))
        ph = ph + f * A * cc + f * B * ss
    x[:n] -= x[:n].mean()
    y[:n] -= y[:n].mean()
    x[n], y[n] = x[0], y[0]
    return x, y


def coefficients(rows, smooth, start):
    index = {0: 0, 2: 2, 3: 3, 4: 4, 5: 0, 6: 0}[start]
    C = np.array([subpos(index, subfit(v, smooth)) for v in rows])
    if start == 5:
        C = hmatch(C)
    elif start == 6:
        C = htree(C)
    return C


def bench():
    rest = sys.argv[sys.argv.index("--bench") + 1:]
    count = int(rest[0]) if rest else 500
    rows = []
    for r in range(1, 501):
        t = np.arange(1000) * 2 * math.pi / 1000
        rad = 1 + 0.15 * np.sin(3 * t + 0.05 * r) + 0.05 * np.cos(7 * t + 0.02 * r)
        sh = (r * 37) % 1000
        x = np.roll(rad * np.cos(t) * (1 + 0.001 * r), sh)
        y = np.roll(rad * np.sin(t), sh)
        rows.append(list(np.column_stack([x, y]).reshape(-1)))
    start = time.perf_counter()
    C = np.array([subpos(0, subfit(v, 5)) for v in rows])
    t1 = time.perf_counter()
    htree(C[:count])
    t2 = time.perf_counter()
    hmatch(C[:count])
    t3 = time.perf_counter()
    print(f"coefficients {t1 - start:.2f} s, HTREE({count}) {t2 - t1:.2f} s, HMATCH({count}) {t3 - t2:.2f} s")


def main():
    if "--bench" in sys.argv:
        bench()
        return
    rows = []
    with open("tests/data/geometry/outlines_states_raw.csv") as f:
        for line in f:
            if line.startswith("#") or line.startswith("name,"):
                continue
            cells = line.rstrip("\n").split(",")[2:]
            rows.append([float(v) for v in cells if v != ""])
    out = []
    combos = [(s, 0) for s in (0, 1, 5, 10, 20, 30)] + [(5, st) for st in (2, 3, 4, 5, 6)]
    for smooth, start in combos:
        C = coefficients(rows, smooth, start)
        for i in range(C.shape[0]):
            for h in range(2, 25):
                out.append((1, smooth, start, i + 1, 2 * h - 3, C[i, h - 2].real))
                out.append((1, smooth, start, i + 1, 2 * h - 2, C[i, h - 2].imag))
    C = coefficients(rows, 5, 0)
    for e in (1, 5, 23):
        x, y = reconstruct(C[4], e)
        for k in range(len(x)):
            out.append((2, 0, 0, k + 1, e, x[k]))
            out.append((2, 0, 1, k + 1, e, y[k]))
    with open("tests/data/geometry/hangle.csv", "w") as f:
        f.write(f"# source: Python {sys.version.split()[0]}, NumPy {np.__version__}\n")
        f.write("# call: tests/reference/hangle.py (transcription of the angle function, coefficients, "
                "matching and reconstruction; numpy.fft)\n")
        f.write("kind,smooth,start,i,j,value\n")
        for row in out:
            f.write(",".join(str(v) for v in row[:5]) + f",{row[5]!r}\n")


main()
