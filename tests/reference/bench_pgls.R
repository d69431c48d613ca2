# Timing of the four lambda profiles of phylogenetic GLS transcribed in R
# (the formulas of tests/reference/pgls.R: x, y and residual models with
# solve and determinant of V, the joint model with its 2n x 2n Kronecker
# matrix) at n = 200 over the 1001 grid values, beside
# build/bench/model_bench --benchmark_filter=PglsProfiles.
# Run by hand: Rscript tests/reference/bench_pgls.R
# Needs the Debian packages r-base-core and r-cran-ape.
suppressMessages(library(ape))
set.seed(3)
n <- 200
tree <- rtree(n)
C <- vcv(tree)
x <- rTraitCont(tree)
y <- 0.8 * x + rTraitCont(tree)
one <- rep(1, n)
X <- cbind(1, x)
t <- system.time(for (i in 1:1001) {
  lambda <- (i - 1) / 1000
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
  b <- solve(t(X) %*% Vi %*% X, t(X) %*% Vi %*% y)
  r <- y - X %*% b
  q <- as.numeric(t(r) %*% Vi %*% r)
  s2 <- q / n
  resid <- -(n / 2) * log(2 * pi) - (n * log(s2) + ldV) / 2 - q / (2 * s2)
})[["elapsed"]]
cat(sprintf("PGLS profiles, n = 200, 1001 lambdas: %.3f s\n", t))
