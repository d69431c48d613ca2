# Times R beside bench/timeseries_bench.cpp on the same series,
# x_i = sin(0.05 i) + 0.5 sin(0.9 i) + 0.3 sin(2.7 i^2):
# Kendall's tau of 100,000 values against their order (cor, O(n^2) in C),
# the runs test's 9999 Bernoulli replicates on 100,000 values and the
# point-event 9999 simulated processes of 10,000 events, each replicate
# vectorised.  Run: Rscript tests/reference/bench_series_tests.R [which]
args <- commandArgs(TRUE)
which <- if (length(args)) args[1] else "all"
series <- function(n) { i <- 1:n; sin(0.05 * i) + 0.5 * sin(0.9 * i) + 0.3 * sin(2.7 * i * i) }
if (which %in% c("all", "kendall")) {
  x <- series(100000)
  cat("cor kendall, 100,000 values:", system.time(cor(x, seq_along(x), method = "kendall"))[["elapsed"]], "s\n")
}
if (which %in% c("all", "runs")) {
  x <- series(100000); n <- length(x)
  lower <- x - mean(x) <= 0
  R <- 1 + sum(lower[-1] != lower[-n]); n1 <- sum(lower); E <- 1 + 2 * n1 * (n - n1) / n; q <- n1 / n
  tm <- system.time({
    count <- 0
    for (rep in 1:9999) {
      l <- runif(n) <= q
      count <- count + (abs(1 + sum(l[-1] != l[-n]) - E) >= abs(R - E))
    }
  })
  cat("runs Monte Carlo, 100,000 values:", tm[["elapsed"]], "s\n")
}
if (which %in% c("all", "events")) {
  t <- cumsum(1 + 0.5 * series(10000)); n <- length(t)
  tau <- mean(diff(t)); Tw <- t[n] - t[1] + tau
  EM <- exp(-1) - 0.189 / (n - 1); sM <- 0.2427 / sqrt(n - 1)
  tm <- system.time({
    ce <- 0; cl <- 0
    for (rep in 1:9999) {
      s <- sort(runif(n) * Tw); w <- diff(s)
      Z <- (sum(1 - w[w < tau] / tau) / (n - 1) - EM) / sM
      U <- (mean(s - s[1] + tau / 2) - Tw / 2) / (Tw * sqrt(1 / (12 * n)))
      ce <- ce + (abs(Z) >= 1); cl <- cl + (abs(U) >= 1)
    }
  })
  cat("point-event Monte Carlo, 10,000 events:", tm[["elapsed"]], "s\n")
}
