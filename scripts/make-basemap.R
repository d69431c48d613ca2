#!/usr/bin/env Rscript
# Writes the offline base layer of the map view, src/geometry/mapdata/basemap.bin,
# from Natural Earth's public-domain 1:110m and 1:50m country polygons and
# coastlines as Debian's r-cran-rnaturalearthdata ships them (read with r-cran-sp).
#
# Layout, all integers as unsigned LEB128 varints unless said otherwise:
#   "ORVOMAP1"                         8 bytes
#   layer count
#   per layer: kind (1 byte: 0 areas, 1 lines), scale (1 byte: 110 or 50), feature count
#     per feature: ring count
#       per ring: point count, then per point the zigzag-coded differences of
#       longitude and latitude in units of 1e-5 degree from the ring's previous
#       point (the first point from 0, 0).
# Run from the repository's top folder: Rscript scripts/make-basemap.R

suppressPackageStartupMessages({
  library(sp)
  library(rnaturalearthdata)
})

varint <- function(v) {
  # v: non-negative integers (doubles below 2^31); returns the LEB128 bytes of all of them.
  v <- as.numeric(v)
  more <- rep(TRUE, length(v))
  bytes <- matrix(NA_integer_, nrow = length(v), ncol = 5)
  for (k in 1:5) {
    low <- v %% 128
    v <- (v - low) / 128
    cont <- v > 0
    bytes[, k] <- ifelse(more, low + ifelse(cont, 128, 0), NA_integer_)
    more <- more & cont
  }
  b <- as.vector(t(bytes))
  as.raw(b[!is.na(b)])
}

zigzag <- function(d) ifelse(d >= 0, 2 * d, -2 * d - 1)

ringbytes <- function(coords) {
  q <- round(coords * 1e5)
  d <- rbind(q[1, , drop = FALSE], q[-1, , drop = FALSE] - q[-nrow(q), , drop = FALSE])
  c(varint(nrow(q)), varint(zigzag(as.vector(t(d)))))
}

layer <- function(d, kind, scale) {
  feats <- if (kind == 0) lapply(d@polygons, function(f) lapply(f@Polygons, function(p) p@coords))
           else lapply(d@lines, function(f) lapply(f@Lines, function(l) l@coords))
  body <- lapply(feats, function(rings) c(varint(length(rings)), unlist(lapply(rings, ringbytes))))
  c(as.raw(kind), as.raw(scale), varint(length(feats)), unlist(body))
}

out <- c(charToRaw("ORVOMAP1"), varint(4),
         layer(countries110, 0, 110), layer(coastline110, 1, 110),
         layer(countries50, 0, 50), layer(coastline50, 1, 50))
writeBin(out, "src/geometry/mapdata/basemap.bin")
cat("wrote", length(out), "bytes with rnaturalearthdata", as.character(packageVersion("rnaturalearthdata")),
    "and sp", as.character(packageVersion("sp")), "\n")
