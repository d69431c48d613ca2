# Reference outlines and elliptic Fourier coefficients.
# Run by hand from the repository root with Debian's r-base-core and r-cran-maps:
#   Rscript tests/reference/outlines.R
# The single-polygon outlines of maps::map("state", fill = TRUE, plot = FALSE)
# (names without ":", and a state of state.name), each resampled to 64 points equally spaced along its
# closed perimeter from its first point, with the census region of
# state.region as group. The coefficients follow Kuhl and Giardina (1982),
# written here from the paper's formulas with 6.283185 for 2 pi (its half
# for pi): harmonics 1..30 of the closed outline, the constants A0 and C0
# from the first point relative to the centroid, then normalised for size (the
# first ellipse's semi-major axis E after the start-point phase) and, with
# rotinv, for rotation and starting point.
# Writes tests/data/geometry/outlines_states.csv (name, region, x1, y1, ...)
# and tests/data/geometry/outlines_efa.csv (row, rotinv, E, A0, C0, then
# a_k, b_k, c_k, d_k for k = 1..30).
suppressMessages(library(maps))

m <- map("state", fill = TRUE, plot = FALSE)
breaks <- c(0, which(is.na(m$x)), length(m$x) + 1)
keep <- !grepl(":", m$names)
resample <- function(x, y, n) {
  xc <- c(x, x[1]); yc <- c(y, y[1])
  seg <- sqrt(diff(xc)^2 + diff(yc)^2)
  cum <- c(0, cumsum(seg))
  s <- (0:(n - 1)) * cum[length(cum)] / n
  cbind(approx(cum, xc, s, ties = "ordered")$y, approx(cum, yc, s, ties = "ordered")$y)
}
twopi <- 6.283185
efa <- function(x, y, H, rotinv) {
  n <- length(x)
  dx <- c(diff(x), x[1] - x[n]); dy <- c(diff(y), y[1] - y[n])
  dt <- sqrt(dx^2 + dy^2)
  t <- cumsum(dt); t0 <- c(0, t[-n]); T <- t[n]
  xi <- c(0, cumsum(dx)[-n]) - dx / dt * t0
  de <- c(0, cumsum(dy)[-n]) - dy / dt * t0
  A0 <- (x[1] - mean(x)) + sum(dx / (2 * dt) * (t^2 - t0^2) + xi * dt) / T
  C0 <- (y[1] - mean(y)) + sum(dy / (2 * dt) * (t^2 - t0^2) + de * dt) / T
  k <- 1:H
  co <- sapply(k, function(h) {
    ph <- twopi * h * t / T; ph0 <- twopi * h * t0 / T
    D <- 2 * (twopi / 2)^2 * h^2 / T
    c(sum(dx / dt * (cos(ph) - cos(ph0))), sum(dx / dt * (sin(ph) - sin(ph0))),
      sum(dy / dt * (cos(ph) - cos(ph0))), sum(dy / dt * (sin(ph) - sin(ph0)))) / D
  })
  a <- co[1, ]; b <- co[2, ]; c <- co[3, ]; d <- co[4, ]
  th <- 0.5 * atan2(2 * (a[1] * b[1] + c[1] * d[1]), a[1]^2 + c[1]^2 - b[1]^2 - d[1]^2)
  as <- a[1] * cos(th) + b[1] * sin(th); cs <- c[1] * cos(th) + d[1] * sin(th)
  E <- sqrt(as^2 + cs^2)
  psi <- if (rotinv) atan2(cs, as) else 0
  if (!rotinv) th <- 0
  R <- matrix(c(cos(psi), -sin(psi), sin(psi), cos(psi)), 2)
  out <- matrix(0, H, 4)
  for (h in k) {
    M <- R %*% matrix(c(a[h], c[h], b[h], d[h]), 2) %*% matrix(c(cos(h * th), sin(h * th), -sin(h * th), cos(h * th)), 2) / E
    out[h, ] <- c(M[1, 1], M[1, 2], M[2, 1], M[2, 2])
  }
  A <- R %*% c(A0, C0) / E
  c(E, A[1], A[2], as.vector(t(out)))
}

region <- as.character(state.region)[match(sapply(strsplit(m$names, ":"), `[`, 1), tolower(state.name))]
rows <- NULL; names <- NULL; regs <- NULL
for (i in which(keep & !is.na(region))) {
  idx <- (breaks[i] + 1):(breaks[i + 1] - 1)
  p <- resample(m$x[idx], m$y[idx], 64)
  rows <- rbind(rows, as.vector(t(p)))
  names <- c(names, m$names[i]); regs <- c(regs, region[i])
}
version <- sprintf("# source: %s, maps %s\n", R.version.string, packageVersion("maps"))
f <- file("tests/data/geometry/outlines_states.csv", "w")
cat(version, "# call: tests/reference/outlines.R (single-polygon states resampled to 64 points)\n", sep = "", file = f)
cat("name,region,", paste0(c("x", "y"), rep(1:64, each = 2), collapse = ","), "\n", sep = "", file = f)
for (i in seq_len(nrow(rows)))
  cat(names[i], ",", regs[i], ",", paste(sprintf("%.17g", rows[i, ]), collapse = ","), "\n", sep = "", file = f)
close(f)
f <- file("tests/data/geometry/outlines_efa.csv", "w")
cat(version, "# call: tests/reference/outlines.R (Kuhl-Giardina, 30 harmonics, 6.283185 for 2 pi)\n", sep = "", file = f)
cat("row,rotinv,E,A0,C0,", paste0(c("a", "b", "c", "d"), rep(1:30, each = 4), collapse = ","), "\n", sep = "", file = f)
for (i in seq_len(nrow(rows))) for (rot in c(FALSE, TRUE)) {
  p <- matrix(rows[i, ], ncol = 2, byrow = TRUE)
  v <- efa(p[, 1], p[, 2], 30, rot)
  cat(i, ",", as.integer(rot), ",", paste(sprintf("%.17g", v), collapse = ","), "\n", sep = "", file = f)
}
close(f)
