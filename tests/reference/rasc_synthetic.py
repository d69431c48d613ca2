#!/usr/bin/python3
"""Synthetic ranking-scaling data: 15 wells recording 12 events whose true
order is known. Each well lists the events in the true order (depth grows
down the well, the first event deepest... here: the smallest level first)
with two neighbouring pairs swapped, and leaves some events out as empty
cells. The columns are the events in a shuffled order.

Writes tests/data/stratigraphy/rasc_synthetic.txt:
  "order" and the true order as column numbers (1-based),
  then one line per well: its name and 12 levels ("." for an empty cell).
Run from the top folder: /usr/bin/python3 tests/reference/rasc_synthetic.py
"""
import random

rng = random.Random(1999)
nev, nwell = 12, 15
columns = list(range(1, nev + 1))
rng.shuffle(columns)             # columns[k]: column of the event at true position k + 1
lines = ["# rasc_synthetic.py, random.Random(1999): 15 wells, 12 events",
         "order " + " ".join(map(str, columns))]
for w in range(1, nwell + 1):
    seq = list(range(nev))       # true positions, smallest level first
    for _ in range(2):
        k = rng.randrange(nev - 1)
        seq[k], seq[k + 1] = seq[k + 1], seq[k]
    levels = {}
    depth = 0.0
    for pos in seq:
        depth += rng.uniform(1, 10)
        levels[pos] = round(depth, 2)
    for pos in rng.sample(range(nev), rng.randint(0, 2)):
        del levels[pos]
    cells = ["."] * nev
    for pos, lv in levels.items():
        cells[columns[pos] - 1] = "%.2f" % lv
    lines.append("W%d %s" % (w, " ".join(cells)))
open("tests/data/stratigraphy/rasc_synthetic.txt", "w").write("\n".join(lines) + "\n")
