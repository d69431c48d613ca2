# Peers of bench/geometry_bench. With one argument n: Ripley's K with a
# 400-pattern envelope in spatstat (ripleyEnvelope): n points
# x = (i * 0.6180339887) mod 1, y = (i * 0.7548776662) mod 1 in their widened
# bounding rectangle, 100 distances. With "kde": MASS::kde2d of 10,000 such
# points on 200 x 200 nodes, h = 4 * 0.05 (kernelMap).
# Run: Rscript tests/reference/bench_pointpattern.R 1000 | kde
arg <- commandArgs(TRUE)[1]
if (arg == "kde") {
  suppressMessages(library(MASS))
  i <- 1:10000
  x <- (i * 0.6180339887) %% 1; y <- (i * 0.7548776662) %% 1
  g <- kde2d(x, y, h = 0.2, n = 200, lims = c(range(x), range(y)))
  cat(max(g$z), "\n")
} else {
  suppressMessages(library(spatstat))
  n <- as.integer(arg)
  i <- 1:n
  x <- (i * 0.6180339887) %% 1; y <- (i * 0.7548776662) %% 1
  widen <- function(v) { c0 <- (min(v) + max(v)) / 2; h <- 1.001 * (max(v) - min(v)) / 2; c(c0 - h, c0 + h) }
  W <- owin(widen(x), widen(y))
  X <- ppp(x, y, W)
  dmax <- min(diff(W$xrange), diff(W$yrange)) / 2
  r <- c(0, (1:100) * dmax / 100)
  e <- envelope(X, Kest, nsim = 400, correction = "isotropic", r = r, verbose = FALSE)
  cat(max(e$hi), "\n")
}
