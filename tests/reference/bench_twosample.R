# Timings of the two-sample and paired resampling in R, beside
# bench/twosample_bench.cpp (univariate_bench): the same data and counts.
# Run by hand: Rscript tests/reference/bench_twosample.R
# Needs r-cran-boot and r-cran-ksamples.
suppressMessages({
  library(boot)
  library(kSamples)
})
set.seed(1)
samples <- function(n) {
  i <- 1:n
  list(x = 10 + round(10 * sin(i * 0.7) * 3) / 10, y = 10.2 + round(10 * cos(i * 1.3) * 3) / 10)
}
time <- function(label, expr) {
  t <- system.time(expr)[["elapsed"]]
  cat(sprintf("%-24s %9.0f ms\n", label, 1000 * t))
  t
}
B <- 9999
s <- samples(5000)
x <- s$x
y <- s$y
n1 <- length(x)
n2 <- length(y)
pooled <- c(x, y)
g <- rep(1:2, c(n1, n2))
total <- 0

total <- total + time("t bootstrap (boot)", {
  b <- boot(data.frame(v = pooled, g = g), function(d, i) {
    v <- d$v[i]
    gg <- d$g[i]
    mean(v[gg == 1]) - mean(v[gg == 2])
  }, R = B, strata = g)
})
total <- total + time("t permutation", {
  d <- abs(mean(x) - mean(y))
  count <- 0
  for (r in 1:B) {
    p <- sample(pooled)
    if (abs(mean(p[1:n1]) - mean(p[-(1:n1)])) >= d) count <- count + 1
  }
})
total <- total + time("F permutation", {
  f <- max(var(x), var(y)) / min(var(x), var(y))
  count <- 0
  for (r in 1:B) {
    p <- sample(pooled)
    v1 <- var(p[1:n1])
    v2 <- var(p[-(1:n1)])
    if (max(v1, v2) / min(v1, v2) >= f) count <- count + 1
  }
})
total <- total + time("Mann-Whitney", {
  rk <- rank(pooled)
  r1 <- sum(rk[1:n1])
  u <- min(r1 - n1 * (n1 + 1) / 2, n1 * n2 - (r1 - n1 * (n1 + 1) / 2))
  count <- 0
  for (r in 1:B) {
    rs <- sum(rk[sample.int(n1 + n2, n1)]) - n1 * (n1 + 1) / 2
    if (u >= min(rs, n1 * n2 - rs)) count <- count + 1
  }
})
total <- total + time("Kolmogorov-Smirnov", {
  d <- suppressWarnings(ks.test(x, y)$statistic)
  count <- 0
  for (r in 1:B) {
    p <- sample(pooled)
    if (suppressWarnings(ks.test(p[1:n1], p[-(1:n1)])$statistic) >= d) count <- count + 1
  }
})
total <- total + time("CV bootstrap (boot)", {
  cv <- function(d, i) 100 * sd(d[i]) / mean(d[i])
  b1 <- boot(x, cv, R = B)
  b2 <- boot(y, cv, R = B)
})
s2 <- samples(1999)
total <- total + time("Anderson-Darling 999", {
  a <- ad.test(s2$x, s2$y, method = "simulated", Nsim = 999)
})
cat(sprintf("%-24s %9.0f ms\n", "two-sample total", 1000 * total))

s3 <- samples(10000)
time("paired sign flips 99999", {
  d <- s3$x - s3$y
  d <- d[d != 0]
  rk <- rank(abs(d))
  w <- max(sum(rk[d > 0]), sum(rk[d < 0]))
  tot <- sum(rk)
  count <- 0
  for (r in 1:99999) {
    keep <- runif(length(d)) > 0.5
    wp <- sum(rk[keep == (d > 0)])
    if (max(wp, tot - wp) >= w) count <- count + 1
  }
})
