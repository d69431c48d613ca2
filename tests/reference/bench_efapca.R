# Timing peer of the outline principal components bootstrap in
# bench/geometry_bench.cpp: 10,000 replicates of prcomp on 200 rows drawn with
# replacement from the 200 x 80 elliptic Fourier coefficients (20 harmonics,
# normalised for size, Kuhl and Giardina's formulas as in outlines.R) of
# outline i = 1..200, point k = 1..100 at t = 2 pi (k - 1) / 100, radius
# 1 + 0.3 cos(2 t + 0.01 i) + 0.1 sin(3 t + 0.02 i) + 0.05 cos(5 t) sin(i).
#   Rscript tests/reference/bench_efapca.R
efa <- function(x, y, H) {
  n <- length(x)
  dx <- c(diff(x), x[1] - x[n]); dy <- c(diff(y), y[1] - y[n])
  dt <- sqrt(dx^2 + dy^2); t <- cumsum(dt); t0 <- c(0, t[-n]); T <- t[n]
  co <- sapply(1:H, function(h) {
    ph <- 6.283185 * h * t / T; ph0 <- 6.283185 * h * t0 / T
    D <- 2 * (6.283185 / 2)^2 * h^2 / T
    c(sum(dx / dt * (cos(ph) - cos(ph0))), sum(dx / dt * (sin(ph) - sin(ph0))),
      sum(dy / dt * (cos(ph) - cos(ph0))), sum(dy / dt * (sin(ph) - sin(ph0)))) / D
  })
  th <- 0.5 * atan2(2 * (co[1, 1] * co[2, 1] + co[3, 1] * co[4, 1]),
                    co[1, 1]^2 + co[3, 1]^2 - co[2, 1]^2 - co[4, 1]^2)
  E <- sqrt((co[1, 1] * cos(th) + co[2, 1] * sin(th))^2 + (co[3, 1] * cos(th) + co[4, 1] * sin(th))^2)
  as.vector(co) / E
}
tt <- 2 * pi * (0:99) / 100
X <- t(sapply(1:200, function(i) {
  r <- 1 + 0.3 * cos(2 * tt + 0.01 * i) + 0.1 * sin(3 * tt + 0.02 * i) + 0.05 * cos(5 * tt) * sin(i)
  efa(r * cos(tt), r * sin(tt), 20)
}))
set.seed(1)
e <- replicate(10000, prcomp(X[sample(200, replace = TRUE), ])$sdev^2)
cat(dim(e), "\n")
