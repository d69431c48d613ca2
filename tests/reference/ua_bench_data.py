#!/usr/bin/python3
"""Synthetic unitary-associations data for the benchmark: 1,000 taxa in 20
sections of 50 levels. Each taxon has a true range on a common time scale and
occurs, with gaps, in the levels of a section that fall inside it.
Writes tests/data/stratigraphy/ua_bench.txt: one line per level,
"section level taxon taxon ...". Run with /usr/bin/python3."""
import random

rng = random.Random(42)
ntax, nsec, nlev = 1000, 20, 50
ranges = []
for t in range(ntax):
    a = rng.uniform(0, 1)
    ranges.append((a, min(1.0, a + rng.uniform(0.02, 0.2))))
lines = ["# 1000 taxa, 20 sections, 50 levels; tests/reference/ua_bench_data.py, random.Random(42)"]
for s in range(1, nsec + 1):
    start = rng.uniform(0, 0.5)
    span = rng.uniform(0.3, 0.5)
    for l in range(1, nlev + 1):
        age = start + span * (nlev - l) / (nlev - 1)   # top of the section first
        taxa = [t + 1 for t, (lo, hi) in enumerate(ranges) if lo <= age <= hi and rng.random() < 0.5]
        lines.append("%d %d %s" % (s, l, " ".join(map(str, taxa))))
open("tests/data/stratigraphy/ua_bench.txt", "w").write("\n".join(lines) + "\n")
