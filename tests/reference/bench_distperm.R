# The peer timing of bench/multivariate_bench.cpp for one-way ANOSIM and
# PERMANOVA: vegan::anosim and vegan::adonis2 (Bray-Curtis, 9999
# permutations, one core) on the 500 x 20 table in 5 groups of 100 rows and
# on each of its 10 pairs of groups, as the program's pairwise stage does.
# Run by hand after the benchmark program has written its table:
#   build/bench/multivariate_bench --benchmark_filter='anosim|permanova'
#   Rscript tests/reference/bench_distperm.R [anosim|adonis]
# Needs the Debian packages r-base-core and r-cran-vegan.

suppressMessages(library(vegan))
con <- file("/tmp/orvo_distperm_500x20.bin", "rb")
x <- matrix(readBin(con, "double", 500 * 20, size = 8, endian = "little"), 500, 20, byrow = TRUE)
close(con)
g <- factor((seq_len(500) - 1) %/% 100 + 1)
which <- commandArgs(trailingOnly = TRUE)
if (length(which) == 0) which <- c("anosim", "adonis")
cat(R.version.string, ", vegan ", as.character(packageVersion("vegan")), "\n", sep = "")
run <- function(test) {
  set.seed(1)
  test(x, g)
  for (r in 2:5) for (c in 1:(r - 1)) {
    s <- g == r | g == c
    test(x[s, ], droplevels(g[s]))
  }
}
if ("anosim" %in% which) {
  t <- system.time(run(function(x, g) anosim(vegdist(x), g, permutations = 9999, parallel = 1)))
  cat(sprintf("anosim, whole set and 10 pairs: %.1f s\n", t[["elapsed"]]))
}
if ("adonis" %in% which) {
  t <- system.time(run(function(x, g) adonis2(vegdist(x) ~ g, permutations = 9999, parallel = 1)))
  cat(sprintf("adonis2, whole set and 10 pairs: %.1f s\n", t[["elapsed"]]))
}
