# The peer timing of bench/multivariate_bench.cpp: prcomp on the 10,000 x 100
# matrix under both matrix types, and a bootstrap of B = 1000 replicates of
# prcomp on resampled rows of the 1,000 x 20 matrix, keeping each replicate's
# percentages of variance and loadings as the program does.
# Run by hand after the benchmark program has written its matrices:
#   build/bench/multivariate_bench; Rscript tests/reference/bench_pca.R
# Needs the Debian package r-base-core.

readmatrix <- function(file, rows, cols) {
  con <- file(file, "rb")
  on.exit(close(con))
  matrix(readBin(con, "double", rows * cols, size = 8, endian = "little"), rows, cols, byrow = TRUE)
}
big <- readmatrix("/tmp/orvo_pca_10000x100.bin", 10000, 100)
small <- readmatrix("/tmp/orvo_pca_1000x20.bin", 1000, 20)
cat(R.version.string, "\n")
for (scale in c(FALSE, TRUE)) {
  t <- system.time(for (k in 1:5) p <- prcomp(big, scale. = scale))
  cat(sprintf("prcomp 10,000 x 100, scale. = %s: %.1f ms\n", scale, 1000 * t[["elapsed"]] / 5))
}
set.seed(1)
t <- system.time({
  n <- nrow(small)
  perc <- matrix(0, 20, 1000)
  load <- array(0, c(20, 20, 1000))
  for (b in 1:1000) {
    p <- prcomp(small[sample.int(n, n, replace = TRUE), ])
    e <- p$sdev^2
    perc[, b] <- 100 * e / sum(e)
    load[, , b] <- p$rotation
  }
})
cat(sprintf("bootstrap 1,000 x 20, B = 1000: %.1f ms\n", 1000 * t[["elapsed"]]))
