# Two-component Poisson mixtures on monthly road casualty counts (R's datasets
# package: Seatbelts[, "DriversKilled"], counts 60-198, and
# Seatbelts[, "VanKilled"], counts 2-17), by an EM written here and carried
# out in log space (log-sum-exp over the components), run from several starts
# to |change of the log-likelihood| < 1e-12, the best kept.
# Kernel log-likelihood: without the 1/x! of each value.
# Needs the Debian package r-base-core.
# Run: Rscript tests/reference/mixture_counts.R   (from the repository root)
out <- file("tests/data/model/mixture_counts.csv", "w")
writeLines(c("# kind 0 data (set, i, value); kind 1 fit (set, component, prob, mean); kind 2 (set, loglik, kernel loglik)",
             "# set 1 Seatbelts[, \"DriversKilled\"]; set 2 Seatbelts[, \"VanKilled\"]; two Poisson components",
             sprintf("# source: %s, datasets (tests/reference/mixture_counts.R)", R.version.string),
             "kind,a,b,c,d"), out)
row <- function(...) writeLines(paste(sprintf("%.17g", c(...)), collapse = ","), out)

lse <- function(m) { top <- apply(m, 1, max); top + log(rowSums(exp(m - top))) }
em <- function(x, starts) {
  best <- list(ll = -Inf)
  for (st in starts) {
    p <- c(0.5, 0.5); mu <- st; old <- -Inf
    repeat {
      lf <- sapply(1:2, function(k) log(p[k]) + dpois(x, mu[k], log = TRUE))
      ls <- lse(lf); ll <- sum(ls)
      tau <- exp(lf - ls)
      p <- colMeans(tau); mu <- colSums(tau * x) / colSums(tau)
      if (abs(ll - old) < 1e-12) break
      old <- ll
    }
    if (ll > best$ll) {
      kern <- sum(lse(sapply(1:2, function(k) log(p[k]) - mu[k] + x * log(mu[k]))))
      best <- list(ll = ll, p = p, mu = mu, kern = kern)
    }
  }
  o <- order(best$mu)
  best$p <- best$p[o]; best$mu <- best$mu[o]
  best
}
sets <- list(as.vector(Seatbelts[, "DriversKilled"]), as.vector(Seatbelts[, "VanKilled"]))
for (s in seq_along(sets)) {
  x <- sets[[s]]
  r <- range(x)
  b <- em(x, list(r[1] + c(0.2, 0.8) * diff(r), r[1] + c(0.1, 0.5) * diff(r), r[1] + c(0.4, 0.9) * diff(r),
                  quantile(x, c(0.25, 0.75))))
  for (i in seq_along(x)) row(0, s, i, x[i], 0)
  for (k in 1:2) row(1, s, k, b$p[k], b$mu[k])
  row(2, s, b$ll, b$kern, 0)
}
close(out)
