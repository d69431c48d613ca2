#!/usr/bin/python3
"""The annealing of the composite-sequence search replayed draw by draw: the
neighbour moves and the acceptance test written out from the description of
the method, on the platform generator (s = 134775813 s + 1 mod 2^32; a whole
number below n is (s n) >> 32, a real s / 2^32), with the penalty of conop.py.
A move that changes the penalty by nothing or less is taken without a draw;
a worse one is taken when exp(-delta / T) exceeds the next real.

Writes, run from the top folder:
  tests/data/stratigraphy/conop_anneal.txt   random data sets (all events
      observed), each with a random admissible start, a seed and the
      annealing's parameters: the final sequence, the best penalty after every
      cooling step, the best sequence, and the generator's state at the end
      (which counts the draws).

/usr/bin/python3 tests/reference/conop_anneal.py
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import conop  # noqa: E402

MAX_DRAWS = 10000


class PlatformGenerator:
    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFF

    def next(self):
        self.s = (self.s * 134775813 + 1) & 0xFFFFFFFF
        return self.s

    def below(self, n):
        s = self.next()
        return 0 if n <= 0 else (s * n) >> 32

    def irand(self, n):
        return self.below(n) + 1

    def unif(self):
        return self.next() / 4294967296.0


def coexistence_kept(c, perm):
    n = c.NSPC
    for i in range(1, n + 1):
        lad = perm[n + i]
        if lad <= 0:
            continue
        for j in range(1, n + 1):
            if j != i and c.COEXST[i, j] == 1 and lad < perm[j]:
                return False
    return True


def neighbour(c, perm, gen):
    """A random admissible neighbour: the event at a random position moves to
    a random position its partner allows (a FAD below its LAD, a LAD above
    its FAD), the events between shifting by one; None after MAX_DRAWS tries."""
    order = conop.shell_index_sort(perm, c.TWOSPC)
    for _ in range(MAX_DRAWS):
        p = gen.irand(c.NOBS)
        e = order[p + c.TWOSPC - c.NOBS]
        partner = e + c.NSPC if e <= c.NSPC else e - c.NSPC
        q = perm[partner]
        if q == 0:
            n = gen.irand(c.NOBS)
        elif e <= c.NSPC:
            n = gen.irand(q - 1)
        else:
            n = q + gen.irand(c.NOBS - q)
        if n == p or n < 1 or n > c.NOBS:
            continue
        trial = [0] * (c.TWOSPC + 1)
        for x in range(1, c.TWOSPC + 1):
            v = perm[x]
            if v == p:
                v = n
            elif n > p and p < v <= n:
                v -= 1
            elif n < p and n <= v < p:
                v += 1
            trial[x] = v
        if not coexistence_kept(c, trial):
            continue
        return trial
    return None


def anneal(c, start, seed, nbig, nsmall, T, R):
    gen = PlatformGenerator(seed)
    perm = list(start)
    H = c.penalty(perm)[0]
    best, best_perm = H, list(perm)
    history = []
    for _ in range(nbig):
        for _ in range(nsmall):
            trial = neighbour(c, perm, gen)
            if trial is None:
                continue
            P = c.penalty(trial)[0]
            delta = P - H
            if delta <= 0:
                if best > P:
                    best, best_perm = P, list(trial)
                perm, H = trial, P
            elif math.exp(-delta / T) > gen.unif():
                perm, H = trial, P
        T *= R
        history.append(best)
    return perm, history, best_perm, gen.s


def main():
    rng = np.random.default_rng(4711)
    out = ["# conop_anneal.py (NumPy " + np.__version__ + ", conop.py's penalty), numpy.random.default_rng(4711):",
           "# per data set 'set NSCT NSPC', NSCT lines of levels (FAD, LAD per taxon, all events observed),",
           "# 'anneal seed NBIG NSMALL T R', 'start' positions of events 1..2 NSPC, 'final' the sequence after",
           "# ANNEAL, 'history' the best penalty after each cooling step, 'best' the best sequence, 'state' the",
           "# generator's state at the end"]
    for k in range(8):
        nsct = int(rng.integers(2, 5))
        nspc = int(rng.integers(3, 8))
        lev = conop.random_levels(rng, nsct, nspc)
        c = conop.Conop(lev)
        assert c.NOBS == c.TWOSPC
        start = [int(v) for v in conop.random_admissible(rng, c)]
        seed = int(rng.integers(1, 2 ** 31))
        nbig, nsmall, T, R = 12, 25, [0.5, 2.0, 20.0, 200.0][k % 4], 0.9
        final, history, best_perm, state = anneal(c, start, seed, nbig, nsmall, T, R)
        out.append("set %d %d" % (nsct, nspc))
        for row in lev:
            out.append(" ".join(str(int(v)) for v in row))
        out.append("anneal %d %d %d %r %r" % (seed, nbig, nsmall, T, R))
        out.append("start " + " ".join(str(v) for v in start[1:]))
        out.append("final " + " ".join(str(v) for v in final[1:]))
        out.append("history " + " ".join(conop.fmt(v) for v in history))
        out.append("best " + " ".join(str(v) for v in best_perm[1:]))
        out.append("state %d" % state)
    with open("tests/data/stratigraphy/conop_anneal.txt", "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
