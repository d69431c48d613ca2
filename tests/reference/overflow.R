# Reference values for columns whose squares, sums or products leave the range
# of a double: the summary statistics and the straight-line fits, computed by R
# on the values divided by a power of two s (exact) and scaled back (a result
# beyond the range of a double, or undefined for the data, written NA).
# Sample skewness and excess kurtosis by their textbook forms from the central
# moments (G1, G2 of Joanes and Gill 1998).
# Needs the Debian package r-base-core.
# Run from the repository root: Rscript tests/reference/overflow.R
# Writes tests/data/univariate/overflow_summary.csv and tests/data/model/overflow_regression.csv.
ver <- R.version.string
moment <- function(x, p) mean((x - mean(x))^p)
skew2 <- function(x) { n <- length(x); sqrt(n * (n - 1)) / (n - 2) * moment(x, 3) / moment(x, 2)^1.5 }
kurt2 <- function(x) { n <- length(x); ((n + 1) * (moment(x, 4) / moment(x, 2)^2 - 3) + 6) * (n - 1) / ((n - 2) * (n - 3)) }
num <- function(x) ifelse(is.finite(x), trimws(formatC(x, digits = 17, format = "g")), "NA")
scale2 <- function(x) 2^floor(log2(max(abs(x))))
writeRows <- function(file, call, header, rows) {
  con <- file(file, "w")
  writeLines(c(paste0("# source: ", ver), paste0("# ", call), header), con)
  for (r in rows) writeLines(paste(num(r), collapse = ","), con)
  close(con)
}

# --- Summary statistics -------------------------------------------------------------------
sets <- list(c(1e300, 2e300, -1e300, 5),
             c(1e308, 1.5e308, 1.7e308, 1.2e308),
             c(-1.5e308, 1.2e308, 3, 1.7e308, -2),
             c(1e160, 3e160, 2e160, 8e160),
             c(1e-300, 3e-300, 2e-300, 7e-300, 4e-300),
             c(-1e308, -1e308, 1.5e308, 1.5e308))
rows <- list()
for (k in seq_along(sets)) {
  x <- sets[[k]]; s <- scale2(x); z <- x / s; n <- length(x)
  q <- quantile(z, c(0.25, 0.75), type = 6, names = FALSE) * s
  for (i in seq_along(x)) rows[[length(rows) + 1]] <- c(0, k, i, x[i], rep(0, 11))
  g <- suppressWarnings(exp(mean(log(x))))
  rows[[length(rows) + 1]] <- c(1, k, n, sum(z) * s, mean(z) * s, sd(z) * s / sqrt(n), var(z) * s^2, sd(z) * s,
                                median(z) * s, q[1], q[2], skew2(z), kurt2(z), g,
                                100 * sd(z) / mean(z))
}
writeRows("tests/data/univariate/overflow_summary.csv",
          "x / s, s = 2^floor(log2(max |x|)): sum, mean, sd / sqrt(n), var, sd, median, quantile(type = 6), G1, G2 scaled back; exp(mean(log(x))); 100 sd / mean",
          "kind,set,n,sum,mean,se,var,sd,median,p25,p75,skew,kurt,geomean,cv", rows)

# --- Straight-line fits ---------------------------------------------------------------------
pairs <- list(list(x = c(1e300, 2e300, -1e300, 5), y = c(1, 2, 3, 4)),
              list(x = c(1, 2, 3, 4, 5), y = c(2e200, 3e200, 1e200, 7e200, 4e200)),
              list(x = c(1e-300, 2e-300, 4e-300, 3e-300, 5e-300), y = c(1.1, 2.3, 2.9, 4.2, 5.1)),
              list(x = c(3e250, 1e250, 4e250, 1.5e250, 5e250, 9e250), y = c(2e250, 7e250, 1e250, 8e250, 2.5e250, 8e250)))
rows <- list()
for (k in seq_along(pairs)) {
  x <- pairs[[k]]$x; y <- pairs[[k]]$y; sx <- scale2(x); sy <- scale2(y); u <- x / sx; v <- y / sy
  for (i in seq_along(x)) rows[[length(rows) + 1]] <- c(0, k, i, x[i], y[i], rep(0, 3))
  f <- summary(lm(v ~ u))$coefficients
  r <- cor(u, v)
  # OLS: intercept, slope and their standard errors; the correlation
  rows[[length(rows) + 1]] <- c(1, k, f[1, 1] * sy, f[2, 1] * sy / sx, f[1, 2] * sy, f[2, 2] * sy / sx, r, 0)
  # RMA: slope sign(r) sd(y) / sd(x), intercept mean(y) - slope mean(x)
  B <- sign(r) * sd(v) / sd(u); A <- mean(v) - B * mean(u)
  rows[[length(rows) + 1]] <- c(2, k, A * sy, B * sy / sx, 0, 0, r, 0)
}
writeRows("tests/data/model/overflow_regression.csv",
          "kind 0 data (set, i, x, y); kind 1 OLS by lm(y / sy ~ x / sx), kind 2 RMA: (set, intercept, slope, se intercept, se slope, r) scaled back",
          "kind,set,a,b,c,d,e,f", rows)
