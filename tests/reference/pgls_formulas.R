# The lambda profiles of phylogenetic GLS transcribed from their formulas, at
# one lambda: C the covariance of the rows used, x and y their values.
# Sourced by pgls.R and bench_pgls.R.
pgls_point <- function(C, x, y, lambda) {
  n <- length(x)
  one <- rep(1, n)
  V <- C * lambda
  diag(V) <- diag(C)
  Vi <- solve(V)
  ldV <- as.numeric(determinant(V, logarithm = TRUE)$modulus)
  single <- function(z) {
    a <- sum(one %*% Vi %*% z) / sum(one %*% Vi %*% one)
    e <- z - a
    q <- as.numeric(t(e) %*% Vi %*% e)
    s2 <- q / (n - 1)
    list(L = -(n / 2) * log(2 * pi * s2) - ldV / 2 - q / (2 * s2), e = e)
  }
  sx <- single(x)
  sy <- single(y)
  E <- cbind(sx$e, sy$e)
  S <- t(E) %*% Vi %*% E / (n - 2)
  K <- kronecker(S, V)
  e <- c(sx$e, sy$e)
  joint <- -n * log(2 * pi) - as.numeric(determinant(K, logarithm = TRUE)$modulus) / 2 -
    as.numeric(t(e) %*% solve(K) %*% e) / 2
  X <- cbind(1, x)
  b <- solve(t(X) %*% Vi %*% X, t(X) %*% Vi %*% y)
  r <- y - X %*% b
  q <- as.numeric(t(r) %*% Vi %*% r)
  s2 <- q / n
  resid <- -(n / 2) * log(2 * pi) - (n * log(s2) + ldV) / 2 - q / (2 * s2)
  c(x = sx$L, y = sy$L, joint = joint, resid = resid)
}
