"""Timing peer for the insolation benchmark (BM_insolationMonth250Myr).

No packaged program computes insolation; this times the NumPy transcription
of the published daily formula (tests/reference/insolation.py) integrated over
month 7 at 65 degrees N with scipy.integrate.quad, for 2,501 of the 250,001
orbits of the benchmark's synthetic file (exact records, no interpolation).
    /usr/bin/python3 tests/reference/bench_insolation.py
"""
import os
import sys
import time

import numpy as np
from scipy.integrate import quad

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from insolation import daily, mean_to_true, true_to_mean  # noqa: E402

phi = np.radians(65.0)
t0 = time.perf_counter()
n = 0
for i in range(0, 250001, 100):
    e = 0.03 + 0.02 * np.sin(i / 100.0)
    eps = 0.41 + 0.02 * np.sin(i / 41.0)
    p = np.fmod(0.3 + i / 21.0, 2 * np.pi) + np.pi
    a = true_to_mean(0.0, e, p) + 3 * np.pi / 6
    quad(lambda x: daily(mean_to_true(x, e, p), e, p, eps, phi), a, a + np.pi / 6, epsrel=1e-6)
    n += 1
dt = time.perf_counter() - t0
print("%d rows: %.3f s, %.1f s for 250,001 rows" % (n, dt, dt * 250001 / n))
