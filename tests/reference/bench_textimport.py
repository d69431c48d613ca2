# Times pandas.read_csv on the 100,000 x 50 tab-separated file of
# BM_ImportText in bench/shell_bench.cpp (the same generator, the same texts):
# /usr/bin/python3 tests/reference/bench_textimport.py [reps]
import os
import resource
import statistics
import sys
import tempfile
import time

import pandas as pd

reps = int(sys.argv[1]) if len(sys.argv) > 1 else 5
rows, cols = 100_000, 50
x = 12345
lines = []
for _ in range(rows):
    cells = []
    for _ in range(cols):
        x = (x * 1103515245 + 12345) & 0xFFFFFFFF
        cells.append(f"{(x >> 8) % 100000}.{(x >> 4) % 100}")
    lines.append("\t".join(cells))
path = os.path.join(tempfile.gettempdir(), "orvo_bench_textimport.txt")
with open(path, "w", newline="\n") as f:
    f.write("\n".join(lines) + "\n")
del lines

times = []
for _ in range(reps):
    t0 = time.perf_counter()
    frame = pd.read_csv(path, sep="\t", header=None)
    times.append(time.perf_counter() - t0)
    assert frame.shape == (rows, cols)
os.remove(path)
print("pandas", pd.__version__)
print(f"read_csv 100000x50: min {min(times):.4f} s, median {statistics.median(times):.4f} s")
print(f"frame {frame.memory_usage(index=False).sum() / 1e6:.1f} MB, peak RSS {resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1e3:.0f} MB")
