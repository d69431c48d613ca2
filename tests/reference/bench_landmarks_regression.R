# Timing peer of bench/landmarkreg_bench.cpp: the regression of 300
# configurations of 60 landmarks on size (lm, cor.test per coordinate, the
# MANOVA's determinants) and their common allometric component (prcomp of the
# residuals), ten times each; prints the time of one run of each.
#   Rscript tests/reference/bench_landmarks_regression.R
M <- 300; k <- 60
i <- rep(1:M, times = 2 * k)
j <- rep(1:(2 * k), each = M)
Y <- matrix(sin(0.7 * i + 1.3 * j) + 0.2 * cos(0.05 * i * j) + 0.01 * i * j / k, M, 2 * k)
x <- 1 + 0.01 * (1:M)
grp <- 1 + (1:M) %% 6
t1 <- system.time(for (rep in 1:10) {
  fit <- lm(Y ~ x)
  s <- summary(fit)
  r <- sapply(seq_len(ncol(Y)), function(c) cor.test(x, Y[, c])$p.value)
  E <- crossprod(residuals(fit))
  H <- crossprod(sweep(fitted(fit), 2, colMeans(Y)))
  w <- determinant(E)$modulus - determinant(E + H)$modulus
})
t2 <- system.time(for (rep in 1:10) {
  s <- log(x)
  X <- Y - apply(Y, 2, function(col) ave(col, grp))
  X <- sweep(X, 2, colMeans(X))
  a <- colSums(X * s); a <- a / sqrt(sum(a^2))
  R <- X - (X %*% a) %*% t(a)
  p <- prcomp(R)
  fx <- lm(X ~ s)
  r2 <- 1 - sum(residuals(fx)^2) / sum(X^2)
})
cat(w, p$sdev[1], r2, "\n")
cat(sprintf("regression %.1f ms, CAC %.1f ms per run (elapsed)\n", 100 * t1[["elapsed"]], 100 * t2[["elapsed"]]))
