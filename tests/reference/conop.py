#!/usr/bin/python3
"""Constrained optimisation of a composite sequence, written out in NumPy from
the description of the method: the section tables (levels, observation flags,
weights, rows of each section ordered by level, default rows, row
references), the coexistence relation, and the penalty of a composite
sequence (placement of the events in each section, with contractions of a
range weighted 77 times). Arrays are 1-based (index 0 unused) so that the
index arithmetic reads like the description. An empty cell is passed as 0.

Writes, run from the top folder:
  tests/data/stratigraphy/conop_penalties.txt   50 random data sets (2-10
      sections, 3-30 taxa), each with its coexisting pairs and 100 random
      admissible sequences: the penalty, a weighted sum of every event's
      placed level in every section, and for the first five sequences the
      placed levels themselves;
  tests/data/stratigraphy/conop_brute.txt   data sets of 3 taxa in 3 sections
      with the least penalty over every admissible sequence (brute force);
  tests/data/stratigraphy/conop_bench.txt   the benchmark's data set, 20
      sections and 75 taxa, with 100 random admissible sequences and the sum
      of their penalties.

With the argument "bench FILE" it instead times the penalty of the sequences
listed in FILE (the benchmark's data set) and prints the time per sequence.

/usr/bin/python3 tests/reference/conop.py [bench FILE]
"""
import itertools
import sys
import time

import numpy as np

LARGE = 77.0


def shell_index_sort(key, n):
    """Indices 1..n ordered by ascending key[i]: gaps 2^m - 1 (m the whole part
    of log2 n) halving to 1, each pass inserting L[i + g] down its chain; an
    equal key below is passed over, so ties are not kept in index order."""
    L = list(range(n + 1))
    if n < 1:
        return L
    m = n.bit_length() - 1
    g = 2 ** m - 1
    while g > 0:
        for i in range(1, n - g + 1):
            a, b = L[i], L[i + g]
            if key[a] > key[b]:
                L[i + g] = a
                if i <= g:
                    L[i] = b
                else:
                    k = i - g
                    while True:
                        c = L[k]
                        if key[b] > key[c]:
                            L[k + g] = b
                            break
                        L[k + g] = c
                        k -= g
                        if k < 1:
                            L[k + g] = b
                            break
        g //= 2
    return L


