#!/usr/bin/python3
"""Taxon and clique statistics of a unitary-associations state, written
directly from their definitions, on random states.

Each fixture is a random state: horizons (section runs of taxon sets), levels
(section, level, first and last association, taxa), cliques, associations,
the superposition matrices BGD, BGDOrig and revers, and contradictions
between cliques. The expected values follow from plain loops: every ordered
taxon pair walks every horizon; four-cycles by the nested loops over BGD.
Fixture 0 has a section of more than 10,000 horizons.

Writes tests/data/stratigraphy/ua_stats.txt. Run from the top folder:
  /usr/bin/python3 tests/reference/ua_stats.py
"""
import random
import sys

NOUA1 = 2147483647
NOUA2 = 0


def make(rng, idx):
    N = rng.randint(3, 14)
    S = rng.randint(1, 5)
    big = idx == 0
    # horizons, section runs in order
    bgb = []
    for s in range(1, S + 1):
        h = 10500 if (big and s == 1) else rng.randint(1, 9)
        for k in range(h):
            if big and s == 1:
                # sparse: most horizons hold one taxon, some taxa only late
                taxa = {rng.randint(1, 3)} if k < 10000 else set(rng.sample(range(1, N + 1), 2))
            else:
                taxa = set(t for t in range(1, N + 1) if rng.random() < 0.3)
            bgb.append((s, "h%d_%d" % (s, k), sorted(taxa)))
    # levels
    U = rng.randint(1, 6)
    bga = []
    for s in range(1, S + 1):
        nlev = rng.randint(1, 7)
        levs = rng.sample(range(1, 40), nlev)
        for lv in levs:
            if rng.random() < 0.15:
                u1, u2 = NOUA1, NOUA2
            else:
                u1 = rng.randint(1, U)
                u2 = rng.randint(u1, U) if rng.random() < 0.6 else u1
            taxa = sorted(t for t in range(1, N + 1) if rng.random() < 0.35)
            bga.append((s, lv, u1, u2, taxa))
    M = rng.randint(1, 6)
    bge = [("c%d" % (k + 1), sorted(t for t in range(1, N + 1) if rng.random() < 0.4)) for k in range(M)]
    bge = [(l, t if t else [1]) for l, t in bge]
    bgi = [sorted(t for t in range(1, N + 1) if rng.random() < 0.4) for _ in range(U)]
    # matrices, 1-based
    D = [[0] * (N + 1) for _ in range(N + 1)]
    for a in range(1, N + 1):
        for b in range(a + 1, N + 1):
            r = rng.random()
            if r < 0.45:
                D[a][b] = D[b][a] = -1
            elif r < 0.7:
                D[a][b] = rng.randint(1, 5)
            elif r < 0.9:
                D[b][a] = rng.randint(1, 5)
    orig = [[0] * (N + 1) for _ in range(N + 1)]
    rev = [[0] * (N + 1) for _ in range(N + 1)]
    for a in range(1, N + 1):
        for b in range(1, N + 1):
            if a != b and rng.random() < 0.4:
                orig[a][b] = rng.choice([-1, rng.randint(1, 6)])
            if a != b and rng.random() < 0.3:
                rev[a][b] = 1
    contra = []
    for _ in range(rng.randint(0, 8)):
        if M < 2:
            break
        c1, c2 = sorted(rng.sample(range(1, M + 1), 2))
        p, q = rng.choice([(rng.randint(0, 7), rng.randint(0, 7)), (2, 4), (1, 2), (3, 6), (6, 2), (3, 1)])
        contra.append((c1, c2, p, q))
    return N, S, bgb, bga, bge, bgi, D, orig, rev, contra


def section_runs(items):
    """(first, end) of every stretch of consecutive items with one section."""
    runs = []
    j = 0
    while j < len(items):
        k = j
        while k < len(items) and items[k][0] == items[j][0]:
            k += 1
        runs.append((j, k))
        j = k
    return runs


