# The peer timing of the calibration cases of bench/constrained_bench.cpp
# (built into multivariate_bench): vectorised R on the table it writes, since
# no package for these methods is in Debian.
#   build/bench/multivariate_bench --benchmark_filter='mat|wa|optimize'
#   Rscript tests/reference/bench_calibration.R
con <- file("/tmp/orvo_calib_1200x201.bin", "rb")
a <- matrix(readBin(con, "double", 1200 * 201, size = 8, endian = "little"), 1200, 201, byrow = TRUE)
close(con)
cat(R.version.string, "\n")
env <- a[1:1000, 1]; Y <- a[, -1]
t <- system.time({
  P <- sqrt(Y / rowSums(Y)); M <- P[1:1000, ]; D <- P[1001:1200, ]
  dmod <- outer(rowSums(M^2), rowSums(M^2), "+") - 2 * tcrossprod(M)
  dpal <- outer(rowSums(D^2), rowSums(M^2), "+") - 2 * tcrossprod(D, M)
  thr <- sort(dmod[lower.tri(dmod)])[trunc(0.1 * 1000 * 999 / 2)]
  est <- function(d, drop) { o <- order(d); if (drop) o <- o[-1]; k <- o[1:5]; k <- k[d[k] <= thr]
    if (length(k) == 0) env[o[1]] else mean(env[k]) }
  cv <- sapply(1:1000, function(i) est(dmod[i, ], TRUE)); rc <- apply(dpal, 1, est, drop = FALSE)
  rmsep <- sqrt(mean((cv - env)^2))
})
cat(sprintf("MAT 1,000 + 200 x 200, squared chord, 5 analogues, leave-one-out: %.1f ms\n", 1000 * t[["elapsed"]]))
wafit <- function(Ym, x, Z) {
  s <- colSums(Ym); keep <- s > 0
  u <- colSums(Ym * x) / s; tl <- sqrt(colSums(Ym * outer(x, u, "-")^2) / s)
  use <- keep & tl > 0; w <- 1 / tl[use]^2
  e <- as.vector((Ym[, use] %*% (u[use] * w)) / (Ym[, use] %*% w))
  b <- sd(e) / sd(x); a0 <- mean(e) - b * mean(x)
  (as.vector((Z[, use, drop = FALSE] %*% (u[use] * w)) / (Z[, use, drop = FALSE] %*% w)) - a0) / b
}
t <- system.time({
  Ym <- Y[1:1000, ]
  xhat <- wafit(Ym, env, Ym); xpal <- wafit(Ym, env, Y[1001:1200, ])
  cvw <- sapply(1:1000, function(i) wafit(Ym[-i, ], env[-i], Ym[i, , drop = FALSE]))
})
cat(sprintf("WA 1,000 + 200 x 200, tolerance weighted, leave-one-out: %.1f ms\n", 1000 * t[["elapsed"]]))
dv <- dmod[lower.tri(dmod)]
sv <- as.vector(outer(env, env, function(p, q) (p - q)^2 / 2)[lower.tri(dmod)])
mx <- max(dv); bins <- cut(dv, seq(0, mx, length.out = 11), right = FALSE)
bd <- tapply(dv, bins, mean); bs <- tapply(sv, bins, mean); bd[is.na(bd)] <- 0; bs[is.na(bs)] <- 0
shape <- function(x, model, range) { r <- x / range
  switch(model + 1, ifelse(x <= range, 1.5 * r - 0.5 * r^3, 1), 1 - exp(-r), 1 - exp(-r^2),
         ifelse(x <= range, 7 * r^2 - 8.75 * r^3 + 3.5 * r^5 - 0.75 * r^7, 1)) }
t <- system.time({
  best <- Inf
  for (model in 0:3) for (j in 0:1000) {
    fit <- lm.fit(cbind(1, shape(bd, model, mx / 2 + j * mx / 1000)), bs)
    ch <- sum(fit$residuals^2); if (ch < best) best <- ch
  }
})
cat(sprintf("Optimize, 4 x 1001 fits on 10 bins: %.1f ms\n", 1000 * t[["elapsed"]]))
