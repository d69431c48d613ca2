# The peer timing of the clustering cases of bench/multivariate_bench.cpp,
# on the matrices it writes:
#   build/bench/multivariate_bench --benchmark_filter=cluster
#   Rscript tests/reference/bench_cluster.R [average|single|ward.D2|boot]
# Needs the Debian packages r-base-core and r-cran-ape.
readmatrix <- function(file, rows, cols) {
  con <- file(file, "rb")
  on.exit(close(con))
  matrix(readBin(con, "double", rows * cols, size = 8, endian = "little"), rows, cols, byrow = TRUE)
}
args <- commandArgs(trailingOnly = TRUE)
which <- if (length(args) > 0) args[1] else "all"
x <- readmatrix("/tmp/orvo_cluster_5000x10.bin", 5000, 10)
run <- function(method) {
  d <- dist(x)
  h <- hclust(d, method)
  cor(cophenetic(h), d)
}
for (m in c("average", "single", "ward.D2")) {
  if (which %in% c(m, "all")) {
    t <- system.time(run(m))
    cat(sprintf("dist + hclust(%s) + cophenetic correlation 5,000 x 10: %.1f ms\n", m, 1000 * t[["elapsed"]]))
  }
}
if (which %in% c("boot", "all")) {
  suppressMessages(library(ape))
  y <- readmatrix("/tmp/orvo_clusterboot_500x20.bin", 500, 20)
  t <- system.time({
    main <- as.phylo(hclust(dist(y), "average"))
    set.seed(1)
    trees <- lapply(1:100, function(b) as.phylo(hclust(dist(y[, sample.int(20, replace = TRUE)]), "average")))
    prop.clades(main, trees)
  })
  cat(sprintf("100 bootstrap replicates 500 x 20 (hclust loop, prop.clades): %.1f ms\n", 1000 * t[["elapsed"]]))
}