def cooccurrences(N, bgb, orig):
    runs = section_runs(bgb)
    # the positions of every taxon in every run
    pos = []
    for (a, b) in runs:
        p = {}
        for j in range(a, b):
            for t in bgb[j][2]:
                p.setdefault(t, []).append(j)
        pos.append(p)
    rows = []
    for t1 in range(1, N + 1):
        for t2 in range(1, t1):
            co = su = fad = 0
            for p in pos:
                p1 = p.get(t1)
                p2 = p.get(t2)
                if not p1 or not p2:
                    continue
                lo1, hi1, lo2, hi2 = min(p1), max(p1), min(p2), max(p2)
                if lo1 <= hi2 and lo2 <= hi1:
                    co += 1
                    fad = hi1 + 1
                if hi1 < lo2 or hi2 < lo1:  # disjoint ranges: one above the other
                    su += 1
            if co > 0:
                rows.append((t1, t2, co, su if orig[t1][t2] != 0 else None, fad - 1 if co == 1 else None))
    return rows


def localities(N, S, bga):
    return [sum(1 for s in range(1, S + 1) if any(l[0] == s and t in l[4] for l in bga)) for t in range(1, N + 1)]


def diachronism(N, bga):
    runs = [bga[a:b] for a, b in section_runs(bga)]
    out = []
    for t in range(1, N + 1):
        fmin, fmax, lmin, lmax = [99999, 99999, 0], [0, 0, 0], [99999, 0, 0], [0, 0, 0]
        for run in runs:
            held = [l for l in run if t in l[4] and l[2] != NOUA1]
            if not held:
                continue
            lo = max(held, key=lambda l: l[1])
            hi = min(held, key=lambda l: l[1])
            F = [lo[2], lo[3], lo[0]]
            L = [hi[2], hi[3], hi[0]]
            if F[0] < fmin[0] or (F[0] == fmin[0] and F[1] < fmin[1]):
                fmin = F
            if F[1] > fmax[1] or (F[1] == fmax[1] and F[0] > fmax[0]):
                fmax = F
            if L[0] < lmin[0] or (L[0] == lmin[0] and L[1] < lmin[1]):
                lmin = L
            if L[1] > lmax[1] or (L[1] == lmax[1] and L[0] > lmax[0]):
                lmax = L
        if fmin[0] == 99999:
            out.append(None)
            continue
        da = max(fmax[0] - fmin[1], 0)
        dd = max(lmax[0] - lmin[1], 0)
        out.append(fmin + fmax + [da] + lmin + lmax + [dd, da + dd])
    return out


def clique_stats(N, bga, bge, bgi, D, orig, rev, contra, fourcycles=True):
    Z = [0] * (N + 1)
    for a in range(1, N + 1 if fourcycles else 1):
        for b in range(a + 1, N + 1):
            if D[a][b] != -1:
                continue
            for c in range(1, N + 1):
                if D[b][c] != -1 or c <= a or c == b:
                    continue
                for d in range(1, N + 1):
                    if D[c][d] != -1 or d <= a or d <= b or d == c:
                        continue
                    if (D[d][a] == -1 or D[a][d] == -1) and D[a][c] >= 0 and D[b][d] >= 0:
                        for x in (a, b, c, d):
                            Z[x] += 1
    Dt = [0] * (N + 1)
    for u, taxa in enumerate(bgi, start=1):
        for t in taxa:
            if not any(l[2] == u and l[3] == u and t in l[4] for l in bga):
                Dt[t] += 1
    V = [0] * (N + 1)
    for a in range(1, N + 1):
        for b in range(1, a):
            if orig[a][b] > 0 and rev[a][b]:
                V[a] += 1
                V[b] += 1
    C = [0.0] * (len(bge) + 1)
    for c1, c2, p, q in contra:
        if p > 0 and q > 0:
            v = min(p, q) / max(p, q) * min(p, q)
            C[c1] += v
            C[c2] += v
    out = []
    for k, (lab, taxa) in enumerate(bge, start=1):
        out.append((len(taxa), sum(Z[t] for t in taxa), sum(Dt[t] for t in taxa), sum(V[t] for t in taxa), C[k]))
    return out


def contra_order(contra):
    ratios = []
    for c1, c2, p, q in contra:
        if p == 0 or q == 0:
            r = 1.0
        else:
            r = p / q
            if r > 1:
                r = 1 / r
        ratios.append(r)
    return sorted(range(len(contra)), key=lambda i: -ratios[i])


