# Contour vertices of the Kamb grids in tests/data/geometry/spherical_kamb.csv
# (equal area; inverse area and exponential smoothing) by grDevices::contourLines,
# the grid placed on (-90, -90)..(90, 90) with node (i, j) at x[i + 1], y[j + 1].
# Run: Rscript tests/reference/spherical_contours.R
d <- read.csv("tests/data/geometry/spherical_kamb.csv", comment.char = "#")
out <- "tests/data/geometry/spherical_contours.csv"
con <- file(out, "w")
writeLines(c("# vertices of grDevices::contourLines on the Kamb grids of spherical_kamb.csv (proj 1)",
             sprintf("# source: %s (tests/reference/spherical_contours.R)", R.version.string),
             "smooth,level,x,y"), con)
x <- seq(-90, 90, length.out = 70)
for (smooth in c(1, 3)) {
  g <- d[d$proj == 1 & d$smooth == smooth, ]
  z <- matrix(0, 70, 70)
  z[cbind(g$i + 1, g$j + 1)] <- g$value
  levels <- c(0.5, 1, 2, 4, 6, 8)
  levels <- levels[levels < max(z)]
  for (cl in contourLines(x, x, z, levels = levels))
    writeLines(sprintf("%d,%.17g,%.17g,%.17g", smooth, cl$level, cl$x, cl$y), con)
}
close(con)
