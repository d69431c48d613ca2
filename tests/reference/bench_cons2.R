# The peer timing of the discriminant analysis and partial least squares
# cases of bench/constrained_bench.cpp (built into multivariate_bench), on the
# tables it writes:
#   build/bench/multivariate_bench --benchmark_filter='discrim|pls'
#   Rscript tests/reference/bench_cons2.R
# Needs the Debian packages r-base-core and r-cran-mass.

suppressMessages(library(MASS))
readmatrix <- function(file, rows, cols) {
  con <- file(file, "rb")
  on.exit(close(con))
  matrix(readBin(con, "double", rows * cols, size = 8, endian = "little"), rows, cols, byrow = TRUE)
}
d <- readmatrix("/tmp/orvo_discrim_2000x21.bin", 2000, 21)
x <- d[, 1:20]; g <- factor(d[, 21])
cat(R.version.string, ", MASS ", format(packageVersion("MASS")), "\n", sep = "")
t <- system.time({
  fit <- lda(x, g, prior = rep(1/5, 5)); p <- predict(fit)$class
  cv <- lda(x, g, prior = rep(1/5, 5), CV = TRUE)$class
})
cat(sprintf("lda + predict + lda(CV = TRUE) 2,000 x 20, 5 groups: %.1f ms\n", 1000 * t[["elapsed"]]))
y <- readmatrix("/tmp/orvo_pls_500x60.bin", 500, 60)
X1 <- y[, 1:30]; X2 <- y[, 31:60]; n <- nrow(y)
set.seed(1)
t <- system.time({
  d0 <- svd(cov(X1, X2))$d
  for (r in 1:999) dp <- svd(cov(X1[sample(n), ], X2))$d
})
cat(sprintf("svd(cov) with 999 permutations, 500 x (30 + 30): %.1f ms\n", 1000 * t[["elapsed"]]))