def main():
    rng = random.Random(20261214)
    out = ["# ua_stats.py (Python %s): 100 random unitary-associations states" % sys.version.split()[0]]
    for idx in range(100):
        N, S, bgb, bga, bge, bgi, D, orig, rev, contra = make(rng, idx)
        out.append("fixture %d %d %d" % (idx, N, S))
        out.append("bgb %d" % len(bgb))
        out += ["%d %s %s" % (s, lab, " ".join(map(str, t))) for s, lab, t in bgb]
        out.append("bga %d" % len(bga))
        out += ["%d %d %d %d %s" % (s, lv, u1, u2, " ".join(map(str, t))) for s, lv, u1, u2, t in bga]
        out.append("bge %d" % len(bge))
        out += ["%s %s" % (lab, " ".join(map(str, t))) for lab, t in bge]
        out.append("bgi %d" % len(bgi))
        out += [("x " + " ".join(map(str, t))) for t in bgi]
        for name, m in (("bgd", D), ("orig", orig), ("revers", rev)):
            out.append(name)
            out += [" ".join(str(m[a][b]) for b in range(1, N + 1)) for a in range(1, N + 1)]
        out.append("contra %d" % len(contra))
        out += ["%d %d %d %d" % c for c in contra]
        rows = cooccurrences(N, bgb, orig)
        out.append("cooc %d" % len(rows))
        out += ["%d %d %d %s %s" % (a, b, co, "-" if su is None else su, "-" if f is None else f) for a, b, co, su, f in rows]
        out.append("loc " + " ".join(map(str, localities(N, S, bga))))
        out.append("diach")
        out += ["-" if d is None else " ".join(map(str, d)) for d in diachronism(N, bga)]
        out.append("cliq")
        out += ["%d %d %d %d %.17g" % c for c in clique_stats(N, bga, bge, bgi, D, orig, rev, contra)]
        out.append("order " + " ".join(map(str, contra_order(contra))))
        virt = [(a, b, orig[a][b]) for a in range(1, N + 1) for b in range(1, a) if orig[a][b] > 0 and rev[a][b]]
        out.append("virt %d" % len(virt))
        out += ["%d %d %d" % v for v in virt]
    with open("tests/data/stratigraphy/ua_stats.txt", "w") as f:
        f.write("\n".join(out) + "\n")


def bench(N, S, H, L, M, U, C):
    """Times the statistics (four-cycles left out: they come with the
    computation) on a random state of the given sizes."""
    import time
    rng = random.Random(5)
    ranges = []
    for t in range(N):
        a = rng.uniform(0, 1)
        ranges.append((a, min(1.0, a + rng.uniform(0.02, 0.2))))
    def taxa_at(age):
        return sorted(t + 1 for t, (lo, hi) in enumerate(ranges) if lo <= age <= hi and rng.random() < 0.5)
    bgb = [(1 + k * S // H, "h%d" % k, taxa_at(rng.random())) for k in range(H)]
    bga = []
    for k in range(L):
        u1 = rng.randint(1, U)
        bga.append((1 + k * S // L, rng.randint(1, 50), u1, rng.randint(u1, U), taxa_at(rng.random())))
    bge = [("c%d" % k, taxa_at(rng.random()) or [1]) for k in range(M)]
    bgi = [taxa_at(rng.random()) for _ in range(U)]
    D = [[0] * (N + 1) for _ in range(N + 1)]
    orig = [[0] * (N + 1) for _ in range(N + 1)]
    rev = [[0] * (N + 1) for _ in range(N + 1)]
    for a in range(1, N + 1):
        for b in range(a + 1, N + 1):
            r = rng.random()
            if r < 0.2:
                D[a][b] = D[b][a] = orig[a][b] = orig[b][a] = -1
            else:
                D[a][b] = orig[a][b] = rng.randint(1, 5)
                rev[a][b] = 1 if rng.random() < 0.02 else 0
    contra = [tuple(sorted(rng.sample(range(1, M + 1), 2))) + (rng.randint(1, 9), rng.randint(1, 9)) for _ in range(C)]
    start = time.perf_counter()
    cooccurrences(N, bgb, orig)
    localities(N, S, bga)
    diachronism(N, bga)
    clique_stats(N, bga, bge, bgi, D, orig, rev, contra, fourcycles=False)
    contra_order(contra)
    [(a, b) for a in range(1, N + 1) for b in range(1, a) if orig[a][b] > 0 and rev[a][b]]
    print("statistics: %.2f s" % (time.perf_counter() - start))


if __name__ == "__main__":
    if len(sys.argv) == 9 and sys.argv[1] == "--bench":
        bench(*map(int, sys.argv[2:]))
    else:
        main()
