# Outlines for the elliptic Fourier tests: the longer closed contour of volcano
# at level 160 (its repeated closing point dropped) and a sampled ellipse.
# Run by hand from the repository root: Rscript tests/reference/numlib_ellipfourier.R
# then /usr/bin/python3 tests/reference/numlib_ellipfourier.py (reads what this writes).

out <- "tests/data/numlib"
num <- function(x) sprintf("%.17g", x)

cl <- contourLines(x = seq_len(nrow(volcano)), y = seq_len(ncol(volcano)), z = volcano, levels = 160)
closed <- Filter(function(l) l$x[1] == l$x[length(l$x)] && l$y[1] == l$y[length(l$y)], cl)
v <- closed[[which.max(vapply(closed, function(l) length(l$x), 0))]]
m <- length(v$x) - 1
# An ellipse with semi-axes 3 and 1.5, turned by 30 degrees, centred at (2, -1),
# 48 points counter-clockwise from the phase 0.7.
s <- 0.7 + 2 * pi * (0:47) / 48
e <- list(x = 2 + 3 * cos(s) * cos(pi / 6) - 1.5 * sin(s) * sin(pi / 6),
          y = -1 + 3 * cos(s) * sin(pi / 6) + 1.5 * sin(s) * cos(pi / 6))

con <- file(file.path(out, "efa_outlines.csv"), "w")
writeLines(c(paste0("# source: ", R.version.string),
             "# call: set 1 contourLines(1:87, 1:61, volcano, levels = 160), the closed line with most points, last (repeated) point dropped; set 2 ellipse 2 + 3 cos(s) cos(pi/6) - 1.5 sin(s) sin(pi/6), -1 + 3 cos(s) sin(pi/6) + 1.5 sin(s) cos(pi/6), s = 0.7 + 2 pi (0:47) / 48",
             "set,x,y"), con)
writeLines(paste(1, num(v$x[1:m]), num(v$y[1:m]), sep = ","), con)
writeLines(paste(2, num(e$x), num(e$y), sep = ","), con)
close(con)