class Conop:
    def __init__(self, levels):
        """levels: NSCT x 2 NSPC array, FAD and LAD column per taxon, 0 = not found."""
        levels = np.asarray(levels, dtype=float)
        self.NSCT = nsct = levels.shape[0]
        self.NSPC = nspc = levels.shape[1] // 2
        self.TWOSPC = 2 * nspc
        self.A = np.zeros((nspc + 1, nsct + 1))
        self.B = np.zeros((nspc + 1, nsct + 1))
        self.A[1:, 1:] = levels[:, 0::2].T
        self.B[1:, 1:] = levels[:, 1::2].T
        self.EXIST = np.zeros((nspc + 1, 3), dtype=int)
        self.EXIST[:, 1] = (self.A != 0).any(axis=1)
        self.EXIST[:, 2] = (self.B != 0).any(axis=1)
        self.W = np.zeros((3, nspc + 1, nsct + 1))
        self.W[1] = self.A != 0
        self.W[2] = self.B != 0
        self.NOBS = int(self.EXIST[1:, 1:].sum())
        self.empty_sections = []
        self.build_sections()
        self.default_rows()
        self.row_references()
        self.coexistence()

    def build_sections(self):
        nsct, nspc = self.NSCT, self.NSPC
        # rows[i] = list of (taxon, type, level) from the lowest, 1-based by list index + 1
        self.rows = [None] * (nsct + 1)
        self.NSE = np.zeros(nsct + 1, dtype=int)
        for i in range(1, nsct + 1):
            X = np.concatenate(([0.0], self.A[1:, i], self.B[1:, i]))
            L = shell_index_sort(X, self.TWOSPC)
            rows = []
            for m in range(1, self.TWOSPC + 1):
                e = L[m]
                if X[e] == 0:
                    continue
                rows.append((e if e <= nspc else e - nspc, 1 if e <= nspc else 2, X[e]))
            if not rows:
                self.empty_sections.append(i)
            self.rows[i] = rows
            self.NSE[i] = len(rows)

    def level(self, i, r):
        return 0.0 if r == 0 else self.rows[i][r - 1][2]

    def default_rows(self):
        self.LOLROW = np.ones(self.NSCT + 1, dtype=int)
        self.HOFROW = np.zeros(self.NSCT + 1, dtype=int)
        for i in range(1, self.NSCT + 1):
            types = [t for (_, t, _) in self.rows[i]]
            lads = [r + 1 for r, t in enumerate(types) if t == 2]
            fads = [r + 1 for r, t in enumerate(types) if t == 1]
            self.LOLROW[i] = lads[0] if lads else 1
            self.HOFROW[i] = fads[-1] if fads else len(types)

    def row_references(self):
        nspc, nsct = self.NSPC, self.NSCT
        self.ROWREF = np.zeros((nspc + 1, 2 * nsct + 1), dtype=int)
        for k in range(1, nspc + 1):
            if self.EXIST[k, 1]:
                self.ROWREF[k, 1::2] = self.HOFROW[1:]
            if self.EXIST[k, 2]:
                self.ROWREF[k, 2::2] = self.LOLROW[1:]
        for i in range(1, nsct + 1):
            for r, (taxon, typ, _) in enumerate(self.rows[i], start=1):
                self.ROWREF[taxon, 2 * i - 1 if typ == 1 else 2 * i] = r

    def coexistence(self):
        nspc, nsct = self.NSPC, self.NSCT
        C = np.zeros((nspc + 1, nspc + 1), dtype=int)
        A, B = self.A, self.B
        for i in range(1, nsct + 1):
            for j in range(1, nspc + 1):
                Aj, Bj = A[j, i], B[j, i]
                for l in range(1, nspc + 1):
                    Al, Bl = A[l, i], B[l, i]
                    hit = False
                    if Aj > 0:
                        if Aj == Al or Aj == Bl:
                            hit = True
                        elif Al > Aj and Bj >= Al:
                            hit = True
                        elif Bl > Aj and Bj >= Bl:
                            hit = True
                        elif Bj == 0 and (Al > Aj or Bl > Aj):
                            hit = True
                    if Bj > 0:
                        if Bj == Bl:
                            hit = True
                        elif Aj == 0:
                            if Bl > 0 and Bj > Bl:
                                hit = True
                            elif Al > 0 and Bj > Al:
                                hit = True
                    if hit:
                        C[j, l] = C[l, j] = 1
        for j in range(1, nspc + 1):
            for l in range(j + 1, nspc + 1):
                if C[j, l]:
                    continue
                above = np.any((B[j, 1:] > 0) & (A[l, 1:] > B[j, 1:]))
                below = np.any((B[l, 1:] > 0) & (A[j, 1:] > B[l, 1:]))
                if above and below:
                    C[j, l] = C[l, j] = 1
        self.COEXST = C

    # --- penalty of a sequence -------------------------------------------------

    def event_rows(self, perm):
        """Observed events from the top of the sequence down: (taxon, type)."""
        L = shell_index_sort(perm, self.TWOSPC)
        out = []
        for m in range(1, self.NOBS + 1):
            e = L[self.TWOSPC - m + 1]
            out.append((e, 1) if e <= self.NSPC else (e - self.NSPC, 2))
        return out

    def event_cost(self, taxon, typ, target, z, i):
        w = self.W[typ, taxon, i]
        if z == target:
            return 0.0
        if typ == 1:
            return w * (target - z) if z < target else w * LARGE * (z - target)
        return w * LARGE * (target - z) if z < target else w * (z - target)

    def section_penalty(self, events, i):
        """Places the events (top of the sequence first) in section i; returns
        the penalty and the placed row of each event."""
        nse = self.NSE[i]
        targets = []
        for taxon, typ in events:
            r = self.ROWREF[taxon, 2 * i - 1 if typ == 1 else 2 * i]
            targets.append((r, self.level(i, r)))
        acc = np.zeros(self.TWOSPC + 1)
        placed = [0] * len(events)
        c = nse
        for d, (taxon, typ) in enumerate(events):
            trow, tlev = targets[d]
            if trow <= c:
                placed[d] = trow
                c = trow
                continue
            placed[d] = c
            acc[c] += self.event_cost(taxon, typ, tlev, self.level(i, c), i)
            while c < nse:
                z = self.level(i, c + 1)
                q = 0.0
                a = d
                while a >= 0 and placed[a] == c:
                    q += self.event_cost(events[a][0], events[a][1], targets[a][1], z, i)
                    a -= 1
                if acc[c] >= q:
                    a = d
                    while a >= 0 and placed[a] == c:
                        placed[a] = c + 1
                        a -= 1
                    acc[c + 1] += q
                    acc[c] = 0.0
                    c += 1
                else:
                    break
        pen = 0.0
        for r in range(1, nse + 1):
            pen += acc[r]
        return pen, placed

    def penalty(self, perm):
        """The penalty of perm (perm[e] = position of event e, 1-based) and the
        placed level of every event in every section: placed[e][i]."""
        events = self.event_rows(perm)
        total = 0.0
        placed = np.zeros((self.TWOSPC + 1, self.NSCT + 1))
        for i in range(1, self.NSCT + 1):
            pen, rows = self.section_penalty(events, i)
            total += pen
            for d, (taxon, typ) in enumerate(events):
                e = taxon if typ == 1 else taxon + self.NSPC
                placed[e, i] = self.level(i, rows[d])
        return total, placed

    def admissible(self, perm):
        n = self.NSPC
        for k in range(1, n + 1):
            if perm[k] > perm[n + k]:
                return False
        for i in range(1, n + 1):
            for j in range(1, n + 1):
                if i != j and self.COEXST[i, j] and perm[n + i] < perm[j]:
                    return False
        return True


