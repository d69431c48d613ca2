# The repeated-measures tests' heavy parts in R, beside bench/repmeas_bench.cpp
# (univariate_bench): the 9999 within-subject shuffles of the permutation F
# test and the exact paired signed-rank tests over every pair of treatments,
# on the same data, at k = 10 with 19 subjects and k = 5 with 2,000 subjects.
# Run by hand: Rscript tests/reference/bench_repmeas.R [k n] (both sizes without)
suppressMessages(library(exactRankTests))
subjects <- function(k, n) {
  x <- matrix(0, n, k)
  for (i in 1:n) for (j in 1:k)
    x[i, j] <- round(1e4 * (10 + 0.2 * j + 3 * sin(1.7 * i + 0.9 * j + 0.37 * i * j))) / 1e4
  x
}
fstat <- function(x) {
  n <- nrow(x); k <- ncol(x); G <- mean(x)
  ssg <- n * sum((colMeans(x) - G)^2)
  sss <- k * sum((rowMeans(x) - G)^2)
  sst <- sum((x - G)^2)
  (ssg / (k - 1)) / ((sst - ssg - sss) / ((n - 1) * (k - 1)))
}
run <- function(k, n) {
  x <- subjects(k, n)
  set.seed(1)
  t <- system.time({
    F0 <- fstat(x)
    count <- 0
    y <- x
    rows <- row(x)
    for (r in 1:9999) {
      # every row's values in a random order at once, the matrix not restored
      y <- matrix(y[order(rows, runif(n * k))], n, k, byrow = TRUE)
      if (fstat(y) >= F0 * (1 - 1e-9)) count <- count + 1
    }
    ps <- c()
    for (a in 2:k) for (b in 1:(a - 1)) {
      d <- x[, a] - x[, b]
      d <- d[d != 0]
      ps <- c(ps, if (length(d) < 20) wilcox.exact(d, exact = TRUE)$p.value
                  else wilcox.test(d, exact = FALSE, correct = FALSE)$p.value)
    }
    friedman.test(x)
  })[["elapsed"]]
  cat(sprintf("k = %2d, n = %4d: %8.0f ms (perm p %.4f)\n", k, n, 1000 * t, (count + 1) / 1e4))
}
args <- commandArgs(trailingOnly = TRUE)
if (length(args) == 2) run(as.numeric(args[1]), as.numeric(args[2])) else { run(10, 19); run(5, 2000) }
