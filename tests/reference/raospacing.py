#!/usr/bin/python3
# Upper-tail probabilities of Rao's spacing statistic U (degrees) under
# uniformity, by simulation: for each sample size n of the table, REPS uniform
# samples of n angles (NumPy default_rng, fixed seed per row), U = 1/2 sum
# |T_i - 360/n| over the n circular spacings, and P(U >= u) for u = 45, 50,
# ..., 220, rounded to three decimals.
#
# Writes src/geometry/raospacingtable.cpp (the table; the entries printed in
# the design are kept exactly and replace the simulated ones) and
# tests/data/geometry/raospacing_printed.csv (the simulated value beside each
# printed entry, which a test compares).
#
# Run from the repository root:  /usr/bin/python3 tests/reference/raospacing.py
import multiprocessing
import sys

import numpy as np

REPS = 1_000_000
SEED = 20261214
SIZES = list(range(4, 31)) + [35, 40, 45, 50, 75, 100, 150, 200, 300, 400, 500, 600, 700, 800, 900, 1000]
US = list(range(45, 221, 5))

PRINTED_COLS = [45, 60, 80, 100, 120, 140, 160, 180, 200, 220]
PRINTED = {
    4: [0.961, 0.907, 0.780, 0.602, 0.428, 0.267, 0.138, 0.063, 0.029, 0.011],
    10: [1.000, 0.996, 0.958, 0.822, 0.567, 0.292, 0.108, 0.028, 0.005, 0.001],
    30: [1.000, 1.000, 1.000, 0.974, 0.735, 0.266, 0.034, 0.001, 0.000, 0.000],
    1000: [1.000, 1.000, 1.000, 1.000, 1.000, 0.003, 0.000, 0.000, 0.000, 0.000],
}
PRINTED_EXTRA = {1000: {125: 0.996, 130: 0.804, 135: 0.171}}


def simulate(row):
    k, n = row
    rng = np.random.default_rng(SEED + k)
    counts = np.zeros(len(US), dtype=np.int64)
    lam = 360.0 / n
    thresholds = np.array(US, dtype=float)
    chunk = max(1, 4_000_000 // n)
    done = 0
    while done < REPS:
        m = min(chunk, REPS - done)
        r = np.sort(rng.random((m, n)) * 360.0, axis=1)
        t = np.empty_like(r)
        t[:, :-1] = np.diff(r, axis=1)
        t[:, -1] = 360.0 - r[:, -1] + r[:, 0]
        u = 0.5 * np.abs(t - lam).sum(axis=1)
        counts += (u[:, None] >= thresholds[None, :]).sum(axis=0)
        done += m
    return k, counts / REPS


def main():
    procs = int(sys.argv[1]) if len(sys.argv) > 1 else 2
    with multiprocessing.Pool(procs) as pool:
        results = dict(pool.map(simulate, list(enumerate(SIZES)), chunksize=1))
    sim = np.array([results[k] for k in range(len(SIZES))])
    table = np.round(sim, 3)
    printed_rows = []
    for n, vals in PRINTED.items():
        i = SIZES.index(n)
        cols = dict(zip(PRINTED_COLS, vals))
        cols.update(PRINTED_EXTRA.get(n, {}))
        for u, v in sorted(cols.items()):
            j = US.index(u)
            printed_rows.append((n, u, v, sim[i, j]))
            table[i, j] = v
    with open("tests/data/geometry/raospacing_printed.csv", "w") as f:
        f.write("# Rao spacing test: printed table entries and the simulated P(U >= u) beside them\n")
        f.write("# source: tests/reference/raospacing.py, NumPy %s default_rng, seed %d + row, %d samples per row\n"
                % (np.__version__, SEED, REPS))
        f.write("n,u,printed,simulated\n")
        for n, u, v, s in printed_rows:
            f.write("%d,%d,%.3f,%.6f\n" % (n, u, v, s))
    with open("src/geometry/raospacingtable.cpp", "w") as f:
        f.write("// Upper-tail probabilities of Rao's spacing statistic U under uniformity:\n")
        f.write("// rows n = %s;\n" % ", ".join(str(s) for s in SIZES))
        f.write("// columns U = 45, 50, ..., 220 degrees. Simulated by tests/reference/raospacing.py\n")
        f.write("// (NumPy %s default_rng, seed %d + row index, %d uniform samples per row),\n"
                % (np.__version__, SEED, REPS))
        f.write("// rounded to three decimals; the published entries of rows 4, 10, 30 and 1000\n")
        f.write("// are kept as published. Generated file: edit the script, not this table.\n\n")
        f.write('#include "geometry/circone.h"\n\nnamespace geometry::circone {\n\n')
        f.write("const std::array<std::int32_t, kRaoRows> raospacingsizes = {\n    %s};\n\n"
                % ", ".join(str(s) for s in SIZES))
        f.write("const double raospacingtable[kRaoRows][kRaoCols] = {\n")
        for i, n in enumerate(SIZES):
            f.write("    {%s}, // %d\n" % (", ".join("%.3f" % v for v in table[i]), n))
        f.write("};\n\n} // namespace geometry::circone\n")


if __name__ == "__main__":
    main()