def random_levels(rng, nsct, nspc, top=40, span=15):
    while True:
        lev = np.zeros((nsct, 2 * nspc), dtype=int)
        for i in range(nsct):
            for k in range(nspc):
                if rng.random() < 0.3:
                    continue
                a = int(rng.integers(1, top + 1))
                b = a + int(rng.integers(0, span + 1))
                if rng.random() < 0.15:
                    a = 0
                elif rng.random() < 0.15:
                    b = 0
                lev[i, 2 * k], lev[i, 2 * k + 1] = a, b
        fad = (lev[:, 0::2] != 0).any(axis=0)
        lad = (lev[:, 1::2] != 0).any(axis=0)
        if fad.all() and lad.all() and (lev != 0).any(axis=1).all():
            return lev


def random_admissible(rng, c):
    n = c.NSPC
    perm = np.zeros(c.TWOSPC + 1, dtype=int)
    perm[1:] = rng.permutation(c.TWOSPC) + 1
    for k in range(1, n + 1):
        if perm[k] > perm[n + k]:
            perm[k], perm[n + k] = perm[n + k], perm[k]
    # A LAD below a coexisting FAD changes places with it: LADs only move up
    # and FADs only down, so every pair put right stays right.
    for d in range(1, n + 1):
        for e in range(1, n + 1):
            if e != d and c.COEXST[d, e] and perm[n + d] < perm[e]:
                perm[n + d], perm[e] = perm[e], perm[n + d]
    assert c.admissible(perm)
    return perm


def checksum(c, placed):
    s = 0.0
    for e in range(1, c.TWOSPC + 1):
        for i in range(1, c.NSCT + 1):
            s += placed[e, i] * (e * 31 + i)
    return s


def fmt(x):
    return repr(float(x))


def write_penalties(path):
    rng = np.random.default_rng(20260301)
    out = ["# conop.py (NumPy " + np.__version__ + "), numpy.random.default_rng(20260301): penalties of random",
           "# admissible sequences. Per data set: 'set NSCT NSPC', NSCT lines of levels (FAD, LAD per taxon,",
           "# 0 = not found), 'coexist' and the coexisting pairs j l (j < l), then per sequence 'seq', the",
           "# positions of events 1..2 NSPC, the penalty and sum over events e and sections i of",
           "# placed level * (31 e + i); the first five sequences are followed by 'placed' and the placed",
           "# level of event e in section i, e-major."]
    for _ in range(50):
        nsct = int(rng.integers(2, 11))
        nspc = int(rng.integers(3, 31))
        lev = random_levels(rng, nsct, nspc)
        c = Conop(lev)
        out.append("set %d %d" % (nsct, nspc))
        for row in lev:
            out.append(" ".join(str(v) for v in row))
        pairs = [(j, l) for j in range(1, nspc + 1) for l in range(j + 1, nspc + 1) if c.COEXST[j, l]]
        out.append("coexist " + str(len(pairs)) + "".join(" %d %d" % p for p in pairs))
        for s in range(100):
            perm = random_admissible(rng, c)
            pen, placed = c.penalty(perm)
            out.append("seq " + " ".join(str(v) for v in perm[1:]) + " " + fmt(pen) + " " + fmt(checksum(c, placed)))
            if s < 5:
                out.append("placed " + " ".join("%g" % placed[e, i] for e in range(1, c.TWOSPC + 1)
                                                for i in range(1, nsct + 1)))
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def brute_force(c):
    best, count, arg = None, 0, None
    for order in itertools.permutations(range(1, c.TWOSPC + 1)):
        perm = np.array((0,) + order)
        if not c.admissible(perm):
            continue
        count += 1
        pen, _ = c.penalty(perm)
        if best is None or pen < best:
            best, arg = pen, perm
    return best, count, arg


