# Times R on the work of BM_normalityMonteCarlo5000 (bench/numlib_tests_bench.cpp):
# 9999 Monte Carlo replicates of n = 5000 normal values for each of the
# Jarque-Bera, Anderson-Darling and Lilliefors statistics, a loop of compiled
# calls (rnorm, sort, pnorm, sums). Needs r-cran-nortest.
#   Rscript tests/reference/bench_normality.R [replicates]
suppressMessages(library(nortest))
args <- commandArgs(trailingOnly = TRUE)
B <- if (length(args) > 0) as.integer(args[1]) else 9999
n <- 5000
set.seed(2)
x <- rnorm(n)
jb <- function(v) {
  m <- mean(v); d <- v - m; m2 <- mean(d^2)
  n * ((mean(d^3) / m2^1.5)^2 / 6 + (mean(d^4) / m2^2 - 3)^2 / 24)
}
stat_jb <- jb(x)
stat_ad <- ad.test(x)$statistic
stat_li <- lillie.test(x)$statistic
t <- system.time({
  c1 <- sum(replicate(B, jb(rnorm(n)) >= stat_jb))
  c2 <- sum(replicate(B, ad.test(rnorm(n))$statistic >= stat_ad))
  c3 <- sum(replicate(B, lillie.test(rnorm(n))$statistic >= stat_li))
})
cat(R.version.string, "; nortest", format(packageVersion("nortest")), "\n")
cat(sprintf("3 x %d replicates of n = %d: elapsed %.2f s, cpu %.2f s\n", B, n, t[["elapsed"]],
            t[["user.self"]] + t[["sys.self"]]))
