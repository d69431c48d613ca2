# The peer timing of bench/multivariate_bench.cpp for correspondence analysis
# and detrended correspondence analysis: vegan::cca on the 2,000 x 500 Poisson
# table, and vegan::decorana on BCI and on the 1,000 x 500 table along a
# gradient, each as the program computes it (defaults, no down-weighting).
# Run by hand after the benchmark program has written its tables:
#   build/bench/multivariate_bench --benchmark_filter='ca|dca'
#   Rscript tests/reference/bench_ca.R [ca|bci|dca]
# Needs the Debian packages r-base-core and r-cran-vegan.

suppressMessages(library(vegan))
readmatrix <- function(file, rows, cols) {
  con <- file(file, "rb")
  on.exit(close(con))
  matrix(readBin(con, "double", rows * cols, size = 8, endian = "little"), rows, cols, byrow = TRUE)
}
which <- commandArgs(trailingOnly = TRUE)
if (length(which) == 0) which <- c("ca", "bci", "dca")
cat(R.version.string, ", vegan ", as.character(packageVersion("vegan")), "\n", sep = "")
if ("ca" %in% which) {
  a <- readmatrix("/tmp/orvo_ca_2000x500.bin", 2000, 500)
  t <- system.time(m <- cca(a))
  cat(sprintf("cca 2,000 x 500: %.1f ms\n", 1000 * t[["elapsed"]]))
}
if ("bci" %in% which) {
  data(BCI)
  t <- system.time(for (k in 1:100) d <- decorana(BCI))
  cat(sprintf("decorana BCI: %.2f ms\n", 1000 * t[["elapsed"]] / 100))
}
if ("dca" %in% which) {
  a <- readmatrix("/tmp/orvo_dca_1000x500.bin", 1000, 500)
  t <- system.time(for (k in 1:5) d <- decorana(a))
  cat(sprintf("decorana 1,000 x 500: %.1f ms\n", 1000 * t[["elapsed"]] / 5))
}
