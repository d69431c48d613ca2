# Timings of the peers of the normality tests and Box's M, beside
#   build/bench/multivariate_bench --benchmark_filter='mardia|boxm|pairhotel'
# - psych::mardia on /tmp/orvo_mardia_5000x10.bin (5,000 x 10, written by the
#   benchmark), which builds the n x n matrix;
# - Box's M with 1999 relabellings of iris by Species in a plain R loop (the
#   same Fisher-Yates relabelling, det of each covariance matrix).
# Run by hand after the benchmark: Rscript tests/reference/bench_mvt3.R
# Needs the Debian packages r-base-core and r-cran-psych.
suppressMessages(library(psych))
x <- matrix(readBin("/tmp/orvo_mardia_5000x10.bin", "double", 5000 * 10), 5000, 10, byrow = TRUE)
t <- system.time(mardia(x, plot = FALSE))[["elapsed"]]
cat(sprintf("psych::mardia 5000 x 10: %.3f s\n", t))
boxm <- function(x, g) {
  n <- nrow(x); k <- max(g); ni <- tabulate(g, k)
  S <- lapply(1:k, function(i) cov(x[g == i, , drop = FALSE]))
  P <- Reduce(`+`, lapply(1:k, function(i) (ni[i] - 1) * S[[i]])) / (n - k)
  (n - k) * log(det(P)) - sum((ni - 1) * log(sapply(S, det)))
}
x <- as.matrix(iris[, 1:4]); g <- as.integer(iris$Species)
t <- system.time({
  M <- boxm(x, g); c <- 0; lab <- g
  for (r in 1:1999) {
    for (k in length(lab):2) { j <- floor(runif(1) * k) + 1; h <- lab[j]; lab[j] <- lab[k]; lab[k] <- h }
    if (boxm(x, lab) >= M) c <- c + 1
  }
})[["elapsed"]]
cat(sprintf("Box's M, 1999 relabellings, R loop: %.3f s\n", t))
