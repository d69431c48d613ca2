# The peer of bench/correlograms_bench.cpp's Mantel correlogram: the same
# 2,000 x 10 values, Euclidean similarities (dist negated), the lag means and
# the scalogram smoothed along position, vectorised per distance and offset.
#   Rscript tests/reference/bench_correlograms.R
M <- 2000; N <- 10
X <- outer(1:M, 1:N, function(i, j) 0.001 * i * j + sin(0.37 * i + j))
t0 <- proc.time()
cmat <- -as.matrix(dist(X))
K <- M %/% 2 + 1
r <- sapply(0:(K - 1), function(k) mean(cmat[cbind((1 + k):M, 1:(M - k))]))
# A by distance (rows) and position (columns).
A <- matrix(NA_real_, M, M)
ij <- which(lower.tri(cmat), arr.ind = TRUE)
A[cbind(ij[, 1] - ij[, 2], (ij[, 1] + ij[, 2]) %/% 2)] <- cmat[ij]
w2 <- matrix(NA_real_, M, M)
for (k in 1:(M - 1)) {
  a <- A[k, ]; s <- k / 4; d <- floor(s)
  ok <- !is.na(a); a0 <- ifelse(ok, a, 0)
  sw <- numeric(M); swa <- numeric(M)
  for (u in -d:d) {
    idx <- (1:M) + u; inside <- idx >= 1 & idx <= M
    w <- exp(-(u / s)^2) / 0.2
    sw[inside] <- sw[inside] + w * ok[idx[inside]]
    swa[inside] <- swa[inside] + w * a0[idx[inside]]
  }
  w2[k, ok] <- swa[ok] / sw[ok]
}
el <- proc.time() - t0
cat(sprintf("r[2] %.5f  w2[1000,1000] %.6f  elapsed %.2f s\n", r[2], w2[M / 2, M / 2], el[["elapsed"]]))
