# Times R on the loops of bench/univariate_bench.cpp, for comparison on the same machine:
#   build/bench/univariate_bench
#   Rscript tests/reference/bench_correlation.R
# Needs the Debian packages r-base-core, r-cran-nortest and r-cran-tseries.
suppressPackageStartupMessages({ library(nortest); library(tseries) })
set.seed(1)
cols <- function(n, k) {
  m <- matrix(rnorm(n * k), n, k)
  for (c in seq_len(k)[-1]) m[, c] <- m[, c] + 0.2 * m[, c - 1]
  m
}
perm_pairs <- function(m, method) {
  for (i in 2:ncol(m)) for (j in 1:(i - 1)) {
    x <- m[, i]; y <- m[, j]
    r0 <- abs(cor(x, y, method = method))
    count <- 0
    for (p in 1:9999) if (abs(cor(x, sample(y), method = method)) >= r0) count <- count + 1
  }
}
cat(R.version.string, "; nortest", format(packageVersion("nortest")), "; tseries", format(packageVersion("tseries")), "\n")
m4 <- cols(10000, 4)
cat(sprintf("pearson, 6 pairs of 10000, 9999 permutations:  %.2f s\n", system.time(perm_pairs(m4, "pearson"))[["elapsed"]]))
cat(sprintf("spearman, 6 pairs of 10000, 9999 permutations: %.2f s\n", system.time(perm_pairs(m4, "spearman"))[["elapsed"]]))
m2 <- cols(1000, 2)
cat(sprintf("kendall, 1 pair of 1000, 9999 permutations:    %.2f s\n", system.time(perm_pairs(m2, "kendall"))[["elapsed"]]))
x <- rnorm(10000)
a0 <- ad.test(x)$statistic; l0 <- lillie.test(x)$statistic; j0 <- jarque.bera.test(x)$statistic
t <- system.time({
  for (r in 1:9999) jarque.bera.test(rnorm(10000))$statistic >= j0
  for (r in 1:9999) ad.test(rnorm(10000))$statistic >= a0
  for (r in 1:9999) lillie.test(rnorm(10000))$statistic >= l0
})
cat(sprintf("normality Monte Carlo, 3 x 9999 samples of 10000: %.2f s\n", t[["elapsed"]]))
