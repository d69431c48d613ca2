# Persistence references for the REDFIT estimator. Run from the repository
# root: Rscript tests/reference/redfit.R
# 1. minls: the least-squares function of the AR(1) coefficient transcribed
#    below, minimised by optimize() on the three brackets (-2, 2),
#    (1/e, 2) and (-2, 1/e), for scaled series of tests/data/timeseries.
# 2. AR(1) series with tau = 5 on uneven times (n = 1000, ten series) for the
#    persistence estimate.
lsfun <- function(a, t, x) {
  n <- length(x)
  sum((x[-1] - x[-n] * sign(a) * abs(a)^(diff(t)))^2)
}
a1e <- 0.367879441
set.seed(5)
cases <- list()
for (id in 1:4) {
  n <- c(30, 60, 120, 200)[id]
  t <- cumsum(runif(n, 0.5, 1.5))
  rho <- c(0.3, 0.6, 0.8, 0.9)[id]
  x <- numeric(n); x[1] <- rnorm(1)
  for (i in 2:n) {
    d <- t[i] - t[i - 1]
    x[i] <- rho^d * x[i - 1] + sqrt(1 - rho^(2 * d)) * rnorm(1)
  }
  cases[[id]] <- data.frame(case = id, t = t, x = x)
}
pts <- do.call(rbind, cases)
con <- file("tests/data/timeseries/minls_series.csv", "w")
writeLines(sprintf("# source: %s, set.seed(5), runif, rnorm", R.version.string), con)
writeLines("# call: AR(1) series on uneven times, see tests/reference/redfit.R", con)
write.csv(pts, con, row.names = FALSE, quote = FALSE)
close(con)
res <- NULL
for (id in 1:4) {
  d <- cases[[id]]
  f <- function(a) lsfun(a, d$t, d$x)
  o1 <- optimize(f, c(-2, 2), tol = 1e-12)
  o2 <- optimize(f, c(a1e, 2), tol = 1e-12)
  o3 <- optimize(f, c(-2, a1e), tol = 1e-12)
  res <- rbind(res, data.frame(case = id, a1 = o1$minimum, f1 = o1$objective, a2 = o2$minimum,
                               f2 = o2$objective, a3 = o3$minimum, f3 = o3$objective))
}
con <- file("tests/data/timeseries/minls_r.csv", "w")
writeLines(sprintf("# source: %s", R.version.string), con)
writeLines("# call: optimize(ls, interval, tol = 1e-12) on the three brackets, see tests/reference/redfit.R", con)
write.csv(format(res, digits = 17), con, row.names = FALSE, quote = FALSE)
close(con)
set.seed(55)
sims <- NULL
for (s in 1:10) {
  n <- 1000
  t <- cumsum(rexp(n, 1))
  x <- numeric(n); x[1] <- rnorm(1)
  for (i in 2:n) {
    d <- t[i] - t[i - 1]
    x[i] <- exp(-d / 5) * x[i - 1] + sqrt(1 - exp(-2 * d / 5)) * rnorm(1)
  }
  sims <- rbind(sims, data.frame(series = s, t = t, x = x))
}
con <- file("tests/data/timeseries/ar1_tau5.csv", "w")
writeLines(sprintf("# source: %s, set.seed(55), rexp, rnorm", R.version.string), con)
writeLines("# call: x[i] = exp(-dt/5) x[i-1] + sqrt(1 - exp(-2 dt/5)) rnorm(1), see tests/reference/redfit.R", con)
write.csv(format(sims, digits = 17), con, row.names = FALSE, quote = FALSE)
close(con)
