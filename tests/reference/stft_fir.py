"""Reference values for the spectrogram and the FIR filter design.

Run by hand from the repository root after stft_fir_data.R, with the Debian
Python:  /usr/bin/python3 tests/reference/stft_fir.py
Writes, in tests/data/timeseries/:
  stft_numpy.csv  sunspot.month with the straight line removed, window 64:
                  |numpy.fft.fft(segment * weights, 256)[j]|^2 / 512^2 for the
                  five classical windows at a few samples, every bin j < 128
  fir_scipy.csv   scipy.signal.remez taps of five designs; the gain
                  abs(freqz(h, worN = 1024)) of the 45-tap design; and
                  numpy.convolve(x, h, 'same') of the first 600 values of
                  sunspot.month with the 45-tap design
"""
import csv
import math

import numpy as np
import scipy
from scipy import signal

OUT = "tests/data/timeseries"
SOURCE = f"# source: NumPy {np.__version__}, SciPy {scipy.__version__}"


def sunspots():
    with open(f"{OUT}/sunspot_month.csv") as f:
        rows = [r for r in csv.reader(l for l in f if not l.startswith("#"))][1:]
    return np.array([float(r[1]) for r in rows])


def weights(item, w):
    j = np.arange(1, w + 1)
    th = 2 * np.pi * (j - 1) / (w - 1)
    c = w // 2
    if item == 0:
        return np.ones(w)
    if item == 1:
        return 1 - ((j - c - 1) / c) ** 2
    if item == 2:
        return 0.5 - 0.5 * np.cos(th)
    if item == 3:
        return 0.54 - 0.46 * np.cos(th)
    return 0.35875 - 0.48829 * np.cos(th) + 0.14128 * np.cos(2 * th) - 0.01168 * np.cos(3 * th)


def stft_rows():
    x = sunspots()
    n = len(x)
    t = np.arange(1, n + 1, dtype=float)
    a, b = np.polyfit(t, x, 1)
    v = x - (a * t + b)
    w = 64
    h = w // 2
    rows = []
    for item in range(5):
        wt = weights(item, w)
        for i in (1, 2, 20, 33, 1000, n - 31, n):
            s = np.zeros(w)
            for j in range(1, w + 1):
                k = i + j - h
                if 1 <= k <= n:
                    s[j - 1] = v[k - 1]
            f = np.fft.fft(s * wt, 4 * w)
            p = np.abs(f) ** 2 / (8 * w) ** 2
            for j in range(2 * w):
                rows.append((item, i, j, repr(p[j])))
    return rows


DESIGNS = [
    ("lowpass31", 31, [0, 0.2, 0.25, 0.5], [1, 0], [1, 5]),
    ("highpass45", 45, [0, 0.3, 0.32, 0.5], [0, 1], [5, 1]),
    ("bandpass101", 101, [0, 0.07, 0.1, 0.2, 0.23, 0.5], [0, 1, 0], [5, 1, 5]),
    ("bandstop67", 67, [0, 0.13, 0.15, 0.25, 0.27, 0.5], [1, 0, 1], [1, 5, 1]),
    ("bandpass66", 66, [0, 0.08, 0.1, 0.2, 0.22, 0.5], [0, 1, 0], [5, 1, 5]),
]


def main():
    with open(f"{OUT}/stft_numpy.csv", "w", newline="") as f:
        f.write(SOURCE + "\n")
        f.write("# call: abs(numpy.fft.fft(segment * weights, 256))**2 / 512**2 of tests/reference/stft_fir.py; "
                "sunspot.month minus its polyfit line, window 64; item 0..4 Rectangle, Welch, Hanning, Hamming, "
                "Blackman-Harris; sample i, bin j\n")
        wr = csv.writer(f, lineterminator="\n")
        wr.writerow(["item", "i", "j", "power"])
        wr.writerows(stft_rows())
    with open(f"{OUT}/fir_scipy.csv", "w", newline="") as f:
        f.write(SOURCE + "\n")
        f.write("# call: kind taps: scipy.signal.remez(numtaps, bands, desired, weight=weight, fs=1) "
                "(designs in tests/reference/stft_fir.py); kind gain: abs(scipy.signal.freqz(h45, worN=1024)[1]); "
                "kind conv: numpy.convolve(x[:600], h45, 'same') with x = sunspot.month\n")
        wr = csv.writer(f, lineterminator="\n")
        wr.writerow(["kind", "design", "k", "value"])
        h45 = None
        for name, taps, bands, des, wt in DESIGNS:
            h = signal.remez(taps, bands, des, weight=wt, fs=1)
            if taps == 45:
                h45 = h
            for k, v in enumerate(h):
                wr.writerow(["taps", name, k, repr(v)])
        _, g = signal.freqz(h45, worN=1024)
        for k, v in enumerate(np.abs(g)):
            wr.writerow(["gain", "highpass45", k, repr(v)])
        x = sunspots()[:600]
        for k, v in enumerate(np.convolve(x, h45, "same")):
            wr.writerow(["conv", "highpass45", k, repr(v)])


if __name__ == "__main__":
    main()
