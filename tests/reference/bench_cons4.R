# The peer timing of bench/constrained_bench.cpp's WA-PLS case (built into
# multivariate_bench): vectorised R on the table it writes, since no package
# for the method is in Debian. Three components, leave-one-out over the
# 1,000 modern samples of 200 taxa; and the factor analysis leave-one-out
# with four factors on 200 samples of 100 taxa.
#   build/bench/multivariate_bench --benchmark_filter='wapls|cabfac'
#   Rscript tests/reference/bench_cons4.R
con <- file("/tmp/orvo_calib_1200x201.bin", "rb")
a <- matrix(readBin(con, "double", 1200 * 201, size = 8, endian = "little"), 1200, 201, byrow = TRUE)
close(con)
cat(R.version.string, "\n")
env <- a[1:1000, 1]; Y <- a[, -1]
waplsfit <- function(Ym, x, ncomp) {
  use <- colSums(Ym) > 0; Ym <- Ym[, use, drop = FALSE]
  R <- rowSums(Ym); S <- colSums(Ym); T <- sum(R)
  m <- sum(R * x) / T; z <- x - m; r <- z; Sc <- NULL; W <- NULL
  for (comp in 1:ncomp) {
    v <- colSums(Ym * r) / S; s <- as.vector(Ym %*% v) / R; w <- v
    if (comp > 1) for (e in 1:(comp - 1)) {
      p <- sum(R * s * Sc[, e]) / T; s <- s - p * Sc[, e]; w <- w - p * W[, e]
    }
    Sc <- cbind(Sc, s); W <- cbind(W, w)
    beta <- lm.wfit(cbind(1, Sc), z, R / T)$coefficients
    r <- z - as.vector(cbind(1, Sc) %*% beta)
  }
  u <- beta[1] + as.vector(W %*% beta[-1])
  function(Z) { Z <- Z[, use, drop = FALSE]; as.vector(Z %*% u) / rowSums(Z) + m }
}
t <- system.time({
  Ym <- Y[1:1000, ]
  f <- waplsfit(Ym, env, 3); xhat <- f(Ym); xpal <- f(Y[1001:1200, ])
  cv <- sapply(1:1000, function(i) waplsfit(Ym[-i, ], env[-i], 3)(Ym[i, , drop = FALSE]))
  rmsep <- sqrt(mean((cv - env)^2))
})
cat(sprintf("WA-PLS 1,000 + 200 x 200, 3 components, leave-one-out: %.1f ms\n", 1000 * t[["elapsed"]]))
con <- file("/tmp/orvo_cabfac_200x101.bin", "rb")
b <- matrix(readBin(con, "double", 200 * 101, size = 8, endian = "little"), 200, 101, byrow = TRUE)
close(con)
y <- b[, 1]; X <- b[, -1]; X <- X / sqrt(rowSums(X^2))
t <- system.time({
  loo <- sapply(1:200, function(i) {
    Xtr <- X[-i, ]
    e <- eigen(crossprod(Xtr), symmetric = TRUE)$vectors[, 1:4]
    S <- Xtr %*% e
    R <- varimax(S)$rotmat
    Ftr <- S %*% R; Fte <- X[i, , drop = FALSE] %*% e %*% R
    P <- polym(rbind(Ftr, Fte), degree = 2, raw = TRUE)
    d <- data.frame(y = c(y[-i], NA), P = I(P))
    fit <- lm(y ~ P, data = d[1:199, ])
    predict(fit, newdata = d[200, , drop = FALSE])
  })
})
cat(sprintf("CABFAC 200 x 100, 4 factors, leave-one-out (eigen, varimax, lm per fold): %.1f ms\n", 1000 * t[["elapsed"]]))