def write_brute(path):
    rng = np.random.default_rng(7)
    out = ["# conop.py (NumPy " + np.__version__ + "), numpy.random.default_rng(7): 3 taxa in 3 sections; per",
           "# data set 'set 3 3', three lines of levels, then 'least' with the least penalty over every",
           "# admissible sequence, the number of admissible sequences and one sequence reaching it."]
    written = 0
    while written < 4:
        lev = random_levels(rng, 3, 3, top=12, span=6)
        c = Conop(lev)
        best, count, arg = brute_force(c)
        if best == 0:
            continue  # the sections agree: nothing to find
        out.append("set 3 3")
        for row in lev:
            out.append(" ".join(str(v) for v in row))
        out.append("least %s %d %s" % (fmt(best), count, " ".join(str(v) for v in arg[1:])))
        written += 1
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def self_check():
    # A section holding only the FAD of taxon 2 at level 1 and the LAD of
    # taxon 1 at level 3 costs 77 x 2 when that FAD lies above that LAD.
    c = Conop([[1, 5, 2, 6], [0, 3, 1, 0]])
    above = np.array([0, 1, 3, 2, 4])  # FAD1 1, FAD2 3, LAD1 2, LAD2 4
    below = np.array([0, 1, 2, 3, 4])
    ev = c.event_rows(above)
    assert c.section_penalty(ev, 2)[0] == 154.0
    assert c.section_penalty(c.event_rows(below), 2)[0] == 0.0


def write_bench(path):
    rng = np.random.default_rng(75)
    nsct, nspc, nseq = 20, 75, 100
    lev = random_levels(rng, nsct, nspc, top=200, span=60)
    c = Conop(lev)
    perms = [random_admissible(rng, c) for _ in range(nseq)]
    total = sum(c.penalty(p)[0] for p in perms)
    out = ["# conop.py (NumPy " + np.__version__ + "), numpy.random.default_rng(75): 'NSCT NSPC sequences',",
           "# the levels of 20 sections (FAD, LAD per taxon), 100 random admissible sequences (positions",
           "# of events 1..150), then 'total' and the sum of their penalties.",
           "%d %d %d" % (nsct, nspc, nseq)]
    for row in lev:
        out.append(" ".join(str(v) for v in row))
    for p in perms:
        out.append(" ".join(str(v) for v in p[1:]))
    out.append("total " + fmt(total))
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def bench(path):
    with open(path) as f:
        words = " ".join(l for l in f if not l.startswith("#")).split()
    nsct, nspc, nseq = int(words[0]), int(words[1]), int(words[2])
    pos = 3
    lev = np.array(words[pos:pos + nsct * 2 * nspc], dtype=float).reshape(nsct, 2 * nspc)
    pos += nsct * 2 * nspc
    c = Conop(lev)
    perms = []
    for _ in range(nseq):
        perms.append(np.array([0] + words[pos:pos + 2 * nspc], dtype=int))
        pos += 2 * nspc
    t0 = time.perf_counter()
    total = 0.0
    for p in perms:
        total += c.penalty(p)[0]
    dt = time.perf_counter() - t0
    print("penalty of %d sequences: %.6f s, %.3f ms each (sum %s)" % (nseq, dt, dt / nseq * 1000, fmt(total)))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "bench":
        bench(sys.argv[2])
    else:
        self_check()
        write_penalties("tests/data/stratigraphy/conop_penalties.txt")
        write_brute("tests/data/stratigraphy/conop_brute.txt")
        write_bench("tests/data/stratigraphy/conop_bench.txt")
