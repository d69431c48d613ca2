"""Reference values for the insolation formulas.

An independent NumPy transcription of the published daily insolation formula
(Berger 1978: distance rho = (1 - e^2)/(1 + e cos(lambda - pibar)), declination
asin(sin eps sin lambda), hour angle of sunset acos(-tan phi tan delta)), the
third-order series between true and mean longitude as this program states them,
and scipy.integrate.quad (not Romberg) for the monthly means.

Run by hand from the repository root with the Debian Python:
    /usr/bin/python3 tests/reference/insolation.py
Writes tests/data/timeseries/insolation_python.csv with columns
kind (1 daily at a true longitude, 2 daily at a mean longitude from the vernal
equinox, 3 monthly mean, 4 annual mean), arg (degrees or month), e, eps, varpi,
phi (radians), w (W/m2).
"""
import csv
import numpy as np
import scipy
from scipy.integrate import quad

S0 = 1368.0


def daily(lam, e, pibar, eps, phi):
    rho = (1 - e**2) / (1 + e * np.cos(lam - pibar))
    delta = np.arcsin(np.sin(eps) * np.sin(lam))
    if abs(phi) < np.pi / 2 - abs(delta):
        h0 = np.arccos(-np.tan(phi) * np.tan(delta))
        return S0 / (np.pi * rho**2) * (h0 * np.sin(phi) * np.sin(delta)
                                        + np.cos(phi) * np.cos(delta) * np.sin(h0))
    if phi * delta > 0:  # the Sun never sets
        return S0 * np.sin(phi) * np.sin(delta) / rho**2
    return 0.0


def true_to_mean(hl, e, pibar):
    v = hl - pibar
    b = np.sqrt(1 - e**2)
    return (hl - 2 * (e / 2 + e**3 / 8) * (1 + b) * np.sin(v)
            - e**2 / 4 * (0.5 + b) * np.sin(2 * v) + e**3 * (1 / 3 + b) * np.sin(3 * v))


def mean_to_true(hlm, e, pibar):
    u = hlm - pibar
    return hlm + (2 * e - e**3 / 4) * np.sin(u) + 1.25 * e**2 * np.sin(2 * u) + 13 / 12 * e**3 * np.sin(3 * u)


def main():
    orbits = [
        (0.01670236225492288, 0.4090928042223415, 1.796256991128036),  # 0 kyr
        (0.01445783220402744, 0.4011111855345526, 1.24676170978404),   # 99 kyr
        (0.05, 0.43, 4.0),
        (0.0, 0.40, 0.7),
    ]
    lats = [-90, -65, -30, 0, 45, 65, 80, 90]
    rows = []
    for e, eps, varpi in orbits:
        p = varpi + np.pi
        for lat in lats:
            phi = np.radians(lat)
            for lon in [0, 45, 90, 135, 180, 270, 300]:
                rows.append((1, lon, e, eps, varpi, phi, daily(np.radians(lon), e, p, eps, phi)))
                hlm0 = true_to_mean(0.0, e, p)
                hl = mean_to_true(np.radians(lon) + hlm0, e, p)
                rows.append((2, lon, e, eps, varpi, phi, daily(hl, e, p, eps, phi)))
            for month in range(1, 13):
                a = true_to_mean(0.0, e, p) + (month - 4) * np.pi / 6
                f = lambda x: daily(mean_to_true(x, e, p), e, p, eps, phi)
                val, _ = quad(f, a, a + np.pi / 6, epsabs=0, epsrel=1e-12, limit=200)
                rows.append((3, month, e, eps, varpi, phi, val / (np.pi / 6)))
        rows.append((4, 0, e, eps, varpi, 0.0, S0 / (4 * np.sqrt(1 - e**2))))
    with open("tests/data/timeseries/insolation_python.csv", "w", newline="") as f:
        f.write("# tests/reference/insolation.py: NumPy %s, SciPy %s (scipy.integrate.quad)\n"
                % (np.__version__, scipy.__version__))
        w = csv.writer(f)
        w.writerow(["kind", "arg", "e", "eps", "varpi", "phi", "w"])
        for r in rows:
            w.writerow([r[0], r[1]] + [repr(float(x)) for x in r[2:]])


if __name__ == "__main__":
    main()
