# Timings of ape's neighbour joining on the matrices that
# build/bench/multivariate_bench --benchmark_filter=Neighjoin writes to /tmp.
# Run by hand after the benchmark: Rscript tests/reference/bench_nj.R [nj|boot]
# Needs the Debian packages r-base-core and r-cran-ape.
suppressMessages(library(ape))
args <- commandArgs(trailingOnly = TRUE)
cases <- if (length(args)) args else c("nj", "boot")
load_bin <- function(file, rows, cols) matrix(readBin(file, "double", rows * cols), rows, cols, byrow = TRUE)
for (case in cases) {
  if (case == "nj") {
    x <- load_bin("/tmp/orvo_nj_2000x10.bin", 2000, 10)
    t <- system.time(tr <- nj(dist(x)))[["elapsed"]]
    cat(sprintf("nj 2000 x 10: %.3f s\n", t))
  } else if (case == "boot") {
    x <- load_bin("/tmp/orvo_njboot_200x30.bin", 200, 30)
    tr <- nj(dist(x))
    t <- system.time(boot.phylo(tr, x, function(y) nj(dist(y)), B = 100, rooted = FALSE, quiet = TRUE))[["elapsed"]]
    cat(sprintf("boot.phylo 200 x 30, 100 replicates: %.3f s\n", t))
  }
}
