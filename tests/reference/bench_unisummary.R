# The peer timing of bench/univariate_bench.cpp: the summary statistics'
# bootstrap with B = 9999 on one column of 10,000 values and on ten columns of
# 1,000, by boot::boot (the ten statistics on the sorted resample) and
# boot::boot.ci(type = c("basic", "perc", "bca")) for each statistic, with
# jackknife influence values as boot::empinf(type = "jack") forms them
# ((n - 1) (t - t[-i])), the leave-one-out statistics computed once per column.
# Run by hand: Rscript tests/reference/bench_unisummary.R
# Needs the Debian packages r-base-core, r-cran-e1071 and r-cran-boot.

suppressPackageStartupMessages({
  library(e1071)
  library(boot)
})

values <- function(first, n) {
  i <- first:(first + n - 1)
  exp(0.5 * sin(i * 0.7) + cos(i * 1.3)) * 10 + i * 1e-4
}

ten <- function(x) {
  q <- quantile(x, c(0.25, 0.75), type = 6, names = FALSE)
  c(mean(x), sd(x), var(x), median(x), q[1], q[2], skewness(x, type = 2), kurtosis(x, type = 2),
    exp(mean(log(x))), 100 * sd(x) / mean(x))
}

one_column <- function(x) {
  b <- boot(x, function(d, i) ten(sort(d[i])), R = 9999)
  n <- length(x)
  jack <- t(sapply(seq_len(n), function(i) ten(x[-i])))
  for (k in 1:10) {
    L <- (n - 1) * (b$t0[k] - jack[, k])
    boot.ci(b, index = k, type = c("basic", "perc", "bca"), L = L)
  }
}

set.seed(1)
cat(R.version.string, ", boot", as.character(packageVersion("boot")), "\n")
t1 <- system.time(one_column(values(1, 10000)))
cat(sprintf("one column of 10,000, B = 9999: %.1f s\n", t1[["elapsed"]]))
t2 <- system.time(for (k in 0:9) one_column(values(1 + k * 1000, 1000)))
cat(sprintf("ten columns of 1,000, B = 9999: %.1f s\n", t2[["elapsed"]]))
