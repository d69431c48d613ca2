# Timings in R beside bench/model_bench.cpp on the same data
# (x = 1..n, y = sin(0.37 i) + cos(1.3 i) + 0.5 sin(1.7 i)):
#   search  the period search of eight free partials at n = 1,000 as an R loop
#           of the same 16,000 lm.fit calls (2000 per partial)
#   loess   999 calls of lowess(f = 0.2, iter = 2, delta = 0) at n = 1,000 on
#           residual resamples
#   spline  one smooth.spline(spar = 0.5) at n = 10,000, 20 times
#   cv      smooth.spline(cv = TRUE) at n = 200, 20 times (orientation for
#           "Optimize smoothing")
#   boot    1000 replicates at n = 50 (x uniform within +-0.3, y + N(0, 0.5)),
#           each fitted by smooth.spline(cv = TRUE) (orientation for the bootstrap)
# Run by hand: Rscript tests/reference/bench_smoothing.R [search|loess|spline|cv|boot]
which <- commandArgs(trailingOnly = TRUE)
if (length(which) == 0) which <- c("search", "loess", "spline", "cv", "boot")
time <- function(label, expr) {
  t <- system.time(expr)[["elapsed"]]
  cat(sprintf("%-32s %9.0f ms\n", label, 1000 * t))
  t
}
n <- 1000
i <- 1:n
x <- i
y <- sin(0.37 * i) + cos(1.3 * i) + 0.5 * sin(1.7 * i)
if ("search" %in% which) {
  R <- max(x) - min(x)
  design <- function(pers) {
    cols <- list(rep(1, n))
    for (P in pers) {
      a <- 2 * pi * (x - min(x)) / P
      cols[[length(cols) + 1]] <- cos(a)
      cols[[length(cols) + 1]] <- sin(a)
    }
    do.call(cbind, cols)
  }
  time("period search, 8 partials", {
    pers <- R / (1:8)
    for (h in 1:8) {
      rss <- function(P) { pp <- pers[1:h]; pp[h] <- P; sum(lm.fit(design(pp), y)$residuals^2) }
      best <- Inf; lo <- 0; hi <- 0
      for (j in 0:999) {
        P <- R / ((n / 2 - 0.5) * j / 1000 + 1)
        s <- rss(P)
        if (s < best) { best <- s; pers[h] <- P
          lo <- R / ((n / 2 - 0.5) * (j + 1) / 1000 + 1)
          den <- (n / 2 - 0.5) * (j - 1) / 1000 + 1
          hi <- if (den > 0) R / den else R }
      }
      for (l in 0:999) {
        P <- lo + (l / 1000) * (hi - lo)
        s <- rss(P)
        if (s < best) { best <- s; pers[h] <- P }
      }
    }
  })
}
if ("loess" %in% which) {
  set.seed(1)
  fit <- lowess(x, y, f = 0.2, iter = 2, delta = 0)$y
  res <- y - fit
  time("LOESS bootstrap (999 lowess)", {
    for (b in 1:999) {
      ys <- y + res[sample.int(n, n, replace = TRUE)] - mean(res)
      lowess(x, ys, f = 0.2, iter = 2, delta = 0)
    }
  })
}
if ("spline" %in% which) {
  i10 <- 1:10000
  y10 <- sin(0.37 * i10) + cos(1.3 * i10) + 0.5 * sin(1.7 * i10)
  t <- time("smooth.spline x 20", for (k in 1:20) smooth.spline(i10, y10, spar = 0.5))
  cat(sprintf("%-32s %9.2f ms\n", "one smooth.spline", 1000 * t / 20))
}
if ("cv" %in% which) {
  i2 <- 1:200
  y2 <- sin(0.37 * i2) + cos(1.3 * i2) + 0.5 * sin(1.7 * i2)
  t <- time("smooth.spline(cv) x 20", for (k in 1:20) smooth.spline(i2, y2, w = rep(4, 200), cv = TRUE))
  cat(sprintf("%-32s %9.2f ms\n", "one smooth.spline(cv)", 1000 * t / 20))
}
if ("boot" %in% which) {
  set.seed(1)
  i5 <- 1:50
  y5 <- sin(0.37 * i5) + cos(1.3 * i5) + 0.5 * sin(1.7 * i5)
  grid <- seq(1, 50, length.out = 50)
  time("spline bootstrap n = 50", {
    for (b in 1:1000) {
      xs <- i5 - 0.3 + 0.6 * runif(50)
      ys <- y5 + rnorm(50, sd = 0.5)
      predict(smooth.spline(xs, ys, w = rep(4, 50), cv = TRUE), grid)
    }
  })
}
