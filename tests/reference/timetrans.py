"""Reference values for the date/time conversion.

Run by hand from the repository root with the Debian Python:
    /usr/bin/python3 tests/reference/timetrans.py
Writes tests/data/timeseries/timetrans_python.csv: 25 sets of 20 random
dates between 1600 and 2100 with random clock times (seconds with two
decimals); for each row, variant 0 (hours:minutes:seconds) and 1
(hours:minutes, seconds dropped), and each zero time (0 smallest given time,
1 start of first day, 2 start of first year, 3 year 0 = Modified Julian Day
-678941, 4 Julian day), the elapsed time in years (of 365.2425 days), days,
hours, minutes and seconds by datetime arithmetic.
"""
import csv
import random
from datetime import datetime, timedelta

MJD0 = datetime(1858, 11, 17)


def main():
    rng = random.Random(2014)
    rows = []
    for s in range(1, 26):
        pts = []
        for r in range(1, 21):
            t = datetime(1600, 1, 1) + timedelta(days=rng.randrange(0, 182621))
            h, mi, cs = rng.randrange(24), rng.randrange(60), rng.randrange(6000)
            pts.append((r, t.year, t.month, t.day, h, mi, cs))
        for variant in (0, 1):
            stamps = []
            for (r, y, m, d, h, mi, cs) in pts:
                sec = timedelta(microseconds=cs * 10000) if variant == 0 else timedelta(0)
                stamps.append(datetime(y, m, d, h, mi) + sec)
            first = min(stamps)
            for zero in range(5):
                for (p, t) in zip(pts, stamps):
                    if zero == 0:
                        delta = t - first
                    elif zero == 1:
                        delta = t - datetime(first.year, first.month, first.day)
                    elif zero == 2:
                        delta = t - datetime(first.year, 1, 1)
                    elif zero == 3:
                        delta = (t - MJD0) + timedelta(days=678941)
                    else:
                        delta = (t - MJD0) + timedelta(days=2400000.5)
                    sec = delta.days * 86400 + delta.seconds + delta.microseconds / 1e6
                    days = sec / 86400
                    rows.append((s, p[0], p[1], p[2], p[3], p[4], p[5], p[6], variant, zero,
                                 repr(days / 365.2425), repr(days), repr(sec / 3600), repr(sec / 60), repr(sec)))
    with open("tests/data/timeseries/timetrans_python.csv", "w", newline="") as f:
        f.write("# source: Python datetime (Debian /usr/bin/python3)\n")
        f.write("# call: tests/reference/timetrans.py (random.Random(2014)); centis = seconds x 100\n")
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["set", "row", "year", "month", "day", "hour", "minute", "centis", "variant", "zero",
                    "years", "days", "hours", "minutes", "seconds"])
        w.writerows(rows)


if __name__ == "__main__":
    main()
