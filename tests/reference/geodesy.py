#!/usr/bin/python3
# UTM and RT90 reference coordinates from PROJ through pyproj (Debian
# python3-pyproj): +proj=utm +zone=Z [+south] +ellps=intl|clrk66|WGS84|GRS80
# for the rows of R's datasets::quakes (longitudes above 180 reduced by 360)
# and 40 points on both hemispheres and both sides of zone borders, the zone
# chosen by the program's rules (Norway for intl, WGS84 and GRS80, Svalbard
# for intl and WGS84); RT90 as +proj=tmerc +lon_0=15.808277777777779 +k=1
# +x_0=1500000 +ellps=bessel over its valid area.
# Run: /usr/bin/python3 tests/reference/geodesy.py  (needs Rscript for quakes)
import io
import os
import subprocess

import pyproj
from pyproj import Transformer

out = os.path.join(os.path.dirname(__file__), "..", "data", "geometry")
head = "# source: pyproj %s, PROJ %s (tests/reference/geodesy.py)\n" % (pyproj.__version__, pyproj.proj_version_str)

csv = subprocess.run(["Rscript", "-e", "write.csv(datasets::quakes[, 1:2], row.names = FALSE)"],
                     capture_output=True, text=True, check=True).stdout
points = []
for line in io.StringIO(csv).readlines()[1:]:
    lat, lon = map(float, line.split(","))
    points.append((lat, lon - 360 if lon > 180 else lon))
# both sides of zone borders on both hemispheres
for k, border in enumerate([-177, -75, -3, 3, 9, 21, 87, 171]):
    lat = [-62.5, -33.25, -0.5, 12.75, 47.5][k % 5]
    for side in (-0.0005, 0.0005):
        points.append((lat, border + side))
        points.append((-lat / 2 - 1, border + side))
# Norway, Svalbard and longitude 9 exactly
points += [(60.0, 5.0), (60.0, 10.0), (78.0, 8.0), (78.0, 9.0), (78.0, 15.0), (80.0, 25.0), (75.0, 38.0),
           (-33.9, 18.4), (0.0, 3.0), (63.5, 11.5)]
assert len(points) == 1000 + 42


def zone(lat, lon, ellps):
    if lon >= 180:  # a longitude is reduced into [-180, 180) before its zone is taken
        lon -= 360
    if ellps != "clrk66" and 56 < lat < 64 and 3 < lon < 12:
        return 32
    if ellps in ("intl", "WGS84") and 72 < lat < 84:
        for lo, hi, z in [(0, 9, 31), (9, 21, 33), (21, 33, 35), (33, 42, 37)]:
            if lo < lon < hi:
                return z
    return int((lon + 186) / 6)


with open(os.path.join(out, "geodesy_utm.csv"), "w") as f:
    f.write("# UTM by PROJ; ellps 1 intl (ED50), 2 clrk66 (NAD27), 3 WGS84, 4 GRS80 (NAD83); northing with 10000000 south\n")
    f.write(head)
    f.write("ellps,lat,lon,zone,easting,northing\n")
    for code, ellps in enumerate(["intl", "clrk66", "WGS84", "GRS80"], start=1):
        for lat, lon in points:
            z = zone(lat, lon, ellps)
            south = " +south" if lat < 0 else ""
            t = Transformer.from_crs("+proj=longlat +ellps=%s" % ellps,
                                     "+proj=utm +zone=%d%s +ellps=%s" % (z, south, ellps), always_xy=True)
            e, n = t.transform(lon, lat)
            f.write("%d,%.17g,%.17g,%d,%.6f,%.6f\n" % (code, lat, lon, z, e, n))

t = Transformer.from_crs("+proj=longlat +ellps=bessel",
                         "+proj=tmerc +lon_0=15.808277777777779 +k=1 +x_0=1500000 +ellps=bessel", always_xy=True)
with open(os.path.join(out, "geodesy_rt90.csv"), "w") as f:
    f.write("# RT90 grid by PROJ tmerc on Bessel 1841 over latitude 55..70, longitude 10..25\n" + head)
    f.write("lat,lon,easting,northing\n")
    for lat in [55, 57.5, 60, 62, 65, 67.5, 70]:
        for lon in [10, 12.5, 15.808277777777779, 18, 21.25, 25]:
            e, n = t.transform(lon, lat)
            f.write("%.17g,%.17g,%.6f,%.6f\n" % (lat, lon, e, n))
