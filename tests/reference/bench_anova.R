# The 99,999 relabellings of the one-way ANOVA's permutation test in R, beside
# bench/anova_bench.cpp (univariate_bench): k = 5 samples of N / 5 values,
# N = 1,000 and 10,000, the same data. F* from sample() and rowsum().
# Run by hand: Rscript tests/reference/bench_anova.R [N] (both sizes without N)
samples <- function(N) {
  v <- c(); g <- c()
  for (i in 0:4) {
    t <- 1:(N / 5)
    v <- c(v, 10 + 0.1 * i + round(10 * sin(t * 0.7 + i) * 3) / 10)
    g <- c(g, rep(i + 1, N / 5))
  }
  list(v = v, g = g)
}
args <- commandArgs(trailingOnly = TRUE)
sizes <- if (length(args) > 0) as.numeric(args) else c(1000, 10000)
for (N in sizes) {
  s <- samples(N)
  v <- s$v; g <- s$g
  k <- 5
  n <- as.vector(table(g))
  G <- mean(v)
  sst <- sum((v - G)^2)
  fstat <- function(lab) {
    sums <- rowsum(v, lab)[, 1]
    ssb <- sum(n * (sums / n - G)^2)
    (ssb / (k - 1)) / ((sst - ssb) / (N - k))
  }
  F0 <- fstat(g)
  set.seed(1)
  t <- system.time({
    count <- 0
    for (r in 1:99999) if (fstat(sample(g)) >= F0 * (1 - 1e-9)) count <- count + 1
  })[["elapsed"]]
  cat(sprintf("N = %5d: %8.0f ms (p %.5f)\n", N, 1000 * t, (count + 1) / 1e5))
}
