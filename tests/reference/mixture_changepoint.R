# Mixture references: faithful$waiting, two normal components, by
# mixtools::normalmixEM (epsilon 1e-12, the better of several starts); two
# Poisson components on InsectSprays$count and two exponential components on
# a fixed two-rate sample, by an EM of the same model written here (run to
# |change of the log-likelihood| < 1e-13 from several starts, the best kept).
# Kernel log-likelihoods (without 1/sqrt(2 pi) and 1/x!) beside the full ones.
# Run: Rscript tests/reference/mixture_changepoint.R   (from the repository root)
suppressMessages(library(mixtools))
out <- file("tests/data/model/mixture.csv", "w")
writeLines(c("# kind 0 data (set, i, value); kind 1 fit (set, component, prob, mean, sd); kind 2 (set, loglik, kernel loglik)",
             "# set 1 faithful$waiting normal (mixtools::normalmixEM); 2 InsectSprays$count Poisson; 3 exponential sample",
             "# (c(rexp(60, 1), rexp(40, 1/40)) after set.seed(11), rounded to 4 decimals); 2 and 3 by an R EM",
             sprintf("# source: %s, mixtools %s (tests/reference/mixture_changepoint.R)", R.version.string,
                     packageVersion("mixtools")),
             "kind,a,b,c,d,e"), out)
row <- function(...) writeLines(paste(sprintf("%.17g", c(...)), collapse = ","), out)

w <- faithful$waiting
best <- NULL
for (s in 1:10) {
  set.seed(s)
  f <- normalmixEM(w, k = 2, epsilon = 1e-12, maxit = 100000)
  if (is.null(best) || f$loglik > best$loglik) best <- f
}
o <- order(best$mu)
for (i in seq_along(w)) row(0, 1, i, w[i], 0, 0)
for (k in 1:2) row(1, 1, k, best$lambda[o[k]], best$mu[o[k]], best$sigma[o[k]])
row(2, 1, best$loglik, best$loglik + length(w) * log(sqrt(2 * pi)), 0, 0)

em <- function(x, starts, dens, kern) {
  best <- list(ll = -Inf)
  for (st in starts) {
    p <- c(0.5, 0.5); mu <- st; old <- -Inf
    repeat {
      f <- sapply(1:2, function(k) p[k] * dens(x, mu[k]))
      s <- rowSums(f); ll <- sum(log(s))
      wk <- f / s
      p <- colMeans(wk); mu <- colSums(wk * x) / colSums(wk)
      if (abs(ll - old) < 1e-13) break
      old <- ll
    }
    if (ll > best$ll) best <- list(ll = ll, p = p, mu = mu, kern = sum(log(rowSums(sapply(1:2, function(k) p[k] * kern(x, mu[k]))))))
  }
  o <- order(best$mu)
  best$p <- best$p[o]; best$mu <- best$mu[o]
  best
}
cnt <- InsectSprays$count
b <- em(cnt, list(c(2, 10), c(1, 15), c(5, 20)), function(x, m) dpois(x, m), function(x, m) exp(-m) * m^x)
for (i in seq_along(cnt)) row(0, 2, i, cnt[i], 0, 0)
for (k in 1:2) row(1, 2, k, b$p[k], b$mu[k], 0)
row(2, 2, b$ll, b$kern, 0, 0)

set.seed(11)
e <- round(c(rexp(60, 1), rexp(40, 1 / 40)), 4)
b <- em(e, list(c(1, 20), c(3, 60), c(0.5, 30)), function(x, m) dexp(x, 1 / m), function(x, m) dexp(x, 1 / m))
for (i in seq_along(e)) row(0, 3, i, e[i], 0, 0)
for (k in 1:2) row(1, 3, k, b$p[k], b$mu[k], 0)
row(2, 3, b$ll, b$kern, 0, 0)
close(out)
