#!/usr/bin/python3
"""Taxon superposition matrices of unitary associations, from the definitions.

Each random fixture gives the levels of several sections (their section
numbers, in order), the local maximal horizons (section, level position, taxa),
optional hard pairs (taxon above, taxon below) and an optional list of marker
links (level above, level below). For every ordered taxon pair the script
derives, from the ranges of the two taxa on the horizons:

  * co-occurrence (-1) when the ranges overlap in a section,
  * the number of comparisons with i entirely below j,
  * whether i was also seen entirely above j (reverse flag),

where two sections are compared through the links: the top of i lies below
the bottom of j when the lowest level of j reaches the highest level of i by
going down sections and across links. A pair seen both ways becomes -1; a
hard pair (A above B) gives B,A = 2147483647 and the pair is not observed.

Writes tests/data/stratigraphy/ua_superpos.txt. Run with /usr/bin/python3.
"""
import random
import sys

HARD = 2147483647


def reaches(section_of, links, a, b):
    """Level b is at or below level a, going down sections and across links."""
    n = len(section_of)
    seen = set()
    todo = [a]
    while todo:
        x = todo.pop()
        if x in seen:
            continue
        seen.add(x)
        if x == b:
            return True
        if x + 1 < n and section_of[x + 1] == section_of[x]:
            todo.append(x + 1)
        for (up, down) in links or []:
            if up == x:
                todo.append(down)
    return False


def matrices(nsec, ntax, section_of, horizons, hard, links, names):
    # ranges[t][k] = (highest, lowest) level position, or None
    ranges = [[None] * (nsec + 1) for _ in range(ntax + 1)]
    for (k, pos, taxa) in horizons:
        for t in taxa:
            r = ranges[t][k]
            ranges[t][k] = (pos, pos) if r is None else (min(r[0], pos), max(r[1], pos))
    D = [[0] * (ntax + 1) for _ in range(ntax + 1)]
    R = [[0] * (ntax + 1) for _ in range(ntax + 1)]
    for (above, below) in hard:
        if above in names and below in names:
            D[names.index(below) + 1][names.index(above) + 1] = HARD
    for i in range(1, ntax + 1):
        for j in range(1, ntax + 1):
            if D[i][j] == HARD or D[j][i] == HARD:
                continue
            count, rev = 0, 0
            for k in range(1, nsec + 1):
                for l in range(1, nsec + 1):
                    if links is None and k != l:
                        continue
                    ri, rj = ranges[i][k], ranges[j][l]
                    if ri is None or rj is None or count < 0:
                        continue
                    if k == l:
                        (hi_i, lo_i), (hi_j, lo_j) = ri, rj
                        if lo_j >= hi_i and lo_i >= hi_j:
                            count = -1
                        elif hi_i < hi_j and lo_i < lo_j:
                            rev = 1
                        else:
                            count += 1
                    elif reaches(section_of, links, rj[1], ri[0]):
                        count += 1
                    elif reaches(section_of, links, ri[1], rj[0]):
                        rev = 1
            D[i][j], R[i][j] = count, rev
    orig = [row[:] for row in D]
    for i in range(1, ntax + 1):
        for j in range(1, ntax + 1):
            if 0 < D[i][j] < HARD and R[i][j]:
                D[i][j] = -1
    return D, orig, R


def fixture(rng, idx):
    nsec = rng.randint(3, 8)
    ntax = rng.randint(5, 40)
    names = ["T%d" % t for t in range(1, ntax + 1)]
    section_of = []
    for k in range(1, nsec + 1):
        section_of += [k] * rng.randint(1, 7)
    horizons = []
    for pos, k in enumerate(section_of):
        if rng.random() < 0.75:
            taxa = sorted(rng.sample(range(1, ntax + 1), rng.randint(1, min(ntax, 8))))
            horizons.append((k, pos, taxa))
    hard = []
    if idx % 3 == 1:
        for _ in range(rng.randint(1, 4)):
            a, b = rng.sample(names + ["Unknown"], 2)
            hard.append((a, b))
    links = None
    if idx % 4 == 2:
        links = []
    elif idx % 4 == 3:
        links = []
        for _ in range(rng.randint(1, 4)):
            # downward links from a lower-numbered section only: no cycles
            k, l = sorted(rng.sample(range(1, nsec + 1), 2))
            ups = [p for p, s in enumerate(section_of) if s == k]
            downs = [p for p, s in enumerate(section_of) if s == l]
            links.append((rng.choice(ups), rng.choice(downs)))
    return nsec, ntax, names, section_of, horizons, hard, links


def main():
    rng = random.Random(20261214)
    out = ["# Taxon superposition matrices from tests/reference/ua_superpos.py",
           "# (Python %s, random.Random(20261214), 200 fixtures)" % sys.version.split()[0]]
    for idx in range(200):
        nsec, ntax, names, section_of, horizons, hard, links = fixture(rng, idx)
        D, orig, R = matrices(nsec, ntax, section_of, horizons, hard, links, names)
        out.append("fixture %d %d %d" % (idx, nsec, ntax))
        out.append("levels " + " ".join(map(str, section_of)))
        out.append("horizons %d" % len(horizons))
        for (k, pos, taxa) in horizons:
            out.append("%d %d %s" % (k, pos, " ".join(map(str, taxa))))
        out.append("hard %d" % len(hard))
        for (a, b) in hard:
            out.append("%s %s" % (a, b))
        out.append("links %d" % (-1 if links is None else len(links)))
        for (a, b) in links or []:
            out.append("%d %d" % (a, b))
        for label, M in (("BGD", D), ("BGDOrig", orig), ("revers", R)):
            out.append(label)
            for i in range(1, ntax + 1):
                out.append(" ".join(str(M[i][j]) for j in range(1, ntax + 1)))
    with open("tests/data/stratigraphy/ua_superpos.txt", "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__" and len(sys.argv) == 1:
    main()


def bench(path):
    """The same matrix for the benchmark data, timed: levels per section,
    ranges completed between highest and lowest occurrence, local maximal
    horizons (a level whose taxa another level of its section holds is left
    out; of equal ones the later stays), then the within-section matrix."""
    import time
    rows = [l.split() for l in open(path) if not l.startswith("#")]
    t0 = time.perf_counter()
    sections = {}
    for r in rows:
        sections.setdefault(int(r[0]), []).append(set(map(int, r[2:])))
    ntax = max(max(s) for lv in sections.values() for s in lv if s)
    horizons, pos = [], 0
    for k in sorted(sections):
        levels = sections[k]
        for t in set().union(*levels):
            idx = [p for p, s in enumerate(levels) if t in s]
            for p in range(idx[0], idx[-1] + 1):
                levels[p].add(t)
        dropped = set()
        for p, s in enumerate(levels):
            if any(q != p and q not in dropped and s <= levels[q] for q in range(len(levels))):
                dropped.add(p)
            else:
                horizons.append((k, pos + p, sorted(s)))
        pos += len(levels)
    D, orig, R = matrices(max(sections), ntax, [], horizons, [], None, ["T%d" % t for t in range(1, ntax + 1)])
    print("reference: %.3f s, BGD checksum %d" % (time.perf_counter() - t0, sum(map(sum, D))))


if __name__ == "__main__" and len(sys.argv) > 2 and sys.argv[1] == "--bench":
    bench(sys.argv[2])
