"""Exact autoassociation p values by enumerating every distinct rearrangement
of a short sequence without equal neighbours (itertools), for the correlogram
tests:  /usr/bin/python3 tests/reference/correlograms.py
writes tests/data/timeseries/correlograms_exact.csv."""
import itertools
import sys

def assoc(s, k):
    m = e = 0
    for j in range(len(s) - k):
        m += 1
        e += s[j] == s[j + k]
    return e / m

def exact(s):
    n = len(s); cn = n // 2
    obs = [assoc(s, k) for k in range(cn)]
    perms = {p for p in itertools.permutations(s) if all(p[i] != p[i + 1] for i in range(n - 1))}
    counts = [sum(assoc(p, k) >= obs[k] for p in perms) for k in range(cn)]
    return obs, len(perms), [c / len(perms) for c in counts]

with open("tests/data/timeseries/correlograms_exact.csv", "w") as f:
    f.write("# exact autoassociation: sequence rows 0,i,x,0; count row 2,0,rearrangements without equal neighbours,0;"
            " lag rows 1,k,association,p = share of those rearrangements reaching it\n")
    f.write("# Python %s itertools.permutations\n" % sys.version.split()[0])
    f.write("kind,a,b,c\n")
    s = [1, 2, 2, 3, 1, 3, 1, 2]
    for i, x in enumerate(s, 1):
        f.write("0,%d,%d,0\n" % (i, x))
    obs, total, p = exact(s)
    f.write("2,0,%d,0\n" % total)
    for k in range(len(s) // 2):
        f.write("1,%d,%.17g,%.17g\n" % (k, obs[k], p[k]))
