# Peers of the gridding cases of bench/geometry_bench on walker (X, Y, V;
# tests/data/geometry/gridding_walker.csv): the residuals of lm(V ~ X + Y)
# kriged with vgm(70000, "Sph", 40, 20000) on 200 x 200 nodes over the square
# of side 1.05 times the larger extent (gstat::krige, "krige"), or their
# leave-one-out estimates (gstat::krige.cv, "cv"). Prints the call's elapsed
# seconds and a checksum.
# Run: Rscript tests/reference/bench_gridding.R krige | cv
suppressMessages({library(sp); library(gstat)})
arg <- commandArgs(TRUE)[1]
d <- read.csv("tests/data/geometry/gridding_walker.csv", comment.char = "#")
d$r <- residuals(lm(z ~ x + y, d))
pts <- d; coordinates(pts) <- ~x + y
v <- vgm(70000, "Sph", 40, 20000)
if (arg == "krige") {
  M <- 200; N <- 200
  s <- max(1.05 * diff(range(d$x)), 1.05 * diff(range(d$y)))
  cx <- (min(d$x) + max(d$x)) / 2; cy <- (min(d$y) + max(d$y)) / 2
  g <- expand.grid(j = 1:N, i = 1:M)
  g$x <- cx - s / 2 + (g$j - 1) * s / (N - 1); g$y <- cy - s / 2 + (M - g$i) * s / (M - 1)
  coordinates(g) <- ~x + y
  t <- system.time(p <- krige(r ~ 1, pts, g, model = v, debug.level = 0))
  cat(t[["elapsed"]], sum(p$var1.pred), sum(sqrt(p$var1.var)), "\n")
} else {
  t <- system.time(p <- krige.cv(r ~ 1, pts, model = v, debug.level = 0))
  cat(t[["elapsed"]], sum(p$var1.pred), "\n")
}
