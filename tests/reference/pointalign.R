# Point alignments on three noisy lines of points plus scattered points,
# with an R transcription of the alignment test (Rayleigh test on doubled
# directions, exp(-T/2) through pgamma, the critical-value table for n = 2..7).
# Rscript tests/reference/pointalign.R > tests/data/geometry/pointalign.csv
set.seed(20261214)
line <- function(n, x0, y0, angle, len, noise) {
  t <- runif(n, 0, len)
  cbind(x0 + t * cos(angle) + rnorm(n, 0, noise), y0 + t * sin(angle) + rnorm(n, 0, noise))
}
pts <- rbind(line(30, 10, 20, pi / 6, 70, 0.4),
             line(30, 20, 90, -pi / 4, 70, 0.4),
             line(25, 50, 5, pi / 2, 60, 0.3),
             cbind(runif(60, 0, 100), runif(60, 0, 100)))
pts <- round(pts, 6)
x <- pts[, 1]; y <- pts[, 2]; np <- length(x)

crit <- rbind(c(0.988, 0.997, 0.9992), c(0.885, 0.941, 0.97), c(0.768, 0.847, 0.905),
              c(0.677, 0.754, 0.816), c(0.618, 0.69, 0.753), c(0.572, 0.642, 0.702))

align <- function(R, alpha, dispersion) {
  out <- NULL
  for (i in 1:np) {
    if (!(min(x) + R <= x[i] && x[i] <= max(x) - R && min(y) + R <= y[i] && y[i] <= max(y) - R)) next
    d <- sqrt((x - x[i])^2 + (y - y[i])^2)
    j <- setdiff(which(d < R), i)
    n <- length(j)
    if (n < 2) next
    a <- atan2(y[j] - y[i], x[j] - x[i])
    a <- ifelse(a < 0, a + 2 * pi, a)
    a <- (2 * a) %% (2 * pi)
    C <- sum(cos(a)); S <- sum(sin(a))
    mean <- sum(d[j]) / (n * R)
    Rbar <- sqrt(C^2 + S^2) / n
    theta <- atan2(S, C) / 2
    T <- (2 * n - 1) * Rbar^2 + n * Rbar^4 / 2
    p <- pgamma(T / 2, shape = 1, lower.tail = FALSE)
    if (n <= 7) {
      cc <- crit[n - 1, ]
      if (Rbar >= cc[3]) p <- 0 else if (Rbar >= cc[2]) p <- 0.03 else if (Rbar >= cc[1]) p <- 0.07
    }
    if (!dispersion) mean <- 0.666
    if (alpha > p && mean > 0.6 && mean < 0.74) {
      deg <- theta * 180 / pi
      if (deg < 0) deg <- deg + 180
      out <- rbind(out, c(i, deg))
    }
  }
  out
}

cases <- list(c((max(x) - min(x)) / 10, 0.1, 0), c((max(x) - min(x)) / 10, 0.1, 1), c(6, 0.01, 0), c(15, 0.2, 1))
cat("# Point alignments: kind 0 = point (index, x, y); kind k = alignment of case k (centre index, axis in degrees, 0)\n")
cat("# case rows: kind -k (radius, alpha, dispersion); R transcription,", R.version.string, "\n")
cat("kind,a,b,c\n")
for (i in 1:np) cat(sprintf("0,%d,%.6f,%.6f\n", i, x[i], y[i]))
for (k in seq_along(cases)) {
  cc <- cases[[k]]
  cat(sprintf("%d,%.17g,%.17g,%d\n", -k, cc[1], cc[2], cc[3]))
  a <- align(cc[1], cc[2], cc[3] == 1)
  if (!is.null(a)) for (r in 1:nrow(a)) cat(sprintf("%d,%d,%.17g,0\n", k, as.integer(a[r, 1]), a[r, 2]))
}
